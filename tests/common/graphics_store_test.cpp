// The graphics store builders: their commands byte for byte, the two
// downloads block by block, and every code with what it leaves in the register.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "fault/fault.h"
#include "support/bytes.h"
#include "support/cancel.h"
#include "support/capture.h"
#include "support/same_bytes.h"
#include "zvxlab.h"

namespace zvx {
namespace {

using os::FaultInjector;
using os::Op;
using test::CancelDuringWrite;
using test::PatternBytes;
using test::ReadFileBytes;
using test::WriteFileBytes;

// Drives the graphics commands against a captured port and compares every byte sent, the return
// code and the error register. Faults injected into allocation, file access and writes reach the
// failure paths, and the injector also counts writes and what is still open or allocated. Sent()
// hands over only the bytes captured since its previous call, so a loop can check each row
// separately. Cancel stays in force until the port is reopened. The constant is the block size the
// expected write counts are built on.
constexpr int kBlock = 10240;

class GraphicsStoreTest : public test::CaptureTest {};

TEST_F(GraphicsStoreTest, CommandsAreSentByteForByte) {
  const std::string sixteen(16, 'n');
  EXPECT_EQ(ZVX_PcxGraphicsList(), 0);
  EXPECT_EQ(ZVX_PcxGraphicsDel("logo"), 0);
  EXPECT_EQ(ZVX_PcxGraphicsDel(sixteen.c_str()), 0);
  EXPECT_EQ(ZVX_PcxGraphicsDel("*"), 0);
  EXPECT_EQ(ZVX_PcxGraphicsDel(""), 0);
  EXPECT_EQ(ZVX_DrawPcxGraphics(10, -5, "logo"), 0);
  EXPECT_EQ(ZVX_DrawPcxGraphics(0, 0, "a\"b"), 0);
  EXPECT_EQ(GetErrState(), 0);
  // Names stand between the quotes unescaped, so a\"b yields three quotes in its command.
  // Coordinates are plain decimals and may be negative.
  EXPECT_SAME_BYTES(Sent(),
                    "GI\r\nGK\"logo\"\r\nGK\"" + sixteen +
                        "\"\r\nGK\"*\"\r\nGK\"\"\r\nGG10,-5,\"logo\"\r\nGG0,0,\"a\"b\"\r\n");
}

TEST_F(GraphicsStoreTest, RejectedNamesSendNothingAndAreRecorded) {
  // The file exists, so the download's -3040 below can come only from the name.
  WriteFileBytes("g.pcx", "PCX");
  const std::string seventeen(17, 'n');
  // One character over the limit of 16, two names with line breaks, and null.
  for (const char* name :
       {seventeen.c_str(), "lo\r\ngo", "x\n", static_cast<const char*>(nullptr)}) {
    SCOPED_TRACE(name ? name : "(null)");
    EXPECT_EQ(ZVX_PcxGraphicsDel(name), -3033);
    EXPECT_EQ(GetErrState(), -3033);
    EXPECT_EQ(ZVX_DrawPcxGraphics(1, 2, name), -3029);
    EXPECT_EQ(GetErrState(), -3029);
    EXPECT_EQ(ZVX_PcxGraphicsDownload(name, "g.pcx"), -3040);
    EXPECT_EQ(GetErrState(), -3040);
  }
  EXPECT_SAME_BYTES(Sent(), "");
}

TEST(GraphicsStoreClosedTest, PortClosedCodesLeaveRegister) {
  const int before = GetErrState();
  // Six bytes match the 2 x 3 size passed below, so the arguments themselves give no cause for
  // refusal.
  const unsigned char data[6] = {};
  EXPECT_EQ(ZVX_PcxGraphicsList(), -3230);
  EXPECT_EQ(ZVX_PcxGraphicsDel("a"), -3228);
  EXPECT_EQ(ZVX_PcxGraphicsDownload("a", "a.pcx"), -3229);
  EXPECT_EQ(ZVX_DrawPcxGraphics(0, 0, "a"), -3213);
  EXPECT_EQ(ZVX_DrawBinGraphics(0, 0, 2, 3, data), -3209);
  EXPECT_EQ(ZVX_PrintPCX(0, 0, "a.pcx"), -3236);
  EXPECT_EQ(GetErrState(), before);
}

TEST_F(GraphicsStoreTest, WorkingMemoryFailures) {
  WriteFileBytes("g.pcx", "PCX");
  FaultInjector faults;
  // 7 is a marker no call here returns: finding it afterwards proves that nothing was recorded.
  transport::Record(7);
  faults.Inject(Op::kAlloc, 1);
  EXPECT_EQ(ZVX_PcxGraphicsDel("a"), -3032);
  EXPECT_EQ(GetErrState(), 7);  // returned, not recorded
  faults.Inject(Op::kAlloc, 1);
  EXPECT_EQ(ZVX_DrawPcxGraphics(0, 0, "a"), -3028);
  // Unlike the delete, placing a graphic records its allocation failure.
  EXPECT_EQ(GetErrState(), -3028);
  EXPECT_EQ(faults.LiveBlocks(), 0);
  EXPECT_EQ(faults.LiveHandles(), 0);
  EXPECT_SAME_BYTES(Sent(), "");
}

// Every resource failure of the download, found by a fault sweep: its code,
// its register value, and no handle or block left.
TEST_F(GraphicsStoreTest, EveryResourceFailureOfTheDownload) {
  WriteFileBytes("g.pcx", "PCX");
  // nth counts calls of that operation within one download. Write 1 carries the header and write 2
  // the first block, and both failures share one code. Where recorded is false, the register must
  // still hold the marker 7.
  const struct {
    const char* what;
    Op op;
    int nth;
    int code;
    bool recorded;
  } rows[] = {
      {"working memory", Op::kAlloc, 1, -3035, false},
      {"the file", Op::kOpenFile, 1, -3036, true},
      {"the header's send", Op::kWriteFile, 1, -3037, true},
      {"the data's send", Op::kWriteFile, 2, -3037, true},
  };
  std::set<std::string> seen;
  os::SweepFaults(
      {{Op::kAlloc}, {Op::kOpenFile}, {Op::kWriteFile, test::kSendFails}},
      [] {
        // Set before each run, or the code recorded by the previous run would hide a missing or
        // unwanted record.
        transport::Record(7);
        return ZVX_PcxGraphicsDownload("a", "g.pcx");
      },
      [&](const os::FaultPoint& p, int result, FaultInjector& faults) {
        const std::string where = p.Describe();
        const int recorded = GetErrState();
        EXPECT_EQ(faults.LiveHandles(), 0) << where;
        EXPECT_EQ(faults.LiveBlocks(), 0) << where;
        // The results are read before this point. Faults are cleared before the capture is
        // fetched, and fetching it drops this run's bytes even when no fault fired.
        faults.Clear();
        Sent();
        if (!p.fired) return;
        // Holds for every fault that fired, including one that matches no row.
        EXPECT_LT(result, 0) << where;
        for (const auto& row : rows) {
          if (!p.Is(row.op, row.nth)) continue;
          seen.insert(row.what);
          EXPECT_EQ(result, row.code) << row.what << ", " << where;
          EXPECT_EQ(recorded, row.recorded ? row.code : 7) << row.what << ", " << where;
        }
      });
  // Fails if some row's fault was never reached, which would otherwise leave that row silently
  // untested.
  EXPECT_EQ(seen.size(), std::size(rows));
}

// A file streams as the header with its length, then blocks of 10240 bytes,
// one send each; the first block is always sent.
TEST_F(GraphicsStoreTest, DownloadStreamsTheFileInBlocks) {
  struct Row {
    std::size_t size;
    int sends;
  };
  // One send for the header plus one per block, with at least one block. Size 0 gives 2, 10241
  // gives 1 + 2 = 3, and 20481 gives 1 + 3 = 4.
  const Row rows[] = {{0, 2}, {1, 2}, {kBlock, 2}, {kBlock + 1, 3}, {2 * kBlock + 1, 4}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.size);
    const std::string bytes = PatternBytes(row.size, static_cast<unsigned>(row.size));
    WriteFileBytes("img.pcx", bytes);
    int writes = 0;
    {
      // No fault is injected here; the object only counts writes, handles and blocks.
      FaultInjector faults;
      EXPECT_EQ(ZVX_PcxGraphicsDownload("img", "img.pcx"), 0);
      writes = faults.Calls(Op::kWriteFile);
      EXPECT_EQ(faults.LiveHandles(), 0);
      EXPECT_EQ(faults.LiveBlocks(), 0);
    }
    EXPECT_EQ(writes, row.sends);
    EXPECT_EQ(GetErrState(), 0);
    EXPECT_SAME_BYTES(Sent(), "GM\"img\"" + std::to_string(row.size) + "\r\n" + bytes);
  }
}

TEST_F(GraphicsStoreTest, DownloadOfAFileThatCannotBeOpened) {
  std::filesystem::create_directory("folder");
  const std::string longPath(300, 'p');
  for (const char* path :
       {"missing.pcx", "folder", longPath.c_str(), "", static_cast<const char*>(nullptr)}) {
    SCOPED_TRACE(path ? path : "(null)");
    transport::Record(0);
    EXPECT_EQ(ZVX_PcxGraphicsDownload("a", path), -3036);
    EXPECT_EQ(GetErrState(), -3036);
  }
  // The file is opened before the header goes out, so a bad path leaves no half-finished command
  // behind.
  EXPECT_SAME_BYTES(Sent(), "");
}

// Runs as the hook of an injected read fault. Cutting the file to 10340 bytes while the second
// block is read leaves 100 bytes for that block.
void ShrinkImage() { std::filesystem::resize_file("img.pcx", kBlock + 100); }

// A file that delivers fewer bytes than its length (a read fails, or the
// file shrank): what was read goes out, and zeros up to the announced
// length, so the printer takes no later command as image data.
TEST_F(GraphicsStoreTest, AShortFileIsPaddedToTheAnnouncedLength) {
  const std::string bytes = PatternBytes(2 * kBlock + 1);
  // 20481 is 2 * 10240 + 1, the length taken before anything goes wrong.
  const std::string header = "GM\"img\"20481\r\n";
  const std::string zeros(2 * kBlock + 1, '\0');
  struct Row {
    const char* what;
    os::Fault fault;
    std::size_t delivered;  // bytes of the file that reach the printer
  };
  // An empty fault makes the read fail outright; one with kErrSuccess lets it succeed with at most
  // the given number of bytes.
  const Row rows[] = {{"second block fails", {}, kBlock},
                      {"second block short", {os::kErrSuccess, 100}, kBlock + 100},
                      {"first block empty", {os::kErrSuccess, 0}, 0},
                      // The file really shrinks after its length was taken.
                      {"file shrank", {os::kErrSuccess, kBlock, ShrinkImage}, kBlock + 100}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    WriteFileBytes("img.pcx", bytes);
    {
      FaultInjector faults;
      // Only the row that delivers nothing is hit at its first read; the others get one whole
      // block first.
      faults.Inject(Op::kReadFile, row.delivered == 0 ? 1 : 2, row.fault);
      // The shortfall is still reported as an error, although the full announced length was sent.
      EXPECT_EQ(ZVX_PcxGraphicsDownload("img", "img.pcx"), -3092);
      EXPECT_EQ(faults.LiveHandles(), 0);
    }
    EXPECT_EQ(GetErrState(), -3092);
    EXPECT_EQ(ZVX_PcxGraphicsList(), 0);  // the next command follows the padding
    // Data and zeros add up to 20481 in each row: with 10340 bytes delivered, 10141 zeros follow.
    EXPECT_SAME_BYTES(
        Sent(), header + bytes.substr(0, row.delivered) + zeros.substr(row.delivered) + "GI\r\n");
  }
}

TEST_F(GraphicsStoreTest, CancelMidDownloadFailsItAndLaterSends) {
  const std::string bytes = PatternBytes(2 * kBlock + 1);
  WriteFileBytes("img.pcx", bytes);
  {
    FaultInjector faults;
    CancelDuringWrite(faults, 3);  // header, first block, then Cancel during the second
    EXPECT_EQ(ZVX_PcxGraphicsDownload("img", "img.pcx"), -3037);
    // The last block, a single byte, is never attempted.
    EXPECT_EQ(faults.Calls(Op::kWriteFile), 3);
  }
  EXPECT_EQ(GetErrState(), -3037);
  // Cancel outlasts the injector, so each later command fails with its own send code.
  EXPECT_EQ(ZVX_PcxGraphicsList(), -3031);
  EXPECT_EQ(ZVX_PcxGraphicsDownload("img", "img.pcx"), -3037);
  // The second block was written in full although its send reported failure. No zeros follow,
  // unlike after a short read, and the two later calls add nothing.
  EXPECT_SAME_BYTES(Sent(), "GM\"img\"20481\r\n" + bytes.substr(0, 2 * kBlock));
}

TEST_F(GraphicsStoreTest, BinGraphicsHeaderWithoutLineEndThenTheBytes) {
  const std::string six = PatternBytes(6);
  EXPECT_EQ(ZVX_DrawBinGraphics(0, 0, 2, 3, six.data()), 0);
  EXPECT_SAME_BYTES(Sent(), "GW0,0,2,3" + six);

  const std::string big = PatternBytes(2 * kBlock + 1);
  struct Row {
    int x, y, width, height;
    int sends;
  };
  // The byte count is width times height. A width of 0 still takes two sends, the header and an
  // empty block; 1 x 20481 takes the header and three blocks.
  const Row rows[] = {{-4, 7, 0, 5, 2}, {1, 1, kBlock, 1, 2}, {0, 0, 1, 2 * kBlock + 1, 4}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.height);
    // The cast comes first so that the product is formed in size_t, not int.
    const std::size_t count = static_cast<std::size_t>(row.width) * row.height;
    int writes = 0;
    {
      FaultInjector faults;
      EXPECT_EQ(ZVX_DrawBinGraphics(row.x, row.y, row.width, row.height, big.data()), 0);
      writes = faults.Calls(Op::kWriteFile);
    }
    EXPECT_EQ(writes, row.sends);
    EXPECT_SAME_BYTES(Sent(), "GW" + std::to_string(row.x) + "," + std::to_string(row.y) + "," +
                                  std::to_string(row.width) + "," + std::to_string(row.height) +
                                  big.substr(0, count));
  }
  // Null data is accepted when the size is zero; with 2 x 3 it is refused in the next test.
  EXPECT_EQ(ZVX_DrawBinGraphics(0, 0, 0, 0, nullptr), 0);
  EXPECT_EQ(GetErrState(), 0);
  EXPECT_SAME_BYTES(Sent(), "GW0,0,0,0");
}

