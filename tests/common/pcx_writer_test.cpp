// The PCX image writer: row coding, the file it stores, and its failures.
#include "raster/pcx_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "commands/classic_sink.h"
#include "fault/fault.h"
#include "raster/pcx_row.h"
#include "support/capture.h"
#include "support/pcx_image.h"
#include "support/same_bytes.h"
#include "support/stored_graphic.h"
#include "transport/send.h"
#include "zvxlab.h"

namespace zvx {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

Bytes Encode(const Bytes& row, std::size_t capacity = raster::kPcxRowBufferSize) {
  Bytes out(capacity + 16, 0xEE);
  const int n = raster::EncodePcxRow(row.data(), row.size(), out.data(), capacity);
  for (std::size_t i = capacity; i < out.size(); ++i) EXPECT_EQ(out[i], 0xEE) << "written past";
  if (n < 0) return {0xDE, 0xAD};
  out.resize(static_cast<std::size_t>(n));
  return out;
}

Bytes Repeat(std::size_t n, std::uint8_t v) { return Bytes(n, v); }

TEST(EncodePcxRowTest, RowsThatMatter) {
  const struct {
    const char* what;
    Bytes row;
    Bytes encoded;
  } cases[] = {
      {"empty", {}, {}},
      {"four zeros", {0, 0, 0, 0}, {0xC4, 0x00}},
      {"single bytes below, at and above 0x40",
       {0x00, 0x3F, 0x40, 0xC0},
       {0x00, 0x3F, 0xC1, 0x40, 0xC1, 0xC0}},
      {"0xBF is a run of one too", {0xBF}, {0xC1, 0xBF}},
      {"64 x FF: 63 then 1", Repeat(64, 0xFF), {0xFF, 0xFF, 0xC1, 0xFF}},
      {"128 x FF: 63, 63, 2", Repeat(128, 0xFF), {0xFF, 0xFF, 0xFF, 0xFF, 0xC2, 0xFF}},
      {"63 x 00 is one run", Repeat(63, 0x00), {0xFF, 0x00}},
  };
  for (const auto& c : cases) EXPECT_SAME_BYTES(Encode(c.row), c.encoded) << c.what;
}

// Runs are found several bytes at a time: every run length around the word
// size and the longest code, at every alignment, gives the byte-by-byte coding.
TEST(EncodePcxRowTest, RunsAtEveryLengthAndAlignment) {
  auto byteByByte = [](const Bytes& row) {
    Bytes out;
    for (std::size_t i = 0; i < row.size();) {
      std::size_t n = 1;
      while (n < raster::kPcxMaxRun && i + n < row.size() && row[i + n] == row[i]) ++n;
      if (n > 1 || row[i] >= 0x40) out.push_back(static_cast<std::uint8_t>(0xC0 + n));
      out.push_back(row[i]);
      i += n;
    }
    return out;
  };
  for (std::size_t shift = 0; shift < 8; ++shift) {
    for (std::size_t run : {1, 2, 7, 8, 9, 15, 16, 17, 62, 63, 64, 65, 127}) {
      Bytes row(shift, 0x41);
      for (std::uint8_t v : {0x00, 0xFF, 0x3F}) row.insert(row.end(), run, v);
      row.push_back(0x00);
      EXPECT_SAME_BYTES(Encode(row), byteByByte(row)) << "shift " << shift << ", run " << run;
    }
  }
}

TEST(EncodePcxRowTest, RefusesAnEncodingLongerThanTheBuffer) {
  Bytes alternating(512);
  for (std::size_t i = 0; i < alternating.size(); ++i) alternating[i] = i % 2 ? 0x40 : 0x41;
  EXPECT_EQ(Encode(alternating).size(), 1024u);  // exactly fills the buffer
  alternating.push_back(0x42);
  EXPECT_SAME_BYTES(Encode(alternating), (Bytes{0xDE, 0xAD}));
  EXPECT_SAME_BYTES(Encode({0x00, 0x41}, 2), (Bytes{0xDE, 0xAD}));
}

// An image as the rasterizer hands it over.
struct Picture {
  raster::BitmapInfoHeader info;
  Bytes rows;
};

Picture Filled(int width, int height, std::uint8_t value) {
  Picture p;
  p.info.biWidth = width;
  p.info.biHeight = height;
  p.rows.assign(static_cast<std::size_t>(width / 8) * height, value);
  return p;
}

class PcxWriterTest : public test::CaptureTest {
 protected:
  int Store(const Picture& p, const char* name = "logo") {
    return raster::StoreBitmapAsPcx(commands::Classic(), p.info, p.rows.data(), name);
  }
  // A file the writer made and left (anything but the capture file and what
  // the test itself put there).
  bool FileLeft() const {
    return test::LeftBehind(Dir(), {"PBuffi.txt", "victim.txt", "zorvex.pcx"});
  }
  // The file the download carried, after checking the commands around it.
  std::string StoredFile(const char* name = "logo") {
    std::string error;
    auto g = test::ParseStoredGraphic(Sent(), &error);
    EXPECT_TRUE(g) << error;
    if (!g) return {};
    EXPECT_EQ(g->deleted, name);
    EXPECT_EQ(g->downloaded, name);
    EXPECT_FALSE(g->placed);
    return g->file;
  }
};

TEST_F(PcxWriterTest, AllBackground32x16Is160Bytes) {
  transport::Record(-77);
  ASSERT_EQ(Store(Filled(32, 16, 0xFF)), 0);
  EXPECT_EQ(GetErrState(), 0);
  EXPECT_FALSE(FileLeft());
  const std::string file = StoredFile();
  ASSERT_EQ(file.size(), 160u);
  std::string header(128, '\0');
  header[0] = 10, header[1] = 5, header[2] = 1, header[3] = 1;
  header[8] = 31, header[10] = 15, header[65] = 1, header[66] = 4, header[68] = 1;
  EXPECT_SAME_BYTES(file.substr(0, 128), header);
  std::string rows;
  for (int r = 0; r < 16; ++r) rows += "\xC4\xFF";
  EXPECT_SAME_BYTES(file.substr(128), rows);
}

TEST_F(PcxWriterTest, EqualBytesAcrossARowEndAreNotJoined) {
  Picture p = Filled(16, 2, 0);
  p.rows = {0x00, 0xFF, 0xFF, 0x00};
  ASSERT_EQ(Store(p), 0);
  const std::string file = StoredFile();
  EXPECT_SAME_BYTES(file.substr(128), std::string("\x00\xC1\xFF\xC1\xFF\x00", 6));
  test::PcxHeader header;
  auto image = test::DecodePcx(file, &header);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->InkIn(0, 0, 8, 1), 8);
  EXPECT_EQ(image->InkIn(8, 0, 16, 1), 0);
  EXPECT_EQ(image->InkIn(0, 1, 8, 2), 0);
}

