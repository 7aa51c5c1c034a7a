// The model printer: runs the commands of a stream against its state, keeps
// the image buffer as a list of fields, and draws the buffer at each print.
#include "preview/printer.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "preview/budget.h"
#include "preview/buffer_fields.h"
#include "preview/commands.h"
#include "preview/draw_fields.h"
#include "preview/fields.h"
#include "preview/notes.h"
#include "preview/pcx.h"
#include "preview/preview.h"
#include "preview/printer_state.h"
#include "preview/stream.h"

namespace zvx::preview {

namespace {

constexpr int kMaxWidth = 4096;
constexpr int kMaxLength = 8192;
constexpr int kMaxSets = 65535;                    // label sets or copies of one print command
constexpr int kMaxFormDepth = 8;                   // forms recalled from forms
constexpr long long kMaxFormCommands = 100000;     // stored in all forms, a form counting one
constexpr long long kMaxGraphicDots = 64LL << 20;  // stored in all graphics
// Lines that are no command, before any label is printed, that make the
// stream no label stream: no job written for the printer comes near it.
constexpr int kMaxUnknownLines = 1000;

bool Justification(std::string_view f, char* out) {
  if (f.size() != 1 || std::string_view("LRCN").find(f[0]) == std::string_view::npos) return false;
  *out = f[0];
  return true;
}

// A stored name written as "name".
bool Name(std::string_view args, std::string* name) { return ParseQuoted(args, name); }

// GK and FK: one stored name, or "*" for all; `held` loses what `size`
// says each of them held.
template <class Store, class Size>
void Delete(Store& store, const std::string& name, long long& held, Size size) {
  const auto drop = [&](auto it) {
    held -= size(it->second);
    return store.erase(it);
  };
  if (name != "*") {
    if (const auto it = store.find(name); it != store.end()) drop(it);
    return;
  }
  for (auto it = store.begin(); it != store.end();) it = drop(it);
}
long long FormSize(const std::shared_ptr<const std::vector<Item>>& form) {
  return static_cast<long long>(form->size()) + 1;
}
long long ItemBytes(const Item& item) {
  return static_cast<long long>(item.text.size()) + static_cast<long long>(item.payload.size());
}
long long FormBytes(const std::shared_ptr<const std::vector<Item>>& form) {
  long long bytes = 0;
  for (const Item& item : *form) bytes += ItemBytes(item);
  return bytes;
}
long long GraphicSize(const Image& graphic) { return static_cast<long long>(graphic.ink.size()); }

// A graphic whose dots count in `held` for as long as the store or a
// placement holds it.
class HeldGraphic {
 public:
  HeldGraphic(Image image, long long& held) : image_(std::move(image)), held_(held) {
    held_ += GraphicSize(image_);
  }
  ~HeldGraphic() { held_ -= GraphicSize(image_); }
  HeldGraphic(const HeldGraphic&) = delete;
  HeldGraphic& operator=(const HeldGraphic&) = delete;
  static std::shared_ptr<const Image> Make(Image image, long long& held) {
    const auto owner = std::make_shared<const HeldGraphic>(std::move(image), held);
    return {owner, &owner->image_};
  }

