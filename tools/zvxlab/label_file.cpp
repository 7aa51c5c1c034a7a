/*
 * Checks one label's JSON against the part tables and turns it into the ordered list of builder
 * calls, without calling any builder. ReadLabelFile parses the text once; MakeLabel can then run
 * on the same document many times with other placeholder values. For each run a Maker walks the
 * top level, the setup members, the fields and the print step, and Step makes one Call of each
 * part with the help of Convert, Fill and Path. The first problem ends the walk and travels up as
 * a JSON pointer, which becomes a line number only in MakeLabel.
 */
#include "label_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>

namespace zvx::tool {

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Members of the top level besides the print step's.
constexpr std::string_view kTopLevel[] = {"$schema", "label", "fields"};

// A failure while making the label: where it is and what is wrong.
struct Problem {
  // JSON pointer of the faulty value, such as "/fields/2/barcode/x"; "" is the whole document.
  std::string pointer;
  std::string where;
  std::string what;
};

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

std::string Names(std::span<const Part> parts) {
  std::string names;
  for (const Part& p : parts) names += (names.empty() ? "" : ", ") + std::string(p.name);
  return names;
}

// The choices' names; the printer's codes, which name themselves, last.
std::string ChoiceNames(std::span<const Choice> choices) {
  std::string names;
  std::string codes;
  for (const Choice& c : choices) {
    // A choice whose text equals its name is a code and goes to the second list. The null test
    // comes first because choices such as "left" carry no text.
    std::string& to = c.text && c.name == c.text ? codes : names;
    to += (to.empty() ? "" : ", ") + std::string(c.name);
  }
  return codes.empty() ? names : names + ", or a code: " + codes;
}

class Maker {
 public:
  Maker(const LabelFile& file, const Values& values) : file_(file), values_(values) {}

  // Each step, or the first problem found.
  std::optional<Problem> Make(Label* out) {
    const Json& root = file_.json.root;
    if (!root.is_object()) return Problem{"", "", "a label file holds one JSON object"};
    for (const auto& [name, value] : root.items()) {
      // The print step's own members ("sets" and "copies") also stand at the top level, so a name
      // is known if either list has it.
      const bool known =
          std::find(std::begin(kTopLevel), std::end(kTopLevel), name) != std::end(kTopLevel);
      if (!known && !Has(PrintStep(), name))
        return Problem{"/" + PointerStep(name), "", "unknown member " + Quoted(name)};
    }
    // Without "label" the walk goes on with an empty object, because a step marked `always` must
    // still make its call. The contains test is needed too: reading an absent key of a const
    // object is undefined in this JSON library.
    static const Json kNone = Json::object();
    const Json& label = root.contains("label") ? root["label"] : kNone;
    if (!label.is_object()) return Problem{"/label", "label", "must be an object of members"};
    for (const auto& [name, value] : label.items()) {
      bool known = false;
      // The members of all setup steps share one flat object, so a name is accepted if any step
      // has it.
      for (const Part& step : SetupSteps()) known = known || Has(step, name);
      if (!known)
        return Problem{"/label/" + PointerStep(name), "label", "unknown member " + Quoted(name)};
    }
    // Calls follow the order of the table, not of the file. A step not marked `always` is left out
    // when none of its members is given: {"width": 812} makes the clear and the width call only.
    for (const Part& step : SetupSteps())
      if (auto p = Step(step, label, "/label", "label", !step.always, out)) return p;

    // "fields" must be there but may be empty; the label then has only setup and print calls.
    if (!root.contains("fields")) return Problem{"", "", "missing required member \"fields\""};
    const Json& fields = root["fields"];
    if (!fields.is_array()) return Problem{"/fields", "fields", "must be an array of fields"};
    for (std::size_t i = 0; i < fields.size(); ++i)
      if (auto p = Field(fields[i], i, out)) return p;
    // The print call is made even when neither member is given, and comes last. Its empty `where`
    // leaves the part out of messages.
    return Step(PrintStep(), root, "", "", false, out);
  }

 private:
  static bool Has(const Part& part, std::string_view name) {
    for (const Member& m : part.members)
      if (m.name == name) return true;
    return false;
  }

