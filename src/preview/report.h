// What a render found: the label sets it drew, and per line of the stream
// what it skipped, approximated or took without effect on the picture.
#pragma once

#include <string>
#include <vector>

namespace zvx::preview {

struct LabelInfo {
  int index = 0;   // 1-based, in print order
  int copies = 1;  // identical copies the printer makes of this set
  int width = 0;   // dots
  int height = 0;
  std::string file;  // filled in by whoever stores the image
};

struct Note {
  int line = 0;  // 1-based line of the stream where the command starts
  std::string text;
};

struct Report {
  std::vector<LabelInfo> labels;
  long long labelsNotDrawn = 0;      // sets beyond the drawing limit
  std::vector<Note> warnings;        // skipped or partly drawn commands
  std::vector<Note> approximations;  // drawn, but not exactly as printed
  std::vector<Note> noEffect;        // taken, nothing to draw
  std::vector<Note> listings;        // what GI and FI would list
  // Past a bound of lines that are no command before any label is printed,
  // the stream is taken for something else and the rest is not read.
  bool notALabelStream = false;
};

std::string FormatText(const Report& report);
std::string FormatJson(const Report& report);

// A text as a JSON string, quotes included, and as the text report shows it.
std::string JsonText(const std::string& text);
std::string PrintableText(const std::string& text);

}  // namespace zvx::preview
