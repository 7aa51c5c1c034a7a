// USB printers: IEEE 1284 device ids as printers report them, and the
// usblp: and usb:// port targets picking a printer by serial number, by make
// and model, or the first one, on device nodes of a fake root
// (ZVXLAB_USB_ROOT) laid out as the kernel's; id files that are pipes or endless
// are read safely.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "os/posix/ports/usb_printers.h"
#include "support/capture.h"
#include "support/posix/env.h"
#include "support/posix/probe.h"
#include "support/posix/pty.h"
#include "support/same_bytes.h"
#include "zvxlab.h"

namespace zvx {
namespace {

namespace fs = std::filesystem;
using os::posix::ParseDeviceId;
using test::ScopedEnv;

TEST(DeviceIdTest, RecordedIds) {
  const struct {
    const char* id;
    const char* make;
    const char* model;
    const char* serial;
    const char* commandSet;
  } kCases[] = {
      {"MFG:Zorvex;CMD:EPL2,ZPL;MDL:M-4471;CLS:PRINTER;DES:Zorvex M-4471;SN:41A0127;", "Zorvex",
       "M-4471", "41A0127", "EPL2,ZPL"},
      // long keys, spaces around keys and values, no closing ';'
      {"MANUFACTURER: Zorvex Labs ; MODEL:M-5583 Plus;COMMAND SET:EPL2; SERIALNUMBER:Q 77",
       "Zorvex Labs", "M-5583 Plus", "Q 77", "EPL2"},
      // keys in any case, the other serial spellings
      {"mfg:Acme;mdl:L1;sern:S-1;", "Acme", "L1", "S-1", ""},
      {"MFG:Acme;MDL:L2;SERIAL NUMBER:S-2;", "Acme", "L2", "S-2", ""},
      // the first of repeated keys; a pair without ':' and empty fields skipped
      {"MFG:First;MFG:Second;junk;;MDL:;SN:9", "First", "", "9", ""},
      {"", "", "", "", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.id);
    const os::posix::DeviceId id = ParseDeviceId(c.id);
    EXPECT_EQ(id.make, c.make);
    EXPECT_EQ(id.model, c.model);
    EXPECT_EQ(id.serial, c.serial);
    EXPECT_EQ(id.commandSet, c.commandSet);
  }
}

// A root with printers lp0, lp2 and lp10, each node a pseudo-terminal the
// test reads, with the ids of the usbmisc class directory.
class UsbPortTest : public test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    root_ = std::make_unique<ScopedEnv>("ZVXLAB_USB_ROOT", Dir().string());
    fs::create_directories(Dir() / "dev/usb");
    const char* kPrinters[][2] = {{"lp10", "MFG:Zorvex;MDL:M-5583;SN:C10;"},
                                  {"lp2", "MFG:Zorvex;MDL:M-4471;SN:B2;"},
                                  {"lp0", "MFG:Acme;MDL:L1;"}};
    for (int i = 0; i < 3; ++i) {
      fs::create_symlink(pty_[i].Name(), Dir() / "dev/usb" / kPrinters[i][0]);
      const fs::path cls = Dir() / "sys/class/usbmisc" / kPrinters[i][0] / "device";
      fs::create_directories(cls);
      test::WriteFileBytes(cls / "ieee1284_id", std::string(kPrinters[i][1]) + "\n");
    }
  }

  // Which printer got the bytes of a ClearBuffer: 10, 2 or 0; -1 for none.
  int Receiver() {
    const int numbers[] = {10, 2, 0};
    for (int i = 0; i < 3; ++i) {
      if (pty_[i].Received() == "N\r\n") return numbers[i];
    }
    return -1;
  }

  test::Pty pty_[3];
  std::unique_ptr<ScopedEnv> root_;
};

TEST_F(UsbPortTest, PicksThePrinterTheTargetNames) {
  const struct {
    const char* target;
    int printer;
  } kCases[] = {
      {"usblp:", 0},  // the first by number
      {"usblp:B2", 2},
      {"usblp:C10", 10},
      {"usb://Zorvex/M-5583?serial=C10&interface=1", 10},  // as CUPS lists it
      {"usb://Zorvex/M%2D4471", 2},                        // no serial: make and model
      {"usb://zorvex/m-4471?interface=1", 2},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.target);
    ScopedEnv target("ZVXLAB_LPT1", c.target);
    ASSERT_EQ(OpenPort(1), 0);
    EXPECT_EQ(ZVX_ClearBuffer(), 0);
    ClosePort();
    EXPECT_EQ(Receiver(), c.printer);
  }
}