TEST_F(GraphicsStoreTest, BinGraphicsBadSizesSendNothing) {
  const std::string six = PatternBytes(6);
  struct Row {
    int width, height;
    const void* data;
  };
  // -2 x -3 multiplies to a plausible 6, so each side's sign matters, not just the product. 65536
  // x 65536 is 2^32, which would wrap to 0 in 32 bits and pass for an empty image.
  const Row rows[] = {{-2, 3, six.data()},        {2, -3, six.data()}, {-2, -3, six.data()},
                      {65536, 65536, six.data()}, {2, 3, nullptr},     {INT32_MIN, 1, six.data()}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.width) + "x" + std::to_string(row.height));
    transport::Record(0);
    EXPECT_EQ(ZVX_DrawBinGraphics(0, 0, row.width, row.height, row.data), -3091);
    EXPECT_EQ(GetErrState(), -3091);
  }
  EXPECT_SAME_BYTES(Sent(), "");
}

TEST_F(GraphicsStoreTest, SendFailuresOfEachBuilder) {
  const std::string six = PatternBytes(6);
  WriteFileBytes("g.pcx", six);
  // cancelAt is the write during which Cancel arrives. The lambdas capture nothing, so they
  // convert to the plain function pointer; the data comes in as an argument.
  struct Row {
    const char* what;
    int cancelAt;
    int (*call)(const char* data);
    int code;
  };
  // Binary graphics have separate codes for header and data, while the download uses -3037 for
  // both.
  const Row rows[] = {
      {"list", 1, [](const char*) { return ZVX_PcxGraphicsList(); }, -3031},
      {"delete", 1, [](const char*) { return ZVX_PcxGraphicsDel("a"); }, -3034},
      {"place", 1, [](const char*) { return ZVX_DrawPcxGraphics(0, 0, "a"); }, -3030},
      {"download header", 1, [](const char*) { return ZVX_PcxGraphicsDownload("a", "g.pcx"); },
       -3037},
      {"bin header", 1, [](const char* d) { return ZVX_DrawBinGraphics(0, 0, 2, 3, d); }, -3038},
      {"bin data", 2, [](const char* d) { return ZVX_DrawBinGraphics(0, 0, 2, 3, d); }, -3039},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    {
      FaultInjector faults;
      CancelDuringWrite(faults, row.cancelAt);
      EXPECT_EQ(row.call(six.data()), row.code);
      EXPECT_EQ(faults.Calls(Op::kWriteFile), row.cancelAt);  // nothing after the failing send
    }
    EXPECT_EQ(GetErrState(), row.code);
    // Reopening lifts the cancel; otherwise the next row would fail at its first send, whatever
    // its cancelAt.
    ClosePort();
    ASSERT_EQ(OpenPort(0), 0);
  }
}