 private:
  Image image_;
  long long& held_;
};

// GI and FI: the stored names, as the printer would list them.
template <class Store>
std::string List(std::string heading, const Store& store) {
  for (const auto& [name, stored] : store) heading += " \"" + name + "\"";
  return heading;
}

// A command as the report shows it: its first 40 characters.
std::string Shown(const std::string& text) {
  return text.size() > 40 ? text.substr(0, 40) + "..." : text;
}

}  // namespace

void Printer::Add(int line, std::optional<Field> field) {
  if (!field) return;
  const std::size_t bytes = FieldBytes(*field);
  if (elements_.size() >= kMaxFields || bytes > options_.maxInput - bufferBytes_) {
    if (!bufferFull_)
      notes_.Warn(line, "the image buffer holds at most " + std::to_string(kMaxFields) +
                            " fields and " + std::to_string(options_.maxInput) +
                            " bytes of their data: this one and the next are left out until it "
                            "is cleared");
    bufferFull_ = true;
    return;
  }
  bufferBytes_ += bytes;
  elements_.push_back({line, std::move(*field), {}, {}, false, 0, {}, originX_, originY_});
}

// FK: one stored form, or "*" for all.
void Printer::DeleteForms(const std::string& name) {
  Delete(state_.forms, name, formCommands_, [this](const auto& form) {
    formBytes_ -= FormBytes(form);
    return FormSize(form);
  });
}

// A line between FS and FE: stored in the form, or the form stored at FE.
void Printer::Record(const Item& item, Kind kind) {
  if (kind == Kind::kFormStart)
    return Skip(item, "a form cannot be stored inside the form \"" + formName_ + "\"");
  // The forms' commands and their bytes in all have a bound; a form past it
  // is not stored.
  const auto size = static_cast<long long>(formItems_.size()) + 1;  // with the form itself
  if (kind != Kind::kFormEnd) {
    const long long bytes = ItemBytes(item);
    if (formTooLong_ || size + 1 > formRoom_ || bytes > formBytesRoom_ - formItemBytes_) {
      formTooLong_ = true;
      formItems_.clear();
      return;
    }
    formItems_.push_back(item);
    formItemBytes_ += bytes;
    return;
  }
  recording_ = false;
  if (formTooLong_ || size > formRoom_) {
    formTooLong_ = false;
    formItems_.clear();
    return Skip(item, "the form \"" + formName_ + "\" is not stored: forms hold at most " +
                          std::to_string(kMaxFormCommands) + " commands and " +
                          std::to_string(options_.maxInput) + " bytes in all");
  }
  DeleteForms(formName_);
  auto form = std::make_shared<const std::vector<Item>>(std::move(formItems_));
  formItems_.clear();
  formCommands_ += FormSize(form);
  formBytes_ += formItemBytes_;
  state_.forms[formName_] = std::move(form);
}

// A line that is no command; too many of them in the stream before any
// label is printed, and it is no label stream: nothing more of it is read.
// A session reads on past them, as a printer does, to the next label.
void Printer::Unknown(const Item& item, int depth) {
  if (unknownQuiet_) return;
  Skip(item, "unknown command \"" + Shown(item.text) + "\"");
  if (depth > 0 || !report.labels.empty() || report.labelsNotDrawn > 0 ||
      ++unknownLines_ < kMaxUnknownLines)
    return;
  if (session_) {
    unknownQuiet_ = true;
    return notes_.Warn(item.line, "not a label stream: " + std::to_string(kMaxUnknownLines) +
                                      " lines are no command and no label is printed; lines that"
                                      " are no command are not reported until a label is printed");
  }
  report.notALabelStream = true;
  notes_.Warn(item.line, "not a label stream: " + std::to_string(kMaxUnknownLines) +
                             " lines are no command and no label is printed; the rest is not read");
}

void Printer::BeginCommand() {
  if (!report.labels.empty() || report.labelsNotDrawn > 0) {
    unknownLines_ = 0;
    unknownQuiet_ = false;
  }
  report.labels.clear();
  report.labelsNotDrawn = 0;
  budget_.Refill();
  labelsFull_ = false;
  recalledLeft_ = kMaxRecalledCommands;
  recalledBytesLeft_ = kMaxRecalledBytes;
}

std::size_t Printer::LinesWanted(const Item& item) const {
  if (report.notALabelStream || recording_ || !item.problem.empty() ||
      Classify(item.text).kind != Kind::kData)
    return 0;
  return state_.variables.size() + state_.counters.size();
}

void Printer::Execute(const Item& item, const LineSource& lines, int depth) {
  if (report.notALabelStream) return;
  const Command c = Classify(item.text);
  if (recording_) return Record(item, c.kind);
  if (!item.problem.empty()) return Skip(item, item.problem);
  if (!item.note.empty()) notes_.Warn(item.line, item.note);
  switch (c.kind) {
    case Kind::kUnknown:
      return Unknown(item, depth);
    case Kind::kBanner:
    case Kind::kNoEffect:
      return notes_.NoEffect(item.line, Shown(item.text) + " (" + c.what + ")");
    case Kind::kJobMarker: {
      // Read by what plays a stored job, not by the printer.
      const std::string what = StoredJobMarker(c);
      if (what.empty()) return Unknown(item, depth);
      return notes_.NoEffect(item.line, Shown(item.text) + " (" + what + ")");
    }
    case Kind::kClear:
      return ClearBuffer();
    case Kind::kWidth:
    case Kind::kLength: {
      std::vector<std::string_view> f;
      SplitFields(c.args, c.kind == Kind::kWidth ? 1 : 2, f, nullptr);
      int v = 0;
      if (f.empty() || !ParseInt(f[0], &v)) return Skip(item, "expected a number of dots");
      const int limit = c.kind == Kind::kWidth ? kMaxWidth : kMaxLength;
      const int drawn = std::clamp(v, 1, limit);
      if (drawn != v)
        notes_.Approximate(item.line, "label size " + std::to_string(v) + " drawn as " +
                                          std::to_string(drawn) + " dots");
      (c.kind == Kind::kWidth ? width_ : length_) = drawn;
      (c.kind == Kind::kWidth ? widthSet_ : lengthSet_) = true;
      return;
    }
    case Kind::kOrigin: {
      // The fields added from now on are placed from it.
      std::vector<std::string_view> f;
      int x = 0;
      int y = 0;
      if (!SplitFields(c.args, 2, f, nullptr) || !ParseInts(f, {&x, &y}))
        return Skip(item, "expected R x,y");
      originX_ = x;
      originY_ = y;
      return;
    }
    case Kind::kDirection:
      bottomFirst_ = c.word == "ZB";
      return;
    case Kind::kPrint:
      return Print(item, c.args);
    case Kind::kText:
      return Add(item.line, ReadText(item, c.args, notes_));
    case Kind::kBarcode:
      return Add(item.line, ReadBarcode(item, c.args, notes_));
    case Kind::kPdf417:
      return Add(item.line, ReadPdf417(item, c.args, notes_));
    case Kind::kLineXor:
      return Add(item.line, ReadRect(item, c.args, Paint::kXor, notes_));
    case Kind::kLineBlack:
      return Add(item.line, ReadRect(item, c.args, Paint::kBlack, notes_));
    case Kind::kLineWhite:
      return Add(item.line, ReadRect(item, c.args, Paint::kWhite, notes_));
    case Kind::kDiagonal:
      return Add(item.line, ReadLine5(item, c.args, false, notes_));
    case Kind::kBox:
      return Add(item.line, ReadLine5(item, c.args, true, notes_));
    case Kind::kBitmap:
      return Add(item.line, ReadBitmap(item, c.args, notes_));
    case Kind::kGraphicStore:
      return Store(item, c.args);
    case Kind::kGraphicPlace:
      return Add(item.line, Placed(ReadPlacement(item, c.args, notes_)));
    case Kind::kGraphicDelete:
    case Kind::kFormDelete: {
      std::string name;
      if (!Name(c.args, &name)) return Skip(item, "expected " + std::string(c.word) + "\"name\"");
      if (c.kind == Kind::kFormDelete) return DeleteForms(name);
      // A graphic's dots are given back once no placement holds it either.
      if (name == "*") return state_.graphics.clear();
      state_.graphics.erase(name);
      return;
    }
    case Kind::kGraphicList:
      return notes_.Listing(item.line, List("stored graphics:", state_.graphics));
    case Kind::kFormList:
      return notes_.Listing(item.line, List("stored forms:", state_.forms));
    case Kind::kFormStart: {
      std::string name;
      if (!Name(c.args, &name)) return Skip(item, "expected FS\"name\"");
      recording_ = true;
      formName_ = name;
      formLine_ = item.line;
      formRoom_ = kMaxFormCommands - formCommands_;
      formBytesRoom_ = static_cast<long long>(options_.maxInput) - formBytes_;
      formItemBytes_ = 0;
      if (const auto old = state_.forms.find(name); old != state_.forms.end()) {
        formRoom_ += FormSize(old->second);
        formBytesRoom_ += FormBytes(old->second);
      }
      return;
    }
    case Kind::kFormEnd:
      return Skip(item, "FE without FS");
    case Kind::kFormRecall:
      return Recall(item, c.args, depth);
    case Kind::kData:
      return Values(item, lines);
    case Kind::kVariable:
      return Define(item, c.args, false);
    case Kind::kCounter:
      return Define(item, c.args, true);
  }
}

void Printer::Finish(int cutLine) {
  if (recording_)
    notes_.Warn(formLine_, "the form \"" + formName_ + "\" has no FE: it is not stored");
  if (cutLine > 0 && !report.notALabelStream)
    notes_.Warn(cutLine, "the stream is longer than " + std::to_string(options_.maxInput) +
                             " bytes: the rest is not read");
  // Notes found while a label is drawn, or at the end, belong to earlier lines.
  for (std::vector<Note>* notes :
       {&report.warnings, &report.approximations, &report.noEffect, &report.listings})
    std::stable_sort(notes->begin(), notes->end(),
                     [](const Note& a, const Note& b) { return a.line < b.line; });
}

// GM"name"n and a PCX file of n bytes.
void Printer::Store(const Item& item, std::string_view args) {
  const std::size_t close = args.rfind('"');
  std::string name;
  if (close == std::string_view::npos || !Name(args.substr(0, close + 1), &name) ||
      close + 1 == args.size())
    return Skip(item, "expected GM\"name\" and the PCX file's length");
  // The graphics stored or placed in all have a bound; a graphic stored
  // again under its name gives its room back first, unless it is placed.
  const auto old = state_.graphics.find(name);
  const long long room =
      kMaxGraphicDots - graphicDots_ +
      (old == state_.graphics.end() || old->second.use_count() > 1 ? 0 : GraphicSize(*old->second));
  // Decoding is drawing: its dots are taken first.
  if (!budget_.Take(PcxDots(item.payload)))
    return Skip(item, "graphic \"" + name + "\" not stored: the stream needs more than " +
                          std::to_string(budget_.Dots()) + " dots");
  Image image;
  std::string why;
  if (!DecodePcx(item.payload, room, &image, &why))
    return Skip(item, "graphic \"" + name + "\" not stored: " + why);
  state_.graphics.erase(name);
  state_.graphics[name] = HeldGraphic::Make(std::move(image), graphicDots_);
}

// GG: the placement takes the graphic stored under its name now.
std::optional<Field> Printer::Placed(std::optional<Field> field) const {
  if (auto* g = field ? std::get_if<GraphicField>(&*field) : nullptr) {
    if (const auto it = state_.graphics.find(g->name); it != state_.graphics.end())
      g->graphic = it->second;
  }
  return field;
}

// V n,length,justification,"prompt"; C n,length,justification,step,"prompt"
void Printer::Define(const Item& item, std::string_view args, bool counter) {
  std::vector<std::string_view> f;
  std::string_view rest;
  int n = 0;
  int length = 0;
  char justification = 0;
  const std::size_t count = counter ? 4 : 3;
  if (!SplitFields(args, count, f, &rest) || !ParseInts(f, {&n, &length}) ||
      !Justification(f[2], &justification))
    return Skip(item, counter ? "expected C n,length,L|R|C|N,step,\"prompt\""
                              : "expected V n,length,L|R|C|N,\"prompt\"");
  if (n < 0 || n > (counter ? 9 : 99) || length < 1 || length > (counter ? 40 : 99))
    return Skip(item, counter ? "counter number 0 to 9 and length 1 to 40 expected"
                              : "variable number 0 to 99 and length 1 to 99 expected");
  if (!counter) {
    state_.variables[n] = Variable{length, justification, ""};
    return;
  }
  long long step = 1;
  int s = 0;
  if (ParseInt(f[3], &s)) {
    step = s;
  } else {
    notes_.Approximate(item.line, "counter step \"" + std::string(f[3]) + "\" taken as +1");
  }
  state_.counters[n] = Counter{length, justification, step, "1"};
}

// "?" and one line per variable, then per counter, in number order. A
// counter holds at most its length: a longer start is cut to it, so that
// the number it shows is the one that steps.
void Printer::Values(const Item& item, const LineSource& lines) {
  struct Target {
    std::string* value;
    const Counter* counter;
    int n;
  };
  std::vector<Target> targets;
  for (auto& [n, v] : state_.variables) targets.push_back({&v.value, nullptr, n});
  for (auto& [n, c] : state_.counters) targets.push_back({&c.value, &c, n});
  for (std::size_t i = 0; i < targets.size(); ++i) {
    Item value;
    if (!lines(value)) {
      notes_.Warn(item.line, "the stream ends before the values of " +
                                 std::to_string(targets.size() - i) + " fields");
      return;
    }
    const Target& t = targets[i];
    *t.value = value.text;
    const auto length = t.counter ? static_cast<std::size_t>(t.counter->length) : 0;
    if (t.counter && t.value->size() > length) {
      t.value->resize(length);
      notes_.Warn(value.line, "the start of counter C" + std::to_string(t.n) +
                                  " is longer than the counter's " + std::to_string(length) +
                                  " characters: cut to \"" + *t.value + "\"");
    }
  }
}

// FR"name": the form replaces the image buffer.
void Printer::Recall(const Item& item, std::string_view args, int depth) {
  std::string name;
  if (!Name(args, &name)) return Skip(item, "expected FR\"name\"");
  const auto form = state_.forms.find(name);
  if (form == state_.forms.end()) return Skip(item, "no form \"" + name + "\" is stored");
  if (depth >= kMaxFormDepth) return Skip(item, "forms recalled too deep");
  if (std::find(recalling_.begin(), recalling_.end(), name) != recalling_.end())
    return Skip(item, "the form \"" + name + "\" recalls itself");
  ClearBuffer();
  const std::shared_ptr<const std::vector<Item>> items = form->second;  // kept if it is deleted
  std::size_t next = 0;
  const LineSource formLines = [&](Item& out) {
    if (next >= items->size()) return false;
    out = (*items)[next++];
    return true;
  };
  recalling_.push_back(name);
  while (next < items->size()) {
    // Forms that recall forms multiply their commands: the work has a bound.
    const Item& command = (*items)[next++];
    const auto bytes = static_cast<long long>(command.text.size()) +
                       static_cast<long long>(command.payload.size());
    if (recalledLeft_ == 0 || bytes > recalledBytesLeft_) {
      Skip(item, "forms recalled more than " +
                     (recalledLeft_ == 0 ? std::to_string(kMaxRecalledCommands) + " commands"
                                         : std::to_string(kMaxRecalledBytes) + " bytes") +
                     "; the rest are not run");
      break;
    }
    --recalledLeft_;
    recalledBytesLeft_ -= bytes;
    Execute(command, formLines, depth + 1);
  }
  recalling_.pop_back();
}

// W sets[,copies] and WA sets[,copies]
void Printer::Print(const Item& item, std::string_view args) {
  std::vector<std::string_view> f;
  SplitFields(args, 2, f, nullptr);
  int sets = 0;
  int copies = 1;
  if (f.empty() || !ParseInt(f[0], &sets) || (f.size() > 1 && !ParseInt(f[1], &copies)) ||
      sets < 1 || copies < 1 || sets > kMaxSets || copies > kMaxSets)
    return Skip(item, "expected W sets,copies, each 1 to 65535");
  if (!widthSet_)
    notes_.Approximate(item.line, "no label width given: " + std::to_string(InDots(kDefaultWidth)) +
                                      " dots (4 inches) drawn");
  if (!lengthSet_)
    notes_.Approximate(item.line,
                       "no label length given: " + std::to_string(InDots(kDefaultLength)) +
                           " dots (6 inches) drawn");
  for (int set = 0; set < sets; ++set) {
    if (session_) budget_.Refill();  // each label set of a session has the whole budget
    // Beyond a bound no label is drawn again: the sets are only counted.
    if (static_cast<int>(report.labels.size()) >= options_.maxLabels) {
      if (!labelsFull_)
        notes_.Warn(item.line, "at most " + std::to_string(options_.maxLabels) +
                                   " label sets are drawn: later sets are counted, not drawn");
      labelsFull_ = true;
      report.labelsNotDrawn += sets - set;
      return;
    }
    if (!budget_.Spent() && !DrawLabel(copies))
      notes_.Warn(item.line, "drawing stopped: the stream needs more than " +
                                 std::to_string(budget_.Dots()) +
                                 " dots; this label set and later ones are counted, not drawn");
    if (budget_.Spent()) {
      report.labelsNotDrawn += sets - set;
      return;
    }
    state_.StepCounters();
  }
}

// One label set drawn from the buffer and given to the sink; false when the
// budget is spent before it is finished.
bool Printer::DrawLabel(int copies) {
  const long long dots = static_cast<long long>(width_) * length_;
  const long long perDot = std::max(1LL, options_.pixelsPerDot);
  if (!budget_.Take(perDot > LLONG_MAX / dots ? LLONG_MAX : dots * perDot)) return false;
  Image image(width_, length_);
  LayoutRecorder* const layout = options_.layout;
  if (layout) layout->BeginLabel(width_, length_);
  for (Element& e : elements_) {
    DrawField(image, e, e.originX, e.originY, {state_, notes_, budget_, glyphs_, dpi_, layout});
    if (budget_.Spent()) return false;
  }
  if (bottomFirst_) Turn180(image);
  if (layout) layout->EndLabel(bottomFirst_);
  LabelInfo info;
  info.index = static_cast<int>(report.labels.size()) + 1;
  info.copies = copies;
  info.width = width_;
  info.height = length_;
  if (sink_) sink_(image, info);
  report.labels.push_back(info);
  return true;
}

bool SupportedDpi(int dpi) { return dpi == 203 || dpi == 300 || dpi == 600; }

Report Render(std::span<const std::uint8_t> stream, const LabelSink& sink, const Options& options) {
  int cutLine = 0;
  if (stream.size() > options.maxInput) {
    stream = stream.first(options.maxInput);
    cutLine = static_cast<int>(std::count(stream.begin(), stream.end(), '\n')) + 1;
  }
  Printer printer(sink, options);
  Reader reader(stream);
  const LineSource lines = [&reader](Item& item) { return reader.NextLine(item); };
  Item item;
  while (!printer.report.notALabelStream && reader.Next(item)) printer.Execute(item, lines, 0);
  printer.Finish(cutLine);
  return std::move(printer.report);
}

}  // namespace zvx::preview