TEST_F(UsbPortTest, NoSuchPrinterIsLogged) {
  const std::string log = (Dir() / "log").string();
  ScopedEnv logging("ZVXLAB_LOG", log);
  const struct {
    const char* target;
    const char* why;
  } kCases[] = {
      {"usblp:B3", "no USB printer with that serial number"},
      {"usb://Zorvex/M-4471?serial=b2", "no USB printer with that serial number"},
      {"usb://Zorvex/M-9999", "no USB printer of that make and model"},
  };
  for (const auto& c : kCases) {
    ScopedEnv target("ZVXLAB_COM2", c.target);
    EXPECT_EQ(OpenPort(5), -1001) << c.target;
    EXPECT_EQ(test::ReadFileBytes(log), std::string("OpenPort: ") + c.target + ": " + c.why + "\n");
    fs::remove(log);
  }
  fs::remove_all(Dir() / "dev");
  ScopedEnv target("ZVXLAB_LPT1", "usblp:");
  EXPECT_EQ(OpenPort(1), -1001);
  EXPECT_EQ(test::ReadFileBytes(log), "OpenPort: usblp:: no USB printer found\n");
}

TEST_F(UsbPortTest, ListAndProbe) {
  const std::string usb = (Dir() / "dev/usb/").string();
  const std::string list = usb + "lp0\tMFG:Acme;MDL:L1;\n" + usb +
                           "lp2\tMFG:Zorvex;MDL:M-4471;SN:B2;\n" + usb +
                           "lp10\tMFG:Zorvex;MDL:M-5583;SN:C10;\n";
  char small[8];
  EXPECT_EQ(ListUsbPrinters(small, sizeof small), static_cast<int>(list.size() + 1));
  EXPECT_EQ(std::string(small), list.substr(0, 7));
  std::string all(list.size() + 1, '\0');
  EXPECT_EQ(ListUsbPrinters(all.data(), static_cast<int>(all.size())),
            static_cast<int>(all.size()));
  EXPECT_EQ(all.c_str(), list);

  ScopedEnv target("ZVXLAB_LPT2", "usblp:B2");
  EXPECT_EQ(test::ProbeOf(2), (test::Probe{0, "usblp:B2 (" + usb + "lp2)", ""}));
  EXPECT_SAME_BYTES(pty_[1].Received(), "");  // nothing sent
  ScopedEnv other("ZVXLAB_LPT2", "usblp:Z9");
  EXPECT_EQ(test::ProbeOf(2),
            (test::Probe{-1001, "usblp:Z9", "no USB printer with that serial number"}));
}

// Whether `call` ends within `limit` when run in a child process (which is
// killed when it does not).
bool EndsWithin(void (*call)(), std::chrono::seconds limit) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    call();
    ::_exit(0);
  }
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) != pid) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Id files that are no plain short file: a FIFO (an open would wait for a
// writer), a link to /dev/zero (endless) and a regular file of 1 MiB without
// a line end. The list, the probe and the open read at most an id's length
// of a regular file and nothing of the others, and do not wait.
TEST_F(UsbPortTest, IdFilesThatArePipesOrEndlessAreNotWaitedForOrReadWhole) {
  const fs::path cls = Dir() / "sys/class/usbmisc";
  fs::remove(cls / "lp0/device/ieee1284_id");
  ASSERT_EQ(::mkfifo((cls / "lp0/device/ieee1284_id").c_str(), 0600), 0);
  fs::remove(cls / "lp2/device/ieee1284_id");
  fs::create_symlink("/dev/zero", cls / "lp2/device/ieee1284_id");
  const std::string id = "MFG:Zorvex;MDL:M-5583;SN:C10;" + std::string(1 << 20, 'x');
  test::WriteFileBytes(cls / "lp10/device/ieee1284_id", id);

  ASSERT_TRUE(EndsWithin([] { ListUsbPrinters(nullptr, 0); }, std::chrono::seconds(10)));
  const std::string usb = (Dir() / "dev/usb/").string();
  const std::string list =
      usb + "lp0\t\n" + usb + "lp2\t\n" + usb + "lp10\t" + id.substr(0, 1022) + "\n";
  std::string all(list.size() + 1, '\0');
  EXPECT_EQ(ListUsbPrinters(all.data(), static_cast<int>(all.size())),
            static_cast<int>(all.size()));
  EXPECT_EQ(all.c_str(), list);
  ScopedEnv target("ZVXLAB_LPT1", "usblp:C10");
  EXPECT_EQ(test::ProbeOf(1).result, 0);
  ASSERT_EQ(OpenPort(1), 0);
  EXPECT_EQ(ZVX_ClearBuffer(), 0);
  ClosePort();
  EXPECT_EQ(Receiver(), 10);
}

}  // namespace
}  // namespace zvx
