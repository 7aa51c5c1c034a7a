// The zvxlab tool as a user runs it: file names, scale, report, codes; what
// it reads, how it writes, and its bounds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/capture.h"
#include "support/picture.h"
#include "support/tool_run.h"
#include "zvxlab.h"

namespace zvx::test {
namespace {

namespace fs = std::filesystem;

// Run goes through RunTool, which leaves out.txt and err.txt in the current directory and
// overwrites them on the next run. Tests that count or list files have to allow for both.
class ToolTest : public TempDirTest {
 protected:
  static int Run(const std::string& args, std::string* out = nullptr, std::string* err = nullptr,
                 const std::string& before = "") {
    return RunTool(args, out, err, before);
  }
};

// A label of 64 x 32 dots with an 8 x 8 black square in its corner, so the ink box of an unscaled
// PNG is 0, 0, 8, 8. W1 asks for one label set, W2 in kTwo for two.
const std::string kOne = "N\r\nq64\r\nQ32,24\r\nLO0,0,8,8\r\nW1\r\n";
const std::string kTwo = "N\r\nq64\r\nQ32,24\r\nLO0,0,8,8\r\nW2\r\n";

TEST_F(ToolTest, PreviewWritesOnePngPerLabelSetAndTheReport) {
  WriteFileBytes("two.txt", "N\r\nq64\r\nQ32,24\r\nLO0,0,8,8\r\nW2,3\r\nZAP\r\n");
  std::string out;
  ASSERT_EQ(Run("preview two.txt --json", &out), 0);
  EXPECT_TRUE(fs::exists("label-1.png") && fs::exists("label-2.png"));
  // Only a stream with a single label set gets the name without a number.
  EXPECT_FALSE(fs::exists("label.png"));
  EXPECT_NE(out.find("\"copies\": 3"), std::string::npos) << out;
  EXPECT_NE(out.find("\"file\": \"label-2.png\""), std::string::npos) << out;
  EXPECT_NE(out.find("{\"line\": 6, \"text\": \"unknown command \\\"ZAP\\\"; line skipped\"}"),
            std::string::npos)
      << out;

  WriteFileBytes("one.txt", "N\r\nq64\r\nQ32,24\r\nLO0,0,8,8\r\nW1\r\n");
  ASSERT_EQ(Run("preview one.txt -o one.png --scale 3 --terminal", &out), 0);
  EXPECT_FALSE(fs::exists("one-1.png"));
  const preview::Image big = ReadPng("one.png");
  // 64 dots at scale 3 make 192 pixels, and the 8-dot square becomes 24 pixels wide.
  EXPECT_EQ(big.width, 192);
  EXPECT_EQ(InkBox(big), (Box{0, 0, 24, 24}));
  // Each dot is 3 x 3 pixels: the file states 3 x 203 pixels per inch.
  EXPECT_NEAR(PngPixelsPerInch("one.png"), 609, 0.05);
  // This run is not given `out`, which therefore still holds what the --terminal run printed; the
  // two checks on `out` below depend on that.
  ASSERT_EQ(Run("preview one.txt -o one.png"), 0);
  EXPECT_NEAR(PngPixelsPerInch("one.png"), 203, 0.05);
  EXPECT_NE(out.find("\u2588"), std::string::npos) << out;
  EXPECT_NE(out.find("-> one.png"), std::string::npos) << out;

  // Status 3 stands for input that cannot be used, here a file that does not exist.
  EXPECT_EQ(Run("preview missing.txt"), 3);
}

TEST_F(ToolTest, PreviewReadsAFileOrAPipeAndRefusesTheRest) {
  std::string err;
  EXPECT_EQ(Run("preview .", nullptr, &err), 3);
  EXPECT_NE(err.find(".: a directory"), std::string::npos) << err;
  // A device without an end has to be refused by its kind, as reading it to the end would never
  // finish.
  EXPECT_EQ(Run("preview /dev/zero", nullptr, &err), 3);
  EXPECT_NE(err.find("/dev/zero: not a regular file or a pipe"), std::string::npos) << err;
  WriteFileBytes("one.txt", kOne);
  // Opening a pipe waits for the other end, so cat has to run in the background while the tool
  // opens the pipe to read.
  ASSERT_EQ(
      Run("preview pipe -o piped.png", nullptr, &err, "mkfifo pipe && { cat one.txt >pipe & } &&"),
      0)
      << err;
  EXPECT_EQ(InkBox(ReadPng("piped.png")), (Box{0, 0, 8, 8}));
}

TEST_F(ToolTest, PreviewListsOnlyTheFilesWrittenAndRefusesAStreamOfNoLabels) {
  WriteFileBytes("two.txt", kTwo);
  std::string out;
  std::string err;
  // Both files fail, and the message for the second shows that the tool goes on after the first
  // failure. An output that cannot be written gives status 2, not 3.
  EXPECT_EQ(Run("preview two.txt -o missing/label.png", &out, &err), 2);
  EXPECT_NE(err.find("missing/label-2.png"), std::string::npos) << err;
  // The report marks a written file with an arrow before its name, so no arrow may appear here.
  EXPECT_EQ(out.find("->"), std::string::npos) << out;
  EXPECT_EQ(Run("preview two.txt -o missing/label.png --json", &out), 2);
  EXPECT_EQ(out.find("\"file\""), std::string::npos) << out;

  std::string garbage;
  for (int i = 0; i < 3000; ++i) garbage += "not a command " + std::to_string(i) + "\n";
  WriteFileBytes("garbage.txt", garbage);
  EXPECT_EQ(Run("preview garbage.txt", &out), 3);
  EXPECT_NE(out.find("line 1000: not a label stream"), std::string::npos) << out;
  EXPECT_EQ(out.find("line 1001"), std::string::npos) << out;
}

TEST_F(ToolTest, PreviewMakesEachFileAnewAndNeverWritesThroughALink) {
  WriteFileBytes("victim.txt", "keep");
  // The links cover both cases: one.png and label-1.png lead to a file that exists, label-2.png to
  // one that does not, which writing through the link would create.
  fs::create_symlink("victim.txt", "label-1.png");
  fs::create_symlink("made-through-a-link.png", "label-2.png");
  fs::create_symlink("victim.txt", "one.png");
  WriteFileBytes("two.txt", kTwo);
  WriteFileBytes("one.txt", kOne);
  // Two runs, because numbered names and a name given with -o are both to be covered.
  ASSERT_EQ(Run("preview two.txt"), 0);
  ASSERT_EQ(Run("preview one.txt -o one.png"), 0);
  EXPECT_EQ(ReadFileBytes("victim.txt"), "keep");
  EXPECT_FALSE(fs::exists("made-through-a-link.png"));
  for (const char* png : {"label-1.png", "label-2.png", "one.png"}) {
    SCOPED_TRACE(png);
    // The link itself must have been replaced by a regular file, not merely left unfollowed.
    EXPECT_FALSE(fs::is_symlink(png));
    EXPECT_EQ(InkBox(ReadPng(png)), (Box{0, 0, 8, 8}));
  }
  // Besides the inputs and the PNG files, the list names RunTool's two capture files; a leftover
  // temporary file of the tool would not be on it.
  EXPECT_FALSE(LeftBehind(".", {"victim.txt", "label-1.png", "label-2.png", "one.png", "two.txt",
                                "one.txt", "out.txt", "err.txt"}));
}

TEST_F(ToolTest, PreviewBoundsAreOptionsAndEachSaysWhereItStopped) {
  struct Case {
    const char* args;
    const char* words;  // in the report
    const char* drawn;  // the file of the one label drawn
  };
  const Case cases[] = {
      {"--max-labels 1", "line 5: at most 1 label sets are drawn", "label.png"},
      // The label is 64 x 32 dots; at scale 2 each dot is 4 pixels of the PNG.
      {"--max-dots 2000", "line 5: drawing stopped: the stream needs more than 2000 dots", nullptr},
      {"--max-dots 8191 --scale 2", "line 5: drawing stopped", nullptr},
      {"--max-input 20", "line 4: the stream is longer than 20 bytes", nullptr},
  };
  WriteFileBytes("two.txt", kTwo);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    std::string out;
    // Reaching a bound is told in the report and is not a failure, so the status stays 0.
    ASSERT_EQ(Run(std::string("preview two.txt ") + c.args, &out), 0);
    EXPECT_NE(out.find(c.words), std::string::npos) << out;
    EXPECT_EQ(fs::exists("label.png"), c.drawn != nullptr);
    // Otherwise the label of the first case would still be there when the next one checks that
    // nothing was drawn.
    fs::remove("label.png");
  }
}

TEST_F(ToolTest, PreviewUnderAMemoryLimitDrawsOrSaysItRanOut) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers reserve more address space than the limit";
#endif
  // 60 texts across the largest label, each a mask of 5.3 MB: kept all,
  // they took 318 MB, and the tool died on an uncaught exception.
  std::string job = "q4096\r\nQ8192\r\n";
  // The texts lie on top of each other at the same place; what counts is the number of masks, not
  // the picture.
  for (int i = 0; i < 60; ++i) job += "T0,0,0,5,24,24,N,\"WWWWWWWW\"\r\n";
  WriteFileBytes("masks.txt", job + "W1\r\n");
  std::string err;
  // ulimit -v counts in KiB, so this is 256 MiB, about 268 MB: less than the 318 MB of all masks
  // together. The limit is set in the shell that starts the tool, so the test process keeps its
  // own.
  EXPECT_EQ(Run("preview masks.txt", nullptr, &err, "ulimit -v 262144;"), 0) << err;
  EXPECT_TRUE(fs::exists("label.png"));
  // Below what the label itself takes: a message, never an abort.
  EXPECT_EQ(Run("preview masks.txt -o small.png", nullptr, &err, "ulimit -v 65536;"), 2);
  EXPECT_NE(err.find("zvxlab preview: out of memory"), std::string::npos) << err;
  // Wherever memory runs out, fontconfig's start among the places: about
  // 64 MB let it begin, then crash reading its configuration, now and then.
  for (int megabytes = 48; megabytes <= 96; megabytes += 4) {
    SCOPED_TRACE(megabytes);
    // The limits run from 48 to 96 MiB in steps of 4, turned into KiB for ulimit.
    const int status = Run("preview masks.txt -o small.png", nullptr, &err,
                           "ulimit -v " + std::to_string(megabytes * 1024) + ";");
    // Which limits suffice is left open. A run may succeed or report that memory ran out; a crash
    // or another message fails the test.
    EXPECT_TRUE(status == 0 || (status == 2 && err.find("out of memory") != std::string::npos))
        << status << " " << err;
  }
}

