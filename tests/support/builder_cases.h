// Table-driven checks of command builders through the capture file.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "support/capture.h"

namespace zvx::test {

// A call that succeeds and the exact bytes it sends ("" for none).
struct SendCase {
  std::string name;
  std::function<int()> call;
  std::string bytes;
};

// A call that fails and its code, recorded in the register; nothing is sent.
struct RefuseCase {
  std::string name;
  std::function<int()> call;
  int code;
};

// Texts at and past the limits, and strange ones.
inline const std::string k100Chars(100, 't');
inline const std::string k101Chars(101, 't');
inline const std::string kHugeText(100000, 'h');
inline const std::string kHighBytes = "\xC4\xE3\xBA\xC3\xFF\x80";  // bytes above 127

class BuilderTest : public CaptureTest {
 protected:
  // Runs every case, each expected to return 0 and leave the register as it
  // was, then reads the capture file once and compares each case's bytes in
  // order. `beforeReading` runs between the calls and the reading (which on
  // Windows reopens the port).
  void ExpectSends(const std::vector<SendCase>& cases,
                   const std::function<void()>& beforeReading = {});
  // Runs every case with the register cleared first; each must return its code
  // and leave it in the register. Then checks that nothing at all was sent.
  void ExpectRefusals(const std::vector<RefuseCase>& cases,
                      const std::function<void()>& beforeReading = {});
};

}  // namespace zvx::test
