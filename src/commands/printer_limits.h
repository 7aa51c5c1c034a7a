// The limits of the printer's command language: the builders refuse what
// passes them, the preview (a model of the printer) holds to them, and the
// bindings refuse too long a text before the call (bindings/generate.py reads
// the values from here). Includes nothing of the library, so that the preview,
// which never links the core, shares it.
#pragma once

#include <cstddef>

namespace zvx::commands {

// A quoted text field: a text, a barcode's data, a variable's or a counter's
// prompt.
inline constexpr std::size_t kMaxQuotedText = 100;
// The name of a stored form or graphic.
inline constexpr std::size_t kMaxStoredName = 16;
// The data of a PDF417 symbol.
inline constexpr std::size_t kMaxPdf417Data = 2710;
// The horizontal and vertical multipliers of a text field: 1 to this.
inline constexpr int kMaxMultiplier = 24;

}  // namespace zvx::commands
