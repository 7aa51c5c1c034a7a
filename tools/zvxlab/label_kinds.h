// The parts of a label file, each one builder of the library: the setup
// steps of "label", the field kinds of "fields" and the print step. One
// table gives each part's members (type, default, range) and its builder's
// call; the reading and the building both follow it.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zvx::tool {

enum class MemberType {
  kInteger,  // a whole number in [lo, hi]
  kBoolean,
  kText,    // a string of at most maxLength bytes without CR or LF
  kPath,    // a regular file's path, relative to the label file's folder
  kChoice,  // one of `choices` by name (a number stands for its decimal name)
  kFont,    // a resident font 1..5, or a letter A..Z or a
};

// A name a member accepts and what the builder is given for it: `text`, or
// else `number`.
struct Choice {
  std::string_view name;
  int number;
  const char* text;
};

struct Member {
  std::string_view name;
  MemberType type;
  // The default as JSON text; nullptr: the member is required.
  const char* fallback;
  long long lo = 0;
  long long hi = 0;  // kInteger's range; kText's most bytes in `hi`
  std::span<const Choice> choices = {};
};

// A member's value as the builder takes it.
struct Arg {
  long long number = 0;  // kInteger, kBoolean (0, 1), kFont, kChoice without text
  std::string text;      // kText, kPath, kChoice with text
};

class Args {
 public:
  Args(std::span<const Member> members, std::vector<Arg> values)
      : members_(members), values_(std::move(values)) {}
  int Int(std::string_view name) const { return static_cast<int>(At(name).number); }
  char Char(std::string_view name) const { return static_cast<char>(At(name).number); }
  const char* Text(std::string_view name) const { return At(name).text.c_str(); }

 private:
  const Arg& At(std::string_view name) const;
  std::span<const Member> members_;
  std::vector<Arg> values_;
};

struct Part {
  std::string_view name;     // the field kind, or the setup step's builder
  std::string_view builder;  // the export it calls
  std::span<const Member> members;
  int (*call)(const Args&);
  // A setup step runs when one of its members is given, or always.
  bool always = false;
};

// The field kinds, by name.
std::span<const Part> FieldKinds();
// The steps of "label", in the order they are sent.
std::span<const Part> SetupSteps();
// The print at the end of each label (members of the file's top level).
const Part& PrintStep();

}  // namespace zvx::tool