// Every resource failure of the writer, found by a fault sweep: its code,
// recorded, nothing sent, no file, handle or block left. A step without a row
// here must still fail cleanly with its code recorded.
TEST_F(PcxWriterTest, EveryResourceFailureRecordsItsCodeAndLeavesNoFile) {
  const struct {
    const char* what;
    os::Op op;
    int nth;
    int code;
  } rows[] = {
      {"header block", os::Op::kAlloc, 1, -3075},
      {"row buffer", os::Op::kAlloc, 2, -3076},
      {"file", os::Op::kOpenFile, 1, -3078},
  };
  std::set<std::string> seen;
  os::SweepFaults(
      {{os::Op::kAlloc}, {os::Op::kOpenFile}, {os::Op::kWriteFileSync}},
      [&] { return Store(Filled(32, 16, 0xFF)); },
      [&](const os::FaultPoint& p, int result, os::FaultInjector& faults) {
        const std::string where = p.Describe();
        const int recorded = GetErrState();
        const int handles = faults.LiveHandles();
        const int blocks = faults.LiveBlocks();
        faults.Clear();
        const std::string sent = Sent();
        if (!p.fired) return;
        // The writer's own steps fail the store with nothing sent; a step of
        // the delete or the download that follows gives that command's result
        // (a failed delete is overwritten by the download's).
        bool own = p.what.op == os::Op::kWriteFileSync;
        for (const auto& row : rows) {
          if (!p.Is(row.op, row.nth)) continue;
          own = true;
          seen.insert(row.what);
          EXPECT_EQ(result, row.code) << row.what << ", " << where;
        }
        if (p.what.op == os::Op::kWriteFileSync) {
          EXPECT_EQ(result, -3077) << where;
        }
        if (own) {
          EXPECT_EQ(sent.size(), 0u) << where;
        } else {
          EXPECT_LE(result, 0) << where;
        }
        EXPECT_EQ(recorded, result) << where;
        EXPECT_FALSE(FileLeft()) << where;
        EXPECT_EQ(handles, 0) << where;
        EXPECT_EQ(blocks, 0) << where;
      });
  EXPECT_EQ(seen.size(), std::size(rows));
}

