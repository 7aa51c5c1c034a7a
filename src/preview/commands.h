// The printer's command words: which command a line holds.
#pragma once

#include <string>
#include <string_view>

namespace zvx::preview {

enum class Kind {
  kUnknown,
  kBanner,         // a line of the library's identification banner
  kNoEffect,       // settings and requests that change nothing on the picture
  kClear,          // N
  kWidth,          // q
  kLength,         // Q
  kOrigin,         // R
  kDirection,      // ZT, ZB
  kPrint,          // W, WA
  kText,           // T
  kBarcode,        // B
  kPdf417,         // b
  kLineXor,        // LE
  kLineBlack,      // LO
  kLineWhite,      // LW
  kDiagonal,       // LS
  kBox,            // X
  kBitmap,         // GW
  kGraphicStore,   // GM
  kGraphicPlace,   // GG
  kGraphicDelete,  // GK
  kGraphicList,    // GI
  kFormStart,      // FS
  kFormEnd,        // FE
  kFormRecall,     // FR
  kFormDelete,     // FK
  kFormList,       // FI
  kData,           // ?
  kVariable,       // V
  kCounter,        // C
  kJobMarker,      // #BD#, #CP#, #ED#: a stored job's markers
};

struct Command {
  Kind kind = Kind::kUnknown;
  std::string_view word;  // the command word as written
  std::string_view args;  // what follows it on the line
  const char* what = "";  // for commands without effect: what they set or ask
};

// The command on `line` (without its line end).
Command Classify(std::string_view line);

// What a stored job's marker line says ("#BD#", "#BD##CP#N", "#CP#N",
// "#ED#"): that the job begins or ends, or the times it is printed (N).
// Empty when the line is no marker.
std::string StoredJobMarker(const Command& c);

}  // namespace zvx::preview
