#include "json_lines.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <vector>

namespace zvx::tool {

namespace {

using Json = nlohmann::ordered_json;

// "/fields/2/text" as "fields[2].text": a step of digits is an index.
std::string PartName(const std::string& pointer) {
  std::string name;
  for (std::size_t at = 1; at < pointer.size() + 1 && !pointer.empty();) {
    const auto end = std::min(pointer.find('/', at), pointer.size());
    const std::string step = pointer.substr(at, end - at);
    const bool index = !step.empty() && step.find_first_not_of("0123456789") == std::string::npos;
    name += index ? "[" + step + "]" : (name.empty() ? "" : ".") + step;
    at = end + 1;
  }
  return name;
}

// A character iterator that leaves, in `*read`, where the parser has read
// to: at each event the bytes of the token just read (and, after a number,
// the one byte it looked ahead at) lie before it.
class CountingIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  CountingIterator(const char* at, const char** read) : at_(at), read_(read) {}
  reference operator*() const { return *at_; }
  CountingIterator& operator++() {
    *read_ = ++at_;
    return *this;
  }
  CountingIterator operator++(int) {
    CountingIterator before = *this;
    ++*this;
    return before;
  }
  bool operator==(const CountingIterator& other) const { return at_ == other.at_; }

 private:
  const char* at_;
  const char** read_;
};

// Builds the document, noting the line of each member's name and each array
// element as the parser meets them.
class Reader : public nlohmann::json_sax<Json> {
 public:
  Reader(std::string_view text, const char** read, JsonWithLines* out)
      : begin_(text.data()), read_(read), out_(out) {
    for (std::size_t i = 0; i < text.size(); ++i)
      if (text[i] == '\n') lineEnds_.push_back(i);
  }

  bool null() override { return Add(nullptr) != nullptr; }
  bool boolean(bool v) override { return Add(v) != nullptr; }
  bool number_integer(number_integer_t v) override { return Add(v) != nullptr; }
  bool number_unsigned(number_unsigned_t v) override { return Add(v) != nullptr; }
  bool number_float(number_float_t v, const string_t&) override { return Add(v) != nullptr; }
  bool string(string_t& v) override { return Add(v) != nullptr; }
  bool binary(binary_t& v) override { return Add(Json::binary(v)) != nullptr; }
  bool start_object(std::size_t) override { return Open(Json::object()); }
  bool start_array(std::size_t) override { return Open(Json::array()); }
  bool end_object() override { return Close(); }
  bool end_array() override { return Close(); }

  bool key(string_t& name) override {
    if (open_.back().value->contains(name)) {
      const std::string where = PartName(open_.back().pointer);
      error_ = std::to_string(Line()) + ": " + (where.empty() ? "" : where + ": ") + "member \"" +
               name + "\" given twice";
      return false;
    }
    key_ = name;
    out_->lines[open_.back().pointer + "/" + PointerStep(name)] = Line();
    return true;
  }

  bool parse_error(std::size_t position, const std::string&,
                   const nlohmann::detail::exception& e) override {
    // The library's text after its own "... at line L, column C: ".
    std::string what = e.what();
    if (const auto at = what.find("column "); at != std::string::npos)
      if (const auto colon = what.find(": ", at); colon != std::string::npos)
        what = what.substr(colon + 2);
    error_ = std::to_string(LineAt(position == 0 ? 0 : position - 1)) + ": not valid JSON: " + what;
    return false;
  }

  const std::string& Error() const { return error_; }

 private:
  struct OpenValue {
    Json* value;
    std::string pointer;
  };

  int LineAt(std::size_t offset) const {
    return static_cast<int>(std::lower_bound(lineEnds_.begin(), lineEnds_.end(), offset) -
                            lineEnds_.begin()) +
           1;
  }
  // The line of the last byte read: the token's own last byte (or the one
  // after a number, still on its line).
  int Line() const {
    const auto read = static_cast<std::size_t>(*read_ - begin_);
    return LineAt(read == 0 ? 0 : read - 1);
  }

  // Puts `v` where the parser stands; the pointer of the new value in `pointer`.
  Json* Add(Json v, std::string* pointer = nullptr) {
    std::string at;
    Json* put = nullptr;
    if (open_.empty()) {
      out_->root = std::move(v);
      put = &out_->root;
    } else if (Json& in = *open_.back().value; in.is_object()) {
      at = open_.back().pointer + "/" + PointerStep(key_);
      put = &(in[key_] = std::move(v));
    } else {
      at = open_.back().pointer + "/" + std::to_string(in.size());
      out_->lines[at] = Line();
      in.push_back(std::move(v));
      put = &in.back();
    }
    if (pointer) *pointer = std::move(at);
    return put;
  }
  bool Open(Json v) {
    std::string pointer;
    Json* put = Add(std::move(v), &pointer);
    open_.push_back({put, std::move(pointer)});
    return true;
  }
  bool Close() {
    open_.pop_back();
    return true;
  }

  const char* begin_;
  const char** read_;
  JsonWithLines* out_;
  std::vector<std::size_t> lineEnds_;
  std::vector<OpenValue> open_;
  std::string key_;
  std::string error_;
};

}  // namespace

int JsonWithLines::LineOf(std::string pointer) const {
  for (;;) {
    if (const auto it = lines.find(pointer); it != lines.end()) return it->second;
    const auto slash = pointer.rfind('/');
    if (slash == std::string::npos) return 1;
    pointer.resize(slash);
  }
}

std::string PointerStep(std::string_view name) {
  std::string step;
  for (const char c : name) {
    if (c == '~') {
      step += "~0";
    } else if (c == '/') {
      step += "~1";
    } else {
      step += c;
    }
  }
  return step;
}

bool ParseJsonWithLines(std::string_view text, JsonWithLines* out, std::string* error) {
  const char* read = text.data();
  Reader reader(text, &read, out);
  const CountingIterator first(text.data(), &read);
  const CountingIterator last(text.data() + text.size(), &read);
  if (Json::sax_parse(first, last, &reader)) return true;
  *error = reader.Error();
  return false;
}

}  // namespace zvx::tool
