/*
 * Keeps one table of variables and gives it out in two forms: as a span over the static array, for
 * callers that do their own layout, and as help text with each meaning wrapped.
 */
#include "environment_help.h"

#include <sstream>

namespace zvx::tool {

namespace {

constexpr EnvironmentVariable kVariables[] = {
    {"ZVXLAB_LPT1 .. ZVXLAB_LPT3, ZVXLAB_COM1 .. ZVXLAB_COM3",
     "Where the port points instead of /dev/lp0-2 or /dev/ttyS0-2: a device, a named pipe, an "
     "existing file (written at its end), tcp://HOST:PORT, cups://QUEUE, usblp:[SERIAL] or "
     "usb://MAKE/MODEL?serial=S."},
    {"ZVXLAB_LOG",
     "stderr or a file: a line for each failed system call, with the device and the system's "
     "reason."},
    {"ZVXLAB_OPEN_RETRY_SECONDS",
     "Retry a port that does not open every 2 s for this long (default 0: no retry)."},
    {"ZVXLAB_STALL_SECONDS",
     "Cancel a transfer that took no byte for this long (default 30; 0: never)."},
    {"ZVXLAB_CODEPAGE", "The code page of TrueType texts, as iconv names it (default UTF-8)."},
    {"ZVXLAB_JOB_TITLE",
     "The title of a CUPS job; send and print set it to the file's name when it is not set."},
};

constexpr std::size_t kWidth = 80;
constexpr const char* kIndent = "      ";

}  // namespace

std::span<const EnvironmentVariable> EnvironmentVariables() { return kVariables; }

std::string EnvironmentHelp() {
  std::string text = "Environment:";
  for (const EnvironmentVariable& v : kVariables) {
    text += std::string("\n  ") + v.names;
    std::istringstream words(v.meaning);
    std::string line;
    for (std::string word; words >> word;) {
      // The line already holds its indent, so the width includes it: 74 characters, a space and a
      // 5-letter word make 80 and stay, one more breaks. A word too long for any line is not
      // split, as an empty line skips this test.
      if (!line.empty() && line.size() + 1 + word.size() > kWidth) {
        text += "\n" + line;
        line.clear();
      }
      line += (line.empty() ? kIndent : " ") + word;
    }
    // The loop writes a line only when the next word overflows it, so the last one is still
    // pending here.
    text += "\n" + line;
  }
  return text;
}

}  // namespace zvx::tool