  std::optional<Problem> Field(const Json& field, std::size_t index, Label* out) {
    const std::string pointer = "/fields/" + std::to_string(index);
    const std::string where = "fields[" + std::to_string(index) + "]";
    // Exactly one member, so that begin() below is valid and is the kind.
    if (!field.is_object() || field.size() != 1)
      return Problem{pointer, where,
                     "a field is an object of one member, its kind (" + Names(FieldKinds()) + ")"};
    const std::string& kind = field.begin().key();
    const Json& members = field.begin().value();
    const Part* part = nullptr;
    for (const Part& p : FieldKinds())
      if (p.name == kind) part = &p;
    const std::string at = pointer + "/" + PointerStep(kind);
    if (!part)
      return Problem{at, where,
                     "unknown field kind " + Quoted(kind) + " (" + Names(FieldKinds()) + ")"};
    const std::string named = where + "." + kind;
    if (!members.is_object()) return Problem{at, named, "must be an object of members"};
    // Step looks only for the members it knows, so a misspelt optional one has to be caught here;
    // otherwise "rotatoin" would quietly leave rotation at its fallback 0.
    for (const auto& [name, value] : members.items())
      if (!Has(*part, name))
        return Problem{at + "/" + PointerStep(name), named, "unknown member " + Quoted(name)};
    return Step(*part, members, at, named, false, out);
  }

  // One call of `part` with its members from `in` (the object at `pointer`);
  // `whenGiven`: only when one of them is given.
  std::optional<Problem> Step(const Part& part, const Json& in, const std::string& pointer,
                              const std::string& where, bool whenGiven, Label* out) {
    // One member is enough to make the call, and then the required ones must be there too: "gap"
    // alone fails for want of "height".
    if (whenGiven) {
      bool given = false;
      for (const Member& m : part.members) given = given || in.contains(m.name);
      if (!given) return std::nullopt;
    }
    std::vector<Arg> args;
    // Values are pushed in the order of part.members, because Args::At pairs the two lists by
    // index.
    for (const Member& m : part.members) {
      const std::string at = pointer + "/" + PointerStep(m.name);
      const std::string name(m.name);
      // A member without a fallback is required. A fallback is JSON text and passes through
      // Convert like a given value: "3" parses to a number, "\"left\"" to a string.
      if (!in.contains(name) && !m.fallback)
        return Problem{pointer, where, "missing required member " + Quoted(m.name)};
      const Json value = in.contains(name) ? in[name] : Json::parse(m.fallback);
      Arg arg;
      bool filled = false;
      std::string what = Convert(m, value, &arg, &filled);
      if (!what.empty()) {
        // The CSV line is added only when the value held a placeholder, since only then can the
        // row be the cause.
        if (filled && !values_.rows.empty())
          what += " (" + values_.rows + ":" + std::to_string(values_.rowLine) + ")";
        return Problem{at, where, "member " + Quoted(m.name) + ": " + what};
      }
      args.push_back(std::move(arg));
    }
    // The call keeps a pointer to its part, which stays valid because the parts come from the
    // static tables in label_kinds.cpp.
    out->push_back({&part, Args(part.members, std::move(args)), where, file_.json.LineOf(pointer)});
    return std::nullopt;
  }

  // The text with each {{NAME}} replaced by its value; "" or what is wrong.
  std::string Fill(std::string_view text, std::string* out, bool* filled) const {
    // Each round copies the text before a placeholder and then its value, and goes on behind the
    // "}}". With serial=42, "SN {{ serial }}" becomes "SN 42". Values are not searched again, so a
    // "{{" inside one stays as it is. `out` is appended to and must start empty.
    for (;;) {
      const auto open = text.find("{{");
      if (open == std::string_view::npos) break;
      *filled = true;
      const auto close = text.find("}}", open + 2);
      if (close == std::string_view::npos) return "a {{ without its }}";
      std::string_view name = text.substr(open + 2, close - open - 2);
      while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
      while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
      // A brace within the name is refused: in "{{{a}}" the name would be "{a".
      if (name.empty() || name.find_first_of("{}") != std::string_view::npos)
        return "{{" + std::string(text.substr(open + 2, close - open - 2)) +
               "}} is no placeholder (a name between {{ and }})";
      const auto value = values_.byName.find(std::string(name));
      if (value == values_.byName.end()) {
        const std::string n(name);
        return "no value for {{" + n + "}}: " +
               (values_.rows.empty() ? "give --var " + n + "=VALUE"
                                     : values_.rows + " has no column " + Quoted(n) +
                                           " and no --var " + n + "=VALUE is given");
      }
      *out += text.substr(0, open);
      *out += value->second;
      text.remove_prefix(close + 2);
    }
    *out += text;
    return "";
  }

