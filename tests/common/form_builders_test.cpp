// Forms, variables and counters: stored names at 16 and 17 characters,
// working memory that cannot be had or is given back, and the texts they carry.
#include <gtest/gtest.h>

#include <string>

#include "fault/fault.h"
#include "support/builder_cases.h"
#include "transport/send.h"
#include "zvxlab.h"

namespace zvx {
namespace {

using namespace test;

// Checks the exact bytes that the form, variable and counter commands send, and the code each
// gives when it refuses its arguments. Most tests build a table of cases, pairing a label and a
// lambda with the expected bytes or code, and hand it to ExpectSends or ExpectRefusals. The three
// commands that take only a stored name share one table, so their tests loop over it instead of
// being written three times. A fault injector counts working-memory allocations and blocks still
// held, and can make an allocation fail.
const std::string k16(16, 'n');
const std::string k17(17, 'n');

// The largest unsigned value, which is what -1 becomes as an unsigned variable number. It has to
// fail the upper limit of 99, since an unsigned value is never below zero.
constexpr unsigned kMinusOne = static_cast<unsigned>(-1);

// The three name builders with their letters and codes.
struct NameBuilder {
  const char* name;
  // The pointer type carries ZVX_CALL because the calling convention is part of the function's
  // type where the platform has several.
  int(ZVX_CALL* call)(const char*);
  // Sent directly before the quoted name: FS with sixteen n's makes 2 + 18 + 2 = 22 bytes,
  // counting the quotes and CR LF.
  std::string letters;
  // Result when the working memory cannot be allocated.
  int memory;
  // Result when the name is refused, whatever the reason: too long, null or holding a line break.
  int invalid;
};
// The memory code comes before the name code, -3025 then -3026 in the first row. Both are plain
// ints, so a swapped pair still compiles. The array outlives the tests, which lets the lambdas
// hold references to its rows.
const NameBuilder kNameBuilders[] = {
    {"FormDownload", ZVX_FormDownload, "FS", -3025, -3026},
    {"FormDel", ZVX_FormDel, "FK", -3019, -3020},
    {"ExecForm", ZVX_ExecForm, "FR", -3022, -3023},
};

class FormBuildersTest : public BuilderTest {};

TEST_F(FormBuildersTest, NamesUpToSixteenCharactersSentQuoted) {
  std::vector<SendCase> cases;
  for (const NameBuilder& b : kNameBuilders) {
    for (const std::string& name :
         {k16, std::string(), std::string("*"), kHighBytes, std::string("a\"b")}) {
      // The name is captured by value because the strings of the inner list die when that loop
      // ends, before any case runs.
      cases.push_back({std::string(b.name) + " " + name,
                       [&b, name] { return b.call(name.c_str()); },
                       b.letters + "\"" + name + "\"\r\n"});
    }
  }
  os::FaultInjector faults;
  ExpectSends(cases, [&] {
    // One allocation per accepted name: three builders times five names gives 15.
    EXPECT_EQ(faults.Calls(os::Op::kAlloc), static_cast<int>(cases.size()));
    EXPECT_EQ(faults.LiveBlocks(), 0);
  });
}

TEST_F(FormBuildersTest, RejectedNamesGiveTheNameCode) {
  std::vector<RefuseCase> cases;
  for (const NameBuilder& b : kNameBuilders) {
    const std::string n = b.name;
    cases.push_back({n + " 17", [&b] { return b.call(k17.c_str()); }, b.invalid});
    cases.push_back({n + " 100000", [&b] { return b.call(kHugeText.c_str()); }, b.invalid});
    cases.push_back({n + " null", [&b] { return b.call(nullptr); }, b.invalid});
    // Sent as it stands, this name would end its command at the CR LF and leave N to begin
    // another.
    cases.push_back({n + " CR LF", [&b] { return b.call("F\r\nN"); }, b.invalid});
  }
  os::FaultInjector faults;
  ExpectRefusals(cases, [&] { EXPECT_EQ(faults.LiveBlocks(), 0); });
}

TEST_F(FormBuildersTest, WorkingMemoryThatCannotBeHadGivesItsOwnCode) {
  std::vector<RefuseCase> cases;
  // Declared ahead of the lambdas that refer to it, and alive until ExpectRefusals has run them.
  os::FaultInjector faults;
  for (const NameBuilder& b : kNameBuilders) {
    cases.push_back({b.name,
                     [&b, &faults] {
                       // Armed inside each case, so all three builders meet a failed allocation.
                       // FORM is a valid name, which leaves the allocation as the reason for the
                       // code.
                       faults.Inject(os::Op::kAlloc, 1);
                       return b.call("FORM");
                     },
                     b.memory});
  }
  ExpectRefusals(cases, [&] { EXPECT_EQ(faults.LiveBlocks(), 0); });
}

TEST_F(FormBuildersTest, RejectedNameWinsOverCancel) {
  transport::RequestAbort();
  // With a cancel pending a send would fail too, so getting the name code shows that the name is
  // checked first.
  for (const NameBuilder& b : kNameBuilders) EXPECT_EQ(b.call(k17.c_str()), b.invalid) << b.name;
}

TEST_F(FormBuildersTest, VariablesAndCounters) {
  // A variable takes two lines, its fields and then the quoted prompt. A counter puts its step
  // unquoted on the first line, starts the second with a comma before the prompt, and ends with an
  // empty line. Quotes inside the texts are not escaped.
  ExpectSends({
      {"variable 0,1,L empty", [] { return ZVX_DefineVariable(0, 1, 'L', ""); },
       "V0,1,L\r\n\"\"\r\n"},
      {"variable 99,99,N 100", [] { return ZVX_DefineVariable(99, 99, 'N', k100Chars.c_str()); },
       "V99,99,N\r\n\"" + k100Chars + "\"\r\n"},
      {"variable C, quote", [] { return ZVX_DefineVariable(5, 10, 'C', "Qty \"x\""); },
       "V5,10,C\r\n\"Qty \"x\"\"\r\n"},
      {"variable R, above 127", [] { return ZVX_DefineVariable(1, 2, 'R', kHighBytes.c_str()); },
       "V1,2,R\r\n\"" + kHighBytes + "\"\r\n"},
      {"counter 0,1,L", [] { return ZVX_DefineCounter(0, 1, 'L', "+1", "Serial"); },
       "C0,1,L,+1\r\n,\"Serial\"\r\n\r\n"},
      {"counter 9,40,R 100/100",
       [] { return ZVX_DefineCounter(9, 40, 'R', k100Chars.c_str(), k100Chars.c_str()); },
       "C9,40,R," + k100Chars + "\r\n,\"" + k100Chars + "\"\r\n\r\n"},
      {"counter empty texts", [] { return ZVX_DefineCounter(3, 6, 'N', "", ""); },
       "C3,6,N,\r\n,\"\"\r\n\r\n"},
      {"counter quotes, C", [] { return ZVX_DefineCounter(1, 2, 'C', "-\"1", "a\"b"); },
       "C1,2,C,-\"1\r\n,\"a\"b\"\r\n\r\n"},
  });
}

TEST_F(FormBuildersTest, VariableAndCounterRejections) {
  // Variables have two codes, -3064 for the fields and -3063 for the prompt; with both wrong, the
  // field code wins. Counters use -3011 throughout. The NUL justification deserves its own case
  // because strchr finds a string's terminator, so a check built on it would let NUL through.
  ExpectRefusals({
      {"variable number 100", [] { return ZVX_DefineVariable(100, 1, 'L', ""); }, -3064},
      {"variable number -1", [] { return ZVX_DefineVariable(kMinusOne, 1, 'L', ""); }, -3064},
      {"variable length 0", [] { return ZVX_DefineVariable(0, 0, 'L', ""); }, -3064},
      {"variable length 100", [] { return ZVX_DefineVariable(0, 100, 'L', ""); }, -3064},
      {"variable justification l", [] { return ZVX_DefineVariable(0, 1, 'l', ""); }, -3064},
      {"variable justification NUL", [] { return ZVX_DefineVariable(0, 1, '\0', ""); }, -3064},
      {"variable bad justification before long prompt",
       [] { return ZVX_DefineVariable(0, 1, 'x', k101Chars.c_str()); }, -3064},
      {"variable prompt 101", [] { return ZVX_DefineVariable(0, 1, 'L', k101Chars.c_str()); },
       -3063},
      {"variable prompt 100000", [] { return ZVX_DefineVariable(0, 1, 'L', kHugeText.c_str()); },
       -3063},
      {"variable prompt null", [] { return ZVX_DefineVariable(0, 1, 'L', nullptr); }, -3063},
      {"variable prompt CR LF", [] { return ZVX_DefineVariable(0, 1, 'L', "a\r\nN"); }, -3063},
      {"counter number -1", [] { return ZVX_DefineCounter(-1, 1, 'L', "", ""); }, -3011},
      {"counter number 10", [] { return ZVX_DefineCounter(10, 1, 'L', "", ""); }, -3011},
      {"counter length 0", [] { return ZVX_DefineCounter(0, 0, 'L', "", ""); }, -3011},
      {"counter length 41", [] { return ZVX_DefineCounter(0, 41, 'L', "", ""); }, -3011},
      {"counter justification X", [] { return ZVX_DefineCounter(0, 1, 'X', "", ""); }, -3011},
      {"counter step 101", [] { return ZVX_DefineCounter(0, 1, 'L', k101Chars.c_str(), ""); },
       -3011},
      {"counter prompt 101", [] { return ZVX_DefineCounter(0, 1, 'L', "", k101Chars.c_str()); },
       -3011},
      {"counter step 100000", [] { return ZVX_DefineCounter(0, 1, 'L', kHugeText.c_str(), ""); },
       -3011},
      {"counter step null", [] { return ZVX_DefineCounter(0, 1, 'L', nullptr, ""); }, -3011},
      {"counter prompt null", [] { return ZVX_DefineCounter(0, 1, 'L', "", nullptr); }, -3011},
      {"counter step LF", [] { return ZVX_DefineCounter(0, 1, 'L', "1\nN", ""); }, -3011},
      {"counter prompt CR", [] { return ZVX_DefineCounter(0, 1, 'L', "", "x\r"); }, -3011},
  });
}

}  // namespace
}  // namespace zvx
