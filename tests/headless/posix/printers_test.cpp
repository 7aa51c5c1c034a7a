// Printer objects on Linux: many printers from one process on local TCP
// listeners, each cancelled, stalled or cut off alone, and the open failures'
// detail.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "headless/printer_handle.h"
#include "support/posix/tcp_listener.h"
#include "zvx.h"
#include "zvxlab_codes.h"

namespace zvx {
namespace {

using test::TcpListener;

// Error details begin with the target as it was given, so the tests also build the expected text
// from this string.
std::string Tcp(const TcpListener& l) { return "tcp://" + l.Address(); }

// Label `n` of printer `printer`: a few commands that name both.
std::string LabelText(int printer, int n) {
  // Printer 3, label 7 reads "printer 3 label 7" with barcode 3007. The barcodes stay distinct
  // between printers while `n` is below 1000.
  return "N\nA10,10,0,3,1,1,N,\"printer " + std::to_string(printer) + " label " +
         std::to_string(n) + "\"\nB10,60,0,1,2,4,60,B,\"" + std::to_string(printer * 1000 + n) +
         "\"\nP1\n";
}

// The bytes sent so far, as the progress callback last said.
void NoteProgress(void* user, unsigned long long sent, unsigned long long) {
  // `user` must point to exactly this atomic type, because the cast checks nothing. The total, the
  // last argument, is ignored.
  static_cast<std::atomic<unsigned long long>*>(user)->store(sent);
}

// Each thread has its own printer, label and error, and the threads share only vectors in which
// each touches its own element. What arrived is compared after all of them have joined.
TEST(Printers, SixtyFourPrintersOnSixtyFourThreadsEachGetEveryLabelWhole) {
  constexpr int kPrinters = 64;
  constexpr int kLabels = 50;
  std::vector<std::unique_ptr<TcpListener>> listeners;
  listeners.reserve(kPrinters);
  for (int i = 0; i < kPrinters; ++i) listeners.push_back(std::make_unique<TcpListener>());
  // One counter per thread: writes to different elements do not race, so no lock is needed.
  std::vector<int> failures(kPrinters, 0);
  std::vector<std::thread> threads;
  threads.reserve(kPrinters);
  for (int i = 0; i < kPrinters; ++i) {
    // `i` is captured by value because the loop changes it while the thread runs. The rest is by
    // reference and outlives the threads, which are joined below.
    threads.emplace_back([&, i] {
      zvx_error error{};
      zvx_printer* p = zvx_printer_open(Tcp(*listeners[i]).c_str(), nullptr, &error);
      if (!p) {
        ++failures[i];
        return;
      }
      zvx_label* label = zvx_label_new();
      for (int n = 0; n < kLabels; ++n) {
        const std::string text = LabelText(i, n);
        // Half through a label, half as the caller's bytes.
        int result;
        // Even numbers go through the label object and odd ones straight from the string, 25 of
        // each. Both ways must keep one common order, since the expected text is simply the labels
        // in order of `n`.
        if (n % 2 == 0) {
          // The label is reused and its calls append, so without this label 2 would go out with
          // label 0 still in front of it.
          zvx_label_clear(label);
          zvx_label_raw(label, text.data(), text.size());
          result = zvx_printer_send(p, label, &error);
        } else {
          result = zvx_printer_send_data(p, text.data(), text.size(), &error);
        }
        if (result != 0) ++failures[i];
      }
      zvx_label_free(label);
      zvx_printer_close(p);
    });
  }
  for (std::thread& t : threads) t.join();
  for (int i = 0; i < kPrinters; ++i) {
    std::string expected;
    for (int n = 0; n < kLabels; ++n) expected += LabelText(i, n);
    EXPECT_EQ(failures[i], 0) << "printer " << i;
    EXPECT_EQ(listeners[i]->Received(), expected) << "printer " << i;
  }
}

// A printer that takes nothing, cancelled while its send waits: that send
// ends with the bytes it got out counted, and so does every later one, while
// the printers beside it send on.
TEST(Printers, CancelEndsOnePrintersSendAndLeavesTheOthersRunning) {
  TcpListener stuck(TcpListener::Mode::kStopReading);
  std::vector<std::unique_ptr<TcpListener>> others;
  others.reserve(3);
  for (int i = 0; i < 3; ++i) others.push_back(std::make_unique<TcpListener>());

  // Declared before the printer and so destroyed after it: the progress callback writes here for
  // as long as the printer can send.
  std::atomic<unsigned long long> sent{0};
  zvx_printer_options options{};
  options.progress = NoteProgress;
  options.user = &sent;
  Printer p = Open(Tcp(stuck), &options);
  // 8 MiB has to be more than the connection can buffer. Otherwise the send would finish with 0
  // before the cancel comes.
  const std::string big(8 << 20, 'x');
  zvx_error error{};
  int result = 0;
  // The send blocks, so it gets its own thread. `result` and `error` belong to that thread until
  // the join and are read only afterwards.
  std::thread sender(
      [&] { result = zvx_printer_send_data(p.get(), big.data(), big.size(), &error); });

  std::atomic<bool> stop{false};
  std::vector<std::thread> runners;
  std::vector<int> labels(others.size(), 0);
  for (std::size_t i = 0; i < others.size(); ++i) {
    runners.emplace_back([&, i] {
      Printer q = Open(Tcp(*others[i]));
      const std::string text = LabelText(static_cast<int>(i), 0);
      // Runs until told to stop, but for at least 10 labels: a runner that has sent 4 when `stop`
      // is set sends 6 more, so a late start still proves something.
      while (!stop.load() || labels[i] < 10) {
        // A failed ASSERT returns from the lambda only, so it ends this runner and not the test.
        ASSERT_EQ(zvx_printer_send_data(q.get(), text.data(), text.size(), nullptr), 0);
        ++labels[i];
      }
    });
  }
  // Nothing signals that the send is blocked, so this just gives it time to fill the buffers and
  // the runners time to get going.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  zvx_printer_cancel(p.get());
  sender.join();
  // Set only after the cancelled send has returned, so the other printers are still sending while
  // the cancel takes effect.
  stop = true;
  for (std::thread& t : runners) t.join();

  EXPECT_EQ(result, ZVX_E_CANCELLED);
  EXPECT_EQ(error.code, ZVX_E_CANCELLED);
  // Ties the detail to the progress callback: if the last progress was 65536, the detail must say
  // "65536 of 8388608 bytes sent".
  const std::string counted =
      std::to_string(sent.load()) + " of " + std::to_string(big.size()) + " bytes sent";
  EXPECT_NE(std::string(error.detail).find(Tcp(stuck) + ": cancelled; " + counted),
            std::string::npos)
      << error.detail;
  EXPECT_LT(sent.load(), big.size());
  EXPECT_EQ(zvx_printer_send_data(p.get(), "N\n", 2, &error), ZVX_E_CANCELLED);
  for (std::size_t i = 0; i < others.size(); ++i) {
    std::string expected;
    // A runner sends the same label 0 every time, so the expected text is that label repeated as
    // often as it counted.
    for (int n = 0; n < labels[i]; ++n) expected += LabelText(static_cast<int>(i), 0);
    EXPECT_EQ(others[i]->Received(), expected);
  }
}

// The listener closes after 1000 bytes, or resets: only that printer fails,
// with the connection's code and how far it got.
TEST(Printers, APrinterWhosePeerEndsTheConnectionFailsAlone) {
  for (const auto mode : {TcpListener::Mode::kClose, TcpListener::Mode::kReset}) {
    TcpListener ending(mode, 1000);
    TcpListener fine;
    Printer p = Open(Tcp(ending));
    Printer q = Open(Tcp(fine));
    // More than the two ends' buffers hold, so that the end comes mid-send.
    const std::string big(32 << 20, 'y');
    zvx_error error{};
    int result = 0;
    std::thread sender(
        [&] { result = zvx_printer_send_data(p.get(), big.data(), big.size(), &error); });
    const std::string text = LabelText(1, 1);
    // These sends run on the test's thread while the other printer is failing on its own.
    for (int n = 0; n < 20; ++n) {
      EXPECT_EQ(zvx_printer_send_data(q.get(), text.data(), text.size(), nullptr), 0);
    }
    sender.join();
    EXPECT_EQ(result, ZVX_E_CONNECTION_CLOSED);
    EXPECT_EQ(error.code, ZVX_E_CONNECTION_CLOSED);
    const std::string detail = error.detail;
    // `rfind` with position 0 can match only at the start, so this is a test for a prefix.
    EXPECT_EQ(detail.rfind(Tcp(ending) + ": ", 0), 0u) << detail;
    // The count before " of " is left open, because it depends on how much the buffers took before
    // the connection ended.
    EXPECT_NE(detail.find(" of " + std::to_string(big.size()) + " bytes sent"), std::string::npos)
        << detail;
    q.reset();
    std::string expected;
    for (int n = 0; n < 20; ++n) expected += text;
    EXPECT_EQ(fine.Received(), expected);
  }
}

TEST(Printers, AnOpenThatFailsSaysWhichTargetAndWhy) {
  TcpListener gone;
  // The address is still used after the close. With nothing listening there any more, the
  // connection is refused.
  gone.Close();
  const std::string missing = testing::TempDir() + "no-such-folder/lp0";
  const struct {
    std::string target;
    std::string detail;
  } cases[] = {
      {Tcp(gone), Tcp(gone) + ": Connection refused"},
      {"lpd://printer", "lpd://printer: unknown kind of port target"},
      {missing, missing + ": No such file or directory"},
      {"tcp://:9100", "tcp://:9100: no host"},
      {"", "no target"},
  };
  for (const auto& c : cases) {
    // A fresh error for each case, so that a detail left from the one before cannot satisfy the
    // check.
    zvx_error error{};
    EXPECT_EQ(zvx_printer_open(c.target.c_str(), nullptr, &error), nullptr) << c.target;
    // All these failures share one code; only the detail tells them apart.
    EXPECT_EQ(error.code, ZVX_E_OPEN_GAVE_UP) << c.target;
    EXPECT_NE(std::string(error.detail).find(c.detail), std::string::npos) << error.detail;
  }
}

TEST(Printers, ThePrinterThatTakesNoByteForTheStallLimitIsCancelled) {
  TcpListener stuck(TcpListener::Mode::kStopReading);
  zvx_printer_options options{};
  options.stall_seconds = 1;
  // A fifth of the stall limit, so single write timeouts come well before it. The send must still
  // end with the stall limit's message.
  options.write_timeout_ms = 200;
  Printer p = Open(Tcp(stuck), &options);
  const std::string big(8 << 20, 'z');
  zvx_error error{};
  // Nobody calls cancel here and the send runs on the test's own thread, so only the stall limit
  // can end it. The printer then refuses later sends just as after a cancel.
  EXPECT_EQ(zvx_printer_send_data(p.get(), big.data(), big.size(), &error), ZVX_E_CANCELLED);
  EXPECT_NE(std::string(error.detail).find("took no byte for 1 s, so the stall limit cancelled"),
            std::string::npos)
      << error.detail;
  EXPECT_EQ(zvx_printer_send_data(p.get(), "N\n", 2, &error), ZVX_E_CANCELLED);
}

// A file goes out whole in blocks, its progress counting up to its size; a
// file that cannot be read fails before anything is sent.
TEST(Printers, SendFileSendsTheWholeFileAndCountsItsProgress) {
  const std::string path = testing::TempDir() + "printers_test_job.prn";
  std::string bytes;
  // Adds whole labels until the size reaches 300000, so the file ends a little above that and
  // never in the middle of a label.
  for (int n = 0; bytes.size() < 300000; ++n) bytes += LabelText(7, n);
  // The temporary stream closes at the end of this statement, so the file is complete on disk
  // before it is sent.
  std::ofstream(path, std::ios::binary) << bytes;
  TcpListener listener;
  std::atomic<unsigned long long> sent{0};
  zvx_printer_options options{};
  options.progress = NoteProgress;
  options.user = &sent;
  Printer p = Open(Tcp(listener), &options);
  zvx_error error{};
  EXPECT_EQ(zvx_printer_send_file(p.get(), path.c_str(), &error), 0) << error.detail;
  EXPECT_EQ(sent.load(), bytes.size());
  const std::string dir = testing::TempDir();
  // Linux lets a directory be opened for reading and fails only the read, yet it must give the
  // same code as the missing file. Both use the open printer, so the final comparison also shows
  // that they sent nothing.
  for (const std::string& bad : {path + ".missing", dir}) {
    EXPECT_EQ(zvx_printer_send_file(p.get(), bad.c_str(), &error), ZVX_E_FILE_NOT_OPENED);
    EXPECT_EQ(std::string(error.detail).rfind(bad + ": ", 0), 0u) << error.detail;
  }
  p.reset();
  EXPECT_EQ(listener.Received(), bytes);
  std::filesystem::remove(path);
}

// A regular file as the target: every send lands at its end.
TEST(Printers, AFileTargetTakesEachSendAtItsEnd) {
  const std::string path = testing::TempDir() + "printers_test_target.prn";
  std::ofstream(path, std::ios::binary) << "kept\n";
  {
    // The scope closes the printer before the file is read back. "kept" must survive the open, and
    // the two sends follow it in order.
    Printer p = Open(path);
    EXPECT_EQ(zvx_printer_send_data(p.get(), "N\n", 2, nullptr), 0);
    EXPECT_EQ(zvx_printer_send_data(p.get(), "P1\n", 3, nullptr), 0);
  }
  std::ifstream in(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "kept\nN\nP1\n");
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace zvx
