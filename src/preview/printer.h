// The model printer of a render or a session: runs the commands of a stream
// against its state, keeps the image buffer as a list of fields, and draws
// the buffer at each print (printer.cpp).
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "preview/budget.h"
#include "preview/buffer_fields.h"
#include "preview/commands.h"
#include "preview/notes.h"
#include "preview/preview.h"
#include "preview/printer_state.h"
#include "preview/resident_font.h"
#include "preview/stream.h"

namespace zvx::preview {

// Where the lines after "?" come from: the stream, or a recalled form.
using LineSource = std::function<bool(Item&)>;

class Printer {
 public:
  // The label without a size command: 832 x 1218 dots at 203 dpi (4 x 6
  // inches), the same in inches at another resolution.
  static constexpr int kDefaultDpi = 203;
  static constexpr int kDefaultWidth = 832;
  static constexpr int kDefaultLength = 1218;
  static constexpr long long kMaxRecalledCommands = 100000;    // run from recalled forms
  static constexpr long long kMaxRecalledBytes = 256LL << 20;  // their lines and raw bytes
  static constexpr std::size_t kMaxFields = 100000;            // in the image buffer

  // A session's printer (`session`) keeps its bounds per command and per
  // label set, and takes a run of lines that are no command for noise.
  Printer(const LabelSink& sink, const Options& options, bool session = false)
      : sink_(sink),
        options_(options),
        budget_(options.maxDots, options.maxKeptMasks),
        session_(session) {
    if (SupportedDpi(options.dpi)) {
      dpi_ = options.dpi;
    } else {
      notes_.Warn(0, "the resolution is 203, 300 or 600 dpi, not " + std::to_string(options.dpi) +
                         ": drawn at 203 dpi");
    }
    width_ = InDots(kDefaultWidth);
    length_ = InDots(kDefaultLength);
  }

  void Execute(const Item& item, const LineSource& lines, int depth);
  // The stream is over; `cutLine` is where it was cut short (0 when it was not).
  void Finish(int cutLine);
  Report report;

  // For a session, before each command of its stream: the bounds of one
  // command start again, and the label sets the last one printed (in
  // `report`) are forgotten.
  void BeginCommand();
  // The lines after `item` that running it takes (the values after "?").
  std::size_t LinesWanted(const Item& item) const;
  Notes& Noted() { return notes_; }
  const Notes& Noted() const { return notes_; }

 private:
  void Skip(const Item& item, const std::string& why) { notes_.Skip(item.line, why); }
  void Unknown(const Item& item, int depth);
  // `dots` at 203 dpi, in this printer's dots.
  int InDots(int dots) const {
    return static_cast<int>((static_cast<long long>(dots) * dpi_ + kDefaultDpi / 2) / kDefaultDpi);
  }
  // The buffer holds a bounded number of fields and bytes of their data.
  void Add(int line, std::optional<Field> field);
  void DeleteForms(const std::string& name);
  void ClearBuffer() {
    elements_.clear();
    bufferBytes_ = 0;
    budget_.ReleaseAll();
    bufferFull_ = false;
    state_.variables.clear();
    state_.counters.clear();
  }

  void Store(const Item& item, std::string_view args);
  std::optional<Field> Placed(std::optional<Field> field) const;
  void Define(const Item& item, std::string_view args, bool counter);
  void Values(const Item& item, const LineSource& lines);
  void Recall(const Item& item, std::string_view args, int depth);
  void Print(const Item& item, std::string_view args);
  bool DrawLabel(int copies);
  void Record(const Item& item, Kind kind);

  const LabelSink& sink_;
  const Options& options_;
  Notes notes_{report};
  Budget budget_;
  Glyphs glyphs_;

  long long graphicDots_ = 0;  // held by the stored and placed graphics, which outlive it
  PrinterState state_;
  std::vector<Element> elements_;  // the image buffer
  bool bufferFull_ = false;
  std::size_t bufferBytes_ = 0;  // of the fields' data
  bool labelsFull_ = false;
  bool session_ = false;
  int unknownLines_ = 0;
  bool unknownQuiet_ = false;           // a session's lines that are no command, past the bound
  std::vector<std::string> recalling_;  // the forms being recalled, outermost first
  long long recalledLeft_ = kMaxRecalledCommands;
  long long recalledBytesLeft_ = kMaxRecalledBytes;
  long long formCommands_ = 0;   // held by the stored forms
  long long formBytes_ = 0;      // their commands' bytes
  long long formBytesRoom_ = 0;  // bytes the form being stored may take
  long long formItemBytes_ = 0;  // and has taken
  bool recording_ = false;
  bool formTooLong_ = false;
  long long formRoom_ = 0;  // commands the form being stored may take, itself counted
  std::string formName_;
  std::vector<Item> formItems_;
  int formLine_ = 0;
  int dpi_ = kDefaultDpi;
  int width_ = 0;
  int length_ = 0;
  bool widthSet_ = false;
  bool lengthSet_ = false;
  int originX_ = 0;
  int originY_ = 0;
  bool bottomFirst_ = false;
};

}  // namespace zvx::preview