  // The member's value as its builder takes it; "" or what is wrong.
  std::string Convert(const Member& m, const Json& value, Arg* arg, bool* filled) const {
    // A string's placeholders are filled where the member takes a string.
    std::string text;
    // Does nothing for a value that is no string, and `text` then stays empty.
    const auto fill = [&] {
      return value.is_string() ? Fill(value.get<std::string>(), &text, filled) : std::string();
    };
    switch (m.type) {
      case MemberType::kInteger: {
        if (!value.is_number_integer()) return "must be a whole number";
        // Numbers from 2^63 up fit only the unsigned type and would turn negative in the
        // conversion below, so they are refused first.
        if (value.is_number_unsigned() && value.get<unsigned long long>() > LLONG_MAX)
          return "is out of range";
        const auto n = value.get<long long>();
        // An upper bound of INT_MAX is not worth naming: narrow 0 gives "0 is out of range (at
        // least 1)", rotation 4 gives "4 is out of range (0 to 3)".
        if (n < m.lo || n > m.hi)
          return std::to_string(n) + " is out of range (" +
                 (m.hi == INT_MAX ? "at least " + std::to_string(m.lo)
                                  : std::to_string(m.lo) + " to " + std::to_string(m.hi)) +
                 ")";
        arg->number = n;
        return "";
      }
      case MemberType::kBoolean:
        if (!value.is_boolean()) return "must be true or false";
        arg->number = value.get<bool>() ? 1 : 0;
        return "";
      case MemberType::kText:
      case MemberType::kPath:
        if (!value.is_string()) return "must be a string";
        if (std::string what = fill(); !what.empty()) return what;
        // These checks see the filled text, so a line break or excess length brought in by a
        // placeholder's value is caught as well.
        if (text.find_first_of("\r\n") != std::string::npos) return "holds a line break";
        // The length counts bytes, not characters: an "é" in UTF-8 takes two. Paths have no limit
        // in the tables and are left out.
        if (static_cast<long long>(text.size()) > m.hi && m.type == MemberType::kText)
          return std::to_string(text.size()) + " bytes, at most " + std::to_string(m.hi);
        if (m.type == MemberType::kPath) return Path(text, arg);
        arg->text = std::move(text);
        return "";
      case MemberType::kChoice: {
        // A bare number is matched by its digits, so 3 finds the same choice as "3".
        if (value.is_number_integer()) {
          text = value.dump();
        } else if (!value.is_string()) {
          return "must be a name (" + ChoiceNames(m.choices) + ")";
        } else if (std::string what = fill(); !what.empty()) {
          return what;
        }
        for (const Choice& c : m.choices) {
          if (c.name != text) continue;
          // Choices with a text hand that to the builder; the others hand over `number`, such as
          // 'L'.
          arg->number = c.number;
          if (c.text) arg->text = c.text;
          return "";
        }
        return Quoted(text) + " is not one of " + ChoiceNames(m.choices);
      }
      case MemberType::kFont:
        if (std::string what = fill(); !what.empty()) return what;
        // A font number has to be a JSON number. The string "3" is refused, also when a
        // placeholder brings it, so a placeholder can only give a letter. Letters are stored as
        // their character code, 'A' as 65.
        if (value.is_number_integer() && value.get<long long>() >= 1 &&
            value.get<long long>() <= 5) {
          arg->number = value.get<long long>();
          return "";
        }
        if (value.is_string() && text.size() == 1 &&
            ((text[0] >= 'A' && text[0] <= 'Z') || text[0] == 'a')) {
          arg->number = static_cast<unsigned char>(text[0]);
          return "";
        }
        return "a font is 1 to 5 or a letter A to Z or a";
    }
    return "";
  }

  // A file beside the label file (or the path as given when absolute),
  // passed on as an absolute path: the label builds the same from anywhere.
  std::string Path(const std::string& text, Arg* arg) const {
    if (text.empty()) return "an empty path";
    std::error_code ec;
    // The / operator drops the folder when `text` is absolute. For labels/a.json, "logo.pcx"
    // becomes the current folder plus labels/logo.pcx.
    const fs::path path = fs::absolute(fs::path(file_.path).parent_path() / text, ec);
    if (ec) return text + ": " + ec.message();
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file passes.
    if (::stat(path.c_str(), &st) != 0) return text + ": " + std::strerror(errno);
    if (!S_ISREG(st.st_mode)) return text + ": not a regular file";
    arg->text = path.string();
    return "";
  }

  // References, not copies: both must outlive the Maker, which lives for one MakeLabel call.
  const LabelFile& file_;
  const Values& values_;
};

}  // namespace

bool ReadLabelFile(const std::string& path, const std::string& text, LabelFile* out,
                   std::string* error) {
  // The path is more than a name for messages: Path looks for image files in its folder.
  out->path = path;
  std::string what;
  if (ParseJsonWithLines(text, &out->json, &what)) return true;
  *error = path + ":" + what;
  return false;
}

bool MakeLabel(const LabelFile& file, const Values& values, Label* out, std::string* error) {
  // After a failure `out` may hold the calls made up to the problem, so only the return value
  // tells whether the label is whole.
  out->clear();
  Maker maker(file, values);
  const std::optional<Problem> p = maker.Make(out);
  if (!p) return true;
  *error = file.path + ":" + std::to_string(file.json.LineOf(p->pointer)) + ": " +
           (p->where.empty() ? "" : p->where + ": ") + p->what;
  return false;
}

}  // namespace zvx::tool