TEST_F(ToolTest, CodesTellWhatAResultCodeMeans) {
  std::string out;
  // The code starts with a dash and still has to be taken as the argument, not as an option.
  // Several functions can return the same code, and the answer names them all, hence two checks.
  ASSERT_EQ(Run("codes -3008", &out), 0);
  EXPECT_NE(out.find("ZVX_DrawBarcode"), std::string::npos) << out;
  EXPECT_NE(out.find("ZVX_DrawBar2D_Pdf417"), std::string::npos) << out;
  // Without a code the whole table is printed.
  ASSERT_EQ(Run("codes", &out), 0);
  EXPECT_NE(out.find("-4000"), std::string::npos);
  ASSERT_EQ(Run("codes 3250", &out), 0);
  EXPECT_NE(out.find("ZVX_CutPage"), std::string::npos) << out;
  ASSERT_EQ(Run("codes -57", &out), 0);
  EXPECT_NE(out.find("ZVX_CANCELLED_AFTER_BYTES"), std::string::npos) << out;
  // A number that is no result code must not end in status 0.
  EXPECT_NE(Run("codes -20000"), 0);
}

// The USB list ends without a newline where an id holds a NUL: the tool
// prints that printer and ends.
TEST_F(ToolTest, PortsListsAUsbPrinterWhoseIdHoldsANul) {
  // Builds a small copy of the device and sys trees under the test's directory; ZVXLAB_USB_ROOT
  // makes the tool look there instead of at the machine's own printers.
  fs::create_directories("dev/usb");
  WriteFileBytes("dev/usb/lp0", "");
  fs::create_directories("sys/class/usbmisc/lp0/device");
  // The length is given because a plain literal would end at the NUL after Acme. 19 counts the 18
  // characters written, that NUL among them, and the literal's closing NUL.
  WriteFileBytes("sys/class/usbmisc/lp0/device/ieee1284_id",
                 std::string("MFG:Acme\0;MDL:L1;\n", 19));
  const std::string root = fs::current_path().string();
  std::string out;
  // RunTool pastes its arguments into a shell command, so a pipeline works here. Should the list
  // never end, head bounds the output and timeout the time. The status is that of head, the last
  // command, so the checks on `out` carry the test.
  ASSERT_EQ(Run("ports | head -c 100000", &out, nullptr, "ZVXLAB_USB_ROOT=" + root + " timeout 20"),
            0);
  // The id is shown up to its NUL, and the line is still ended with a newline.
  EXPECT_NE(out.find("  " + root + "/dev/usb/lp0  MFG:Acme\n"), std::string::npos) << out;
  EXPECT_LT(out.size(), 5000u) << "the list repeats";
}

