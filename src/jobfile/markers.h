// The markers of stored job files and their classifier.
#pragma once

namespace zvx::jobfile {

inline constexpr int kMarkerBeginData = 1;  // "#BD#"
inline constexpr int kMarkerCopies = 8;     // "#CP#"

// The number of the marker equal to `text` (a NUL-terminated text), or 0.
int ClassifyMarker(const char* text);

}  // namespace zvx::jobfile