// Images the PCX file cannot hold: refused before anything is written.
TEST_F(PcxWriterTest, ImagesTooLargeForAPcxFileAreRefused) {
  Picture wide = Filled(8 * 1024, 1, 0);
  for (std::size_t i = 0; i < wide.rows.size(); ++i) wide.rows[i] = i % 2 ? 0x40 : 0x41;
  const struct {
    const char* what;
    Picture picture;
  } cases[] = {
      {"row of 2048 coded bytes", wide},
      {"wider than Xmax can say", Filled(65536 + 32, 1, 0xFF)},
  };
  for (const auto& c : cases) {
    os::FaultInjector faults;  // no fault: it counts what is left
    EXPECT_EQ(Store(c.picture), -3079) << c.what;
    EXPECT_EQ(GetErrState(), -3079) << c.what;
    EXPECT_FALSE(FileLeft()) << c.what;
    EXPECT_EQ(faults.LiveHandles(), 0) << c.what;
    EXPECT_EQ(faults.LiveBlocks(), 0) << c.what;
    EXPECT_SAME_BYTES(Sent(), "") << c.what;
  }
}

// Every directory whose path, a separator, "zorvex.pcx" and a NUL fit in 260
// bytes works; one character more fails without making a file.
TEST_F(PcxWriterTest, CurrentDirectoryUpToTheLongestThatFits) {
  const struct {
    std::size_t length;
    int code;
  } rows[] = {{200, 0}, {248, 0}, {249, -3078}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.length);
    const fs::path deep = test::DirectoryOfLength(Dir(), row.length);
    ASSERT_FALSE(deep.empty());
    fs::current_path(deep);
    EXPECT_EQ(Store(Filled(32, 16, 0xFF)), row.code);
    EXPECT_EQ(GetErrState(), row.code);
    EXPECT_TRUE(fs::is_empty(deep));
    fs::current_path(Dir());
    if (row.code == 0) {
      EXPECT_EQ(StoredFile().size(), 160u);
    } else {
      EXPECT_SAME_BYTES(Sent(), "");
    }
  }
}

// 4096 x 300 pixels whose rows code to 512 bytes each (no byte repeats and
// none needs a run code), each unlike the rows next to it: more than two
// buffers of coded rows.
Picture SeveralBuffers() {
  Picture p = Filled(4096, 300, 0);
  for (std::size_t i = 0; i < p.rows.size(); ++i) {
    const std::size_t row = i / 512;
    p.rows[i] = static_cast<std::uint8_t>(1 + (i + row) % 2 + row % 16 * 2);
  }
  return p;
}