// The subcommands the tool's overview lists.
std::vector<std::string> Subcommands() {
  std::string out;
  EXPECT_EQ(RunTool("help", &out), 0);
  std::vector<std::string> names;
  // Without the heading, find gives npos and substr throws, so a changed overview shows up at
  // once.
  std::istringstream lines(out.substr(out.find("Subcommands:")));
  std::string line;
  std::getline(lines, line);
  // The list ends at the first line not indented by two spaces.
  while (std::getline(lines, line) && line.rfind("  ", 0) == 0) {
    // The name runs from column 2 to the next space: in "  send  ..." that space is at 6, which
    // gives 4 characters. A line indented further would yield an empty name.
    names.push_back(line.substr(2, line.find(' ', 2) - 2));
  }
  return names;
}

TEST_F(ToolTest, VersionHelpAndUsageErrors) {
#define ZVX_TEST_STRING(x) #x
// The second macro is needed so that the version macros are expanded before # turns them into
// text: 1, 2 and 3 become "1.2.3". Used directly, # would give the macro's name.
#define ZVX_TEST_VERSION(a, b, c) ZVX_TEST_STRING(a) "." ZVX_TEST_STRING(b) "." ZVX_TEST_STRING(c)
  const std::string version =
      ZVX_TEST_VERSION(ZVXLAB_VERSION_MAJOR, ZVXLAB_VERSION_MINOR, ZVXLAB_VERSION_PATCH);
  std::string out;
  std::string err;
  ASSERT_EQ(Run("--version", &out), 0);
  EXPECT_EQ(out, "zvxlab " + version + " (library " + version + ")\n");

  // help CMD is CMD --help; the overview names every subcommand.
  const std::vector<std::string> commands = Subcommands();
  // Guards the loop below, which would pass without checking anything if the list came back empty.
  ASSERT_GE(commands.size(), 8u);
  for (const std::string& command : commands) {
    SCOPED_TRACE(command);
    std::string help;
    ASSERT_EQ(Run("help " + command, &out), 0);
    ASSERT_EQ(Run(command + " --help", &help), 0);
    EXPECT_EQ(out, help);
    EXPECT_NE(out.find("Usage: zvxlab " + command), std::string::npos) << out;
  }

  // A usage error is 2, whatever the parser calls it, and says where the help is.
  struct Case {
    const char* args;
    const char* what;  // the first line of stderr holds it
    const char* hint;  // the second line
  };
  // The cases cover a missing or unknown subcommand, an unknown option, a missing argument, values
  // out of range and a value of the wrong type. Once a subcommand is recognised, the hint points
  // to its own help.
  const Case cases[] = {
      {"", "zvxlab: a subcommand is required", "run 'zvxlab help'"},
      {"bogus", "bogus", "run 'zvxlab help'"},
      {"--bogus", "--bogus", "run 'zvxlab help'"},
      {"help nope", "nope is not a subcommand", "run 'zvxlab help'"},
      {"send", "zvxlab send: FILE is required", "run 'zvxlab help send'"},
      {"preview --scale 0 job.txt", "zvxlab preview: --scale", "run 'zvxlab help preview'"},
      {"check job.txt --dpi 100", "zvxlab check: --dpi", "run 'zvxlab help check'"},
      {"codes x", "zvxlab codes: Could not convert: N = x", "run 'zvxlab help codes'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    EXPECT_EQ(Run(c.args, &out, &err), 2);
    const std::size_t end = err.find('\n');
    EXPECT_NE(err.substr(0, end).find(c.what), std::string::npos) << err;
    // Compares all that follows the first newline, so stderr must be exactly two lines.
    EXPECT_EQ(err.substr(end + 1), std::string(c.hint) + "\n");
    EXPECT_EQ(out, "");
  }
}

// The help of each subcommand that opens or looks at a port names the
// variables that point the ports elsewhere and change how they behave.
TEST_F(ToolTest, PortHelpNamesTheVariables) {
  for (const std::string& command : Subcommands()) {
    if (command != "send" && command != "ports" && command != "print") continue;
    SCOPED_TRACE(command);
    std::string out;
    ASSERT_EQ(Run("help " + command, &out), 0);
    // The first and last port of each kind stand for the whole range.
    for (const char* variable : {"ZVXLAB_LPT1", "ZVXLAB_LPT3", "ZVXLAB_COM1", "ZVXLAB_COM3",
                                 "ZVXLAB_LOG", "ZVXLAB_OPEN_RETRY_SECONDS", "ZVXLAB_STALL_SECONDS",
                                 "ZVXLAB_CODEPAGE", "ZVXLAB_JOB_TITLE"}) {
      EXPECT_NE(out.find(variable), std::string::npos) << variable << "\n" << out;
    }
  }
}

// A page for the tool and for each subcommand but help, each rendered
// without a warning, holding every option the subcommand's help lists.
TEST_F(ToolTest, ManualPagesCoverEverySubcommandAndRenderCleanly) {
  fs::create_directory("man");
  ASSERT_EQ(Run("--man man"), 0);
  std::vector<std::string> pages = {"zvxlab"};
  for (const std::string& command : Subcommands()) {
    if (command != "help") pages.push_back("zvxlab-" + command);
  }
  // Together with the check that each page exists, the equal count rules out any extra file.
  EXPECT_EQ(static_cast<std::size_t>(
                std::distance(fs::directory_iterator("man"), fs::directory_iterator())),
            pages.size());
  for (const std::string& page : pages) {
    SCOPED_TRACE(page);
    const std::string file = "man/" + page + ".1";
    ASSERT_TRUE(fs::exists(file));
    // -z discards the output and -ww turns on all warnings, so whatever lands in warnings.txt is a
    // complaint about the page.
    ASSERT_EQ(std::system(("groff -man -Tutf8 -ww -z " + file + " 2>warnings.txt").c_str()), 0);
    EXPECT_EQ(ReadFileBytes("warnings.txt"), "");
    // A fixed width keeps the line breaks independent of the terminal the tests run in.
    ASSERT_EQ(std::system(("MANWIDTH=100 man -l " + file + " >page.txt 2>warnings.txt").c_str()),
              0);
    EXPECT_EQ(ReadFileBytes("warnings.txt"), "");
    const std::string text = ReadFileBytes("page.txt");
    for (const char* section : {"NAME", "SYNOPSIS", "DESCRIPTION", "EXIT STATUS", "SEE ALSO"}) {
      // A heading has to fill a line of its own from the first column; the same word inside a
      // sentence does not count.
      EXPECT_NE(text.find(std::string("\n") + section + "\n"), std::string::npos) << section;
    }
    if (page == "zvxlab") continue;
    std::string help;
    // Drops the 7 characters of "zvxlab-", which leaves the subcommand.
    ASSERT_EQ(Run(page.substr(7) + " --help", &help), 0);
    // The space in front keeps the pattern from starting inside a word; the group holds the option
    // without it.
    const std::regex option(R"(\s(--[a-z-]+))");
    for (std::sregex_iterator m(help.begin(), help.end(), option), end; m != end; ++m) {
      EXPECT_NE(text.find((*m)[1].str()), std::string::npos) << (*m)[1].str();
    }
  }
  // Reads the page's source, not the rendered text. 130 is the exit status after Ctrl-C.
  const std::string send = ReadFileBytes("man/zvxlab-send.1");
  EXPECT_NE(send.find("ZVXLAB_JOB_TITLE"), std::string::npos);
  EXPECT_NE(send.find("130"), std::string::npos);
}

// The completion, loaded into bash as bash-completion loads it, completes
// the subcommands, their options and the values an option lists.
TEST_F(ToolTest, BashCompletesSubcommandsOptionsAndValues) {
  ASSERT_EQ(Run("--bash-completion zvxlab.bash"), 0);
  // Gives the completion of "la" a file to find.
  WriteFileBytes("label.prn", "");
  struct Case {
    const char* words;  // COMP_WORDS; the last is completed
    const char* reply;  // COMPREPLY
  };
  // Bash splits a line at "=", so --port=c reaches the function as three words. An empty last word
  // asks for all values; where an option or argument has no fixed list, nothing is offered, not
  // even the file label.prn.
  const Case cases[] = {
      {"zvxlab se", "send"},
      {"zvxlab --v", "--version"},
      {"zvxlab send --p", "--port"},
      {"zvxlab send --port l", "lpt1 lpt2 lpt3"},
      {"zvxlab send --port = c", "capture com1 com2 com3"},
      {"zvxlab send --to tcp://x la", "label.prn"},
      {"zvxlab check --dpi ''", "203 300 600"},
      {"zvxlab preview --scale ''", ""},
      {"zvxlab help pre", "preview"},
      {"zvxlab codes ''", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words);
    // Calls the completion function directly, with the variables bash would set. COMP_CWORD is the
    // index of the last word: 2 for the three words "zvxlab send --p".
    const std::string script =
        std::string("source ./zvxlab.bash; complete -p zvxlab; ") + "COMP_WORDS=(" + c.words +
        "); " + "COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _zvxlab; " + "echo \"${COMPREPLY[*]}\"";
    WriteFileBytes("complete.sh", script);
    ASSERT_EQ(std::system("bash complete.sh >out.txt 2>err.txt"), 0);
    // The first line comes from complete -p and proves that the function is registered for zvxlab;
    // the second is the reply, joined with spaces.
    EXPECT_EQ(ReadFileBytes("out.txt"),
              "complete -F _zvxlab zvxlab\n" + std::string(c.reply) + "\n");
    EXPECT_EQ(ReadFileBytes("err.txt"), "");
  }
}

}  // namespace
}  // namespace zvx::test
