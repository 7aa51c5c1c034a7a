// A JSON document read with the line each value stands on, so that messages
// about its members can name the line.
#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace zvx::tool {

struct JsonWithLines {
  // Not noexcept: making the document may run out of memory.
  JsonWithLines() noexcept(false) = default;
  nlohmann::ordered_json root;  // members in the order the file gives them
  // The line (from 1) of each member's name and each array element's value,
  // by JSON pointer ("/fields/2/barcode/x").
  std::map<std::string, int> lines;

  // The line of `pointer`, else of the nearest value holding it; 1 for none.
  int LineOf(std::string pointer) const;
};

// Parses `text`. On failure `error` is "LINE: what is wrong", for invalid
// JSON and for a member named twice in one object.
bool ParseJsonWithLines(std::string_view text, JsonWithLines* out, std::string* error);

// `name` as one step of a JSON pointer ("~" and "/" escaped).
std::string PointerStep(std::string_view name);

}  // namespace zvx::tool