// The coded rows are collected and written in few large writes: a small
// image in one, one of several buffers whole and in order.
TEST_F(PcxWriterTest, RowsAreWrittenInFewLargeWrites) {
  {
    os::FaultInjector faults;
    ASSERT_EQ(Store(Filled(32, 16, 0xFF)), 0);
    EXPECT_EQ(faults.Calls(os::Op::kWriteFileSync), 1);
    EXPECT_EQ(StoredFile().size(), 160u);
  }
  const Picture big = SeveralBuffers();
  os::FaultInjector faults;
  ASSERT_EQ(Store(big), 0);
  const std::string file = StoredFile();
  EXPECT_EQ(file.size(), 128u + 300 * 512);
  const int writes = faults.Calls(os::Op::kWriteFileSync);
  EXPECT_GE(writes, 2);
  // Every write but the last leaves less room than one row may need.
  EXPECT_LE(static_cast<std::size_t>(writes),
            file.size() / (raster::kPcxWriteBufferSize - raster::kPcxRowBufferSize) + 1);
  std::string error;
  const auto image = test::DecodePcx(file, nullptr, &error);
  ASSERT_TRUE(image) << error;
  ASSERT_EQ(image->width, 4096);
  ASSERT_EQ(image->height, 300);
  for (int y = 0; y < 300; ++y) {
    for (int x = 0; x < 4096; ++x) {
      const std::uint8_t byte = big.rows[static_cast<std::size_t>(y) * 512 + x / 8];
      const bool ink = !(byte & (0x80 >> (x % 8)));
      ASSERT_EQ(image->At(x, y), ink) << x << ", " << y;
    }
  }
}

// A write that fails or takes fewer bytes than given, the first (header and
// rows) or a later one: nothing is sent, the writer's code is recorded and no
// file remains.
TEST_F(PcxWriterTest, AFailedOrShortWriteSendsNothing) {
  int writes = 0;
  {
    os::FaultInjector faults;
    ASSERT_EQ(Store(SeveralBuffers()), 0);
    writes = faults.Calls(os::Op::kWriteFileSync);
    ASSERT_GE(writes, 3);
    Sent();
  }
  const struct {
    const char* what;
    Picture picture;
    int nth;
    os::Fault fault;
  } cases[] = {
      {"the only write fails", Filled(32, 16, 0xFF), 1, {}},
      {"the only write short (disk full)", Filled(32, 16, 0xFF), 1, {os::kErrSuccess}},
      {"the first of several short", SeveralBuffers(), 1, {os::kErrSuccess}},
      {"a middle one short", SeveralBuffers(), 2, {os::kErrSuccess}},
      {"the last fails", SeveralBuffers(), writes, {}},
  };
  for (const auto& c : cases) {
    os::FaultInjector faults;
    faults.Inject(os::Op::kWriteFileSync, c.nth, c.fault);
    EXPECT_EQ(Store(c.picture), -3077) << c.what;
    EXPECT_EQ(GetErrState(), -3077) << c.what;
    EXPECT_EQ(faults.Fired(), 1) << c.what;
    EXPECT_FALSE(FileLeft()) << c.what;
    EXPECT_EQ(faults.LiveHandles(), 0) << c.what;
    EXPECT_EQ(faults.LiveBlocks(), 0) << c.what;
    EXPECT_SAME_BYTES(Sent(), "") << c.what;
  }
}

TEST_F(PcxWriterTest, TheDownloadsResultIsRecordedOverTheDeletes) {
  os::FaultInjector faults;
  faults.Inject(os::Op::kWriteFile, 1, test::kSendFails);  // the delete command's send fails
  EXPECT_EQ(Store(Filled(32, 16, 0xFF)), 0);
  EXPECT_EQ(GetErrState(), 0);
  EXPECT_FALSE(FileLeft());
  const std::string sent = Sent();
  EXPECT_NE(sent.find("GM\"logo\"160\r\n"), std::string::npos) << sent.substr(0, 40);
}

