// The three commands that store and place a graphic, taken apart from the
// bytes sent: GK"name", GM"name"length followed by that many bytes, and
// GGx,y,"name".
#pragma once

#include <optional>
#include <string>

namespace zvx::test {

struct StoredGraphic {
  std::string deleted;     // the name of GK
  std::string downloaded;  // the name of GM
  std::string file;        // the bytes GM announced and carried
  bool placed = false;
  int x = 0;
  int y = 0;
  std::string placedName;
};

// Nullopt (and `error` says why) unless `sent` is exactly GK, GM with its
// bytes, and optionally GG.
std::optional<StoredGraphic> ParseStoredGraphic(const std::string& sent,
                                                std::string* error = nullptr);

}  // namespace zvx::test
