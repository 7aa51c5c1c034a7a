/*
 * Turns a finished Report into text for people or JSON for programs, reading it without changing
 * it. Both forms write the labels first, then walk one table of note lists, so they agree on which
 * lists exist and in what order. Strings that may carry stream bytes pass through an escaper for
 * their form, which keeps the output pure ASCII and keeps a line break in a note from splitting
 * its line.
 */
#include "preview/report.h"

#include <cstdio>

namespace zvx::preview {

namespace {

struct Section {
  const char* title;  // text heading
  const char* key;    // JSON member
  // A pointer to member, so one loop can pick each list out of whichever report it is given.
  const std::vector<Note> Report::*notes;
};

// The order here is the order of output; an entry added here appears in both forms.
constexpr Section kSections[] = {
    {"warnings", "warnings", &Report::warnings},
    {"approximations", "approximations", &Report::approximations},
    {"no effect on the picture", "noEffect", &Report::noEffect},
    {"listings", "listings", &Report::listings},
};

std::string JsonString(const std::string& s) {
  std::string out = "\"";
  // Read as unsigned: where char is signed, bytes from 0x80 up would be negative and print as more
  // than four hex digits.
  for (const unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7F) {
      // Stream bytes are not necessarily UTF-8: anything outside ASCII is escaped.
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// Control bytes and non-ASCII shown as \xNN in the text report.
std::string Printable(const std::string& s) {
  std::string out;
  for (const unsigned char c : s) {
    if (c < 0x20 || c >= 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace

std::string FormatText(const Report& report) {
  std::string out = "labels: " + std::to_string(report.labels.size()) + "\n";
  for (const LabelInfo& l : report.labels) {
    out += "  label " + std::to_string(l.index) + ": " + std::to_string(l.width) + " x " +
           std::to_string(l.height) + " dots, " + std::to_string(l.copies) +
           (l.copies == 1 ? " copy" : " copies");
    if (!l.file.empty()) out += " -> " + Printable(l.file);
    out += "\n";
  }
  if (report.labelsNotDrawn > 0)
    out += "  " + std::to_string(report.labelsNotDrawn) + " more label sets not drawn\n";
  for (const Section& s : kSections) {
    const std::vector<Note>& notes = report.*s.notes;
    // Empty lists get no heading here, while the JSON keeps their keys with an empty array.
    if (notes.empty()) continue;
    out += std::string(s.title) + ":\n";
    for (const Note& n : notes)
      out += "  line " + std::to_string(n.line) + ": " + Printable(n.text) + "\n";
  }
  return out;
}

std::string FormatJson(const Report& report) {
  std::string out = "{\n  \"labels\": [";
  for (std::size_t i = 0; i < report.labels.size(); ++i) {
    const LabelInfo& l = report.labels[i];
    out += i ? ",\n    " : "\n    ";
    out += "{\"index\": " + std::to_string(l.index) + ", \"copies\": " + std::to_string(l.copies) +
           ", \"width\": " + std::to_string(l.width) + ", \"height\": " + std::to_string(l.height);
    if (!l.file.empty()) out += ", \"file\": " + JsonString(l.file);
    out += "}";
  }
  out += report.labels.empty() ? "],\n" : "\n  ],\n";
  out += "  \"labelsNotDrawn\": " + std::to_string(report.labelsNotDrawn);
  // Written only when true, so a reader must take a missing member as false.
  if (report.notALabelStream) out += ",\n  \"notALabelStream\": true";
  for (const Section& s : kSections) {
    const std::vector<Note>& notes = report.*s.notes;
    out += ",\n  \"" + std::string(s.key) + "\": [";
    for (std::size_t i = 0; i < notes.size(); ++i) {
      out += i ? ",\n    " : "\n    ";
      out += "{\"line\": " + std::to_string(notes[i].line) +
             ", \"text\": " + JsonString(notes[i].text) + "}";
    }
    out += notes.empty() ? "]" : "\n  ]";
  }
  return out + "\n}\n";
}

std::string JsonText(const std::string& text) { return JsonString(text); }
std::string PrintableText(const std::string& text) { return Printable(text); }

}  // namespace zvx::preview