TEST_F(GraphicsStoreTest, PrintPcxStoresUnderTheLastFifteenCharacters) {
  std::filesystem::create_directory("dir");
  const std::string path = "dir/0123456789.pcx";  // 18 characters
  // 18 - 15 = 3 characters are dropped, so the stored name begins with the slash.
  const std::string name = path.substr(3);
  const std::string bytes = PatternBytes(kBlock + 3);
  WriteFileBytes(path, bytes);
  EXPECT_EQ(ZVX_PrintPCX(12, -3, path.c_str()), 0);
  WriteFileBytes("s.pcx", "P");
  EXPECT_EQ(ZVX_PrintPCX(1, 2, "s.pcx"), 0);
  EXPECT_EQ(GetErrState(), 0);
  // The order is delete, download, place. The file's only byte, P, is followed directly by GG
  // because no line end is added after image data.
  EXPECT_SAME_BYTES(Sent(), "GK\"" + name + "\"\r\nGM\"" + name + "\"" +
                                std::to_string(bytes.size()) + "\r\n" + bytes + "GG12,-3,\"" +
                                name + "\"\r\n" +
                                "GK\"s.pcx\"\r\nGM\"s.pcx\"1\r\nPGG1,2,\"s.pcx\"\r\n");
}

TEST_F(GraphicsStoreTest, PrintPcxFailureRecordsItsOwnCode) {
  // The caller sees -3080 in place of the download's own -3036, in the result and in the register.
  EXPECT_EQ(ZVX_PrintPCX(0, 0, "missing.pcx"), -3080);
  EXPECT_EQ(GetErrState(), -3080);
  EXPECT_SAME_BYTES(Sent(), "GK\"missing.pcx\"\r\n");  // stopped at the download
  // A line break among the last 15 characters stops it at the delete.
  transport::Record(0);
  EXPECT_EQ(ZVX_PrintPCX(0, 0, "x\n.pcx"), -3080);
  EXPECT_EQ(ZVX_PrintPCX(0, 0, nullptr), -3080);
  EXPECT_EQ(GetErrState(), -3080);
  EXPECT_SAME_BYTES(Sent(), "");
}

}  // namespace
}  // namespace zvx