// What stands under the classic name, a plain file or a link to another
// file, is neither written nor followed, and stays.
TEST_F(PcxWriterTest, LeavesWhatStandsUnderTheClassicName) {
  const fs::path victim = Dir() / "victim.txt";
  const fs::path classic = Dir() / "zorvex.pcx";
  const struct {
    const char* what;
    void (*plant)(const fs::path& victim, const fs::path& at);
  } plants[] = {
    {"plain file", [](const fs::path&, const fs::path& at) { test::WriteFileBytes(at, "x"); }},
    {"hard link", [](const fs::path& v, const fs::path& at) { fs::create_hard_link(v, at); }},
#if !defined(_WIN32)
    {"symbolic link", [](const fs::path& v, const fs::path& at) { fs::create_symlink(v, at); }},
#endif
  };
  for (const auto& p : plants) {
    SCOPED_TRACE(p.what);
    test::WriteFileBytes(victim, "keep me");
    p.plant(victim, classic);
    ASSERT_EQ(Store(Filled(32, 16, 0xFF)), 0);
    EXPECT_SAME_BYTES(test::ReadFileBytes(victim), "keep me");
    EXPECT_TRUE(fs::exists(fs::symlink_status(classic)));
    EXPECT_EQ(StoredFile().size(), 160u);
    EXPECT_FALSE(FileLeft());
    fs::remove(classic);
  }
}

#if !defined(_WIN32)
// A neighbour who takes every name of four hex digits ("zv0000.pcx" ..
// "zvffff.pcx", all the names there once were) stops no text: the names are
// drawn from digits and letters.
TEST_F(PcxWriterTest, ANeighbourHoldingEveryHexNameStopsNothing) {
  char name[16];
  for (unsigned n = 0; n <= 0xFFFF; ++n) {
    std::snprintf(name, sizeof name, "zv%04x.pcx", n);
    std::FILE* f = std::fopen(name, "w");
    ASSERT_NE(f, nullptr) << name;
    std::fclose(f);
  }
  for (int call = 0; call < 20; ++call) ASSERT_EQ(Store(Filled(32, 16, 0xFF)), 0) << call;
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(Dir())) ++files;
  EXPECT_EQ(files, 0x10000u + 1);  // theirs, and the capture file
}
#endif

// A neighbour who swaps the written file for a link to a secret before the
// download gets nothing of the secret sent: the image goes from the handle
// it was written through.
fs::path g_swapDir;
void SwapTheFileForALink() {
  for (const auto& e : fs::directory_iterator(g_swapDir)) {
    const std::string n = e.path().filename().string();
    if (n == "PBuffi.txt" || n == "secret.txt") continue;
    std::error_code ec;
    fs::remove(e.path(), ec);  // Windows: refused while the writer holds it
    if (ec) continue;
#if defined(_WIN32)
    fs::copy_file(g_swapDir / "secret.txt", e.path(), ec);
#else
    fs::create_symlink(g_swapDir / "secret.txt", e.path(), ec);
#endif
  }
}

TEST_F(PcxWriterTest, ANeighbourSwappingTheFileGetsNothingSent) {
  g_swapDir = Dir();
  const std::string secret(4096, 'S');
  test::WriteFileBytes(Dir() / "secret.txt", secret);
  os::FaultInjector faults;
  // The delete command's write, done for real, runs the swap first.
  faults.Inject(os::Op::kWriteFile, 1, {os::kErrSuccess, 10, SwapTheFileForALink});
  ASSERT_EQ(Store(Filled(32, 16, 0xFF)), 0);
  EXPECT_SAME_BYTES(test::ReadFileBytes(Dir() / "secret.txt"), secret);
  const std::string file = StoredFile();
  EXPECT_EQ(file.size(), 160u);
  EXPECT_TRUE(test::DecodePcx(file));
}

TEST(PcxWriterClosedTest, NoPortNoFileRegisterUnchanged) {
  transport::Record(-5);
  raster::BitmapInfoHeader info;
  info.biWidth = 32;
  info.biHeight = 1;
  const Bytes row(4, 0xFF);
  EXPECT_EQ(raster::StoreBitmapAsPcx(commands::Classic(), info, row.data(), "logo"), -3248);
  EXPECT_EQ(GetErrState(), -5);
  EXPECT_FALSE(fs::exists("zorvex.pcx"));
}

}  // namespace
}  // namespace zvx
