/*
 * Maps a job-file marker to its number by comparing the text with each table entry in turn; the
 * first equal entry wins, and 0, which no entry uses, means no match.
 */
#include "jobfile/markers.h"

#include <cstring>

namespace zvx::jobfile {

namespace {

struct Marker {
  int number;
  const char* text;
};

// In the order they are tried.
constexpr Marker kMarkers[] = {
    {1, "#BD#"},  {2, "#ED#"},  {3, "#BP#"},  {4, "#EP#"},  {5, "#YR#"},  {6, "#XA#"},
    {7, "qp"},    {8, "#CP#"},  {9, "#TG#"},  {10, "#TB#"}, {11, "#TC#"}, {12, "#DG#"},
    {13, "#DB#"}, {14, "#DC#"}, {15, "#CO#"}, {16, "ql"},   {100, "\t "},
};

}  // namespace

int ClassifyMarker(const char* text) {
  for (const Marker& m : kMarkers) {
    // The whole text must match: "#CP#" gives 8, "#CP#1" gives 0.
    if (std::strcmp(text, m.text) == 0) return m.number;
  }
  return 0;
}

}  // namespace zvx::jobfile
