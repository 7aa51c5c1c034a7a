// The model printer: keeps the image buffer as a list of fields, the forms,
// graphics, variables and counters, and draws the buffer at each print.
#include <algorithm>
#include <climits>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <variant>

#include "commands/printer_limits.h"
#include "preview/commands.h"
#include "preview/fields.h"
#include "preview/pcx.h"
#include "preview/preview.h"
#include "preview/resident_font.h"
#include "preview/stream.h"
#include "preview/symbols.h"

namespace zvx::preview {

namespace {

constexpr int kDefaultWidth = 832;    // 4 inches at 203 dpi
constexpr int kDefaultLength = 1218;  // 6 inches
constexpr int kMaxWidth = 4096;
constexpr int kMaxLength = 8192;
constexpr int kMaxSets = 65535;                     // label sets or copies of one print command
constexpr int kMaxFormDepth = 8;                    // forms recalled from forms
constexpr long long kMaxRecalledCommands = 100000;  // run from recalled forms in one stream
constexpr int kSoftFontCells = 3;                   // soft fonts are drawn in font 3's cells

struct TextField {
  int x, y, rotation;
  char font;  // 1..5, or a soft-font letter
  int h, v;
  bool reverse;
  std::vector<DataPart> data;
};
struct BarcodeField {
  int x, y, rotation;
  BarcodeRequest request;
  std::vector<DataPart> data;
};
struct Pdf417Field {
  int x, y, rotation;
  Pdf417Request request;
  std::vector<DataPart> data;
};
struct RectField {
  int x, y, w, h;
  Paint paint;
};
struct DiagonalField {
  int x1, y1, t, x2, y2;
};
struct BoxField {
  int x1, y1, t, x2, y2;
};
struct BitmapField {
  int x, y, w, h;
  std::string bytes;
};
struct GraphicField {
  int x, y;
  std::string name;
};
using Field = std::variant<TextField, BarcodeField, Pdf417Field, RectField, DiagonalField, BoxField,
                           BitmapField, GraphicField>;
struct Element {
  int line;
  Field field;
  // The mask last drawn for the field, and what it was drawn from: successive
  // labels mostly draw the same.
  std::string drawnFrom;
  Image mask;
};

struct Variable {
  int length;
  char justification;
  std::string value;
};
struct Counter {
  int length;
  char justification;
  long long step;
  std::string value;
};

// Fits `value` to `length` characters by its justification (L, R, C pad
// with spaces; N leaves it as long as it is, up to the length).
std::string Justify(std::string value, int length, char justification) {
  const auto n = static_cast<std::size_t>(std::max(length, 0));
  if (value.size() > n) value.resize(n);
  const std::size_t pad = n - value.size();
  switch (justification) {
    case 'L':
      return value + std::string(pad, ' ');
    case 'R':
      return std::string(pad, ' ') + value;
    case 'C':
      return std::string(pad / 2, ' ') + value + std::string(pad - pad / 2, ' ');
    default:
      return value;
  }
}

// `digits` + `step`, digit by digit so that a counter of any length steps
// exactly; the width is kept (a carry widens it) and below 0 gives 0.
std::string AddDecimal(std::string digits, long long step) {
  if (step >= 0) {
    long long carry = step;
    for (auto it = digits.rbegin(); it != digits.rend() && carry; ++it) {
      const long long d = (*it - '0') + carry;
      *it = static_cast<char>('0' + d % 10);
      carry = d / 10;
    }
    if (carry) digits.insert(0, std::to_string(carry));
    return digits;
  }
  long long borrow = -step;
  for (auto it = digits.rbegin(); it != digits.rend() && borrow; ++it) {
    long long d = (*it - '0') - borrow % 10;
    borrow /= 10;
    if (d < 0) {
      d += 10;
      ++borrow;
    }
    *it = static_cast<char>('0' + d);
  }
  return borrow ? std::string(digits.size(), '0') : digits;
}

// Steps the number the value ends in; what comes before it stays.
std::string Advance(const std::string& value, long long step) {
  std::size_t digits = value.size();
  while (digits > 0 && value[digits - 1] >= '0' && value[digits - 1] <= '9') --digits;
  if (digits == value.size()) return value;
  return value.substr(0, digits) + AddDecimal(value.substr(digits), step);
}

bool Justification(std::string_view f, char* out) {
  if (f.size() != 1 || std::string_view("LRCN").find(f[0]) == std::string_view::npos) return false;
  *out = f[0];
  return true;
}

bool Ints(const std::vector<std::string_view>& fields, std::initializer_list<int*> out) {
  std::size_t i = 0;
  for (int* v : out)
    if (i >= fields.size() || !ParseInt(fields[i++], v)) return false;
  return true;
}

// A stored name written as "name".
bool Name(std::string_view args, std::string* name) { return ParseQuoted(args, name); }

// GK and FK: one stored name, or "*" for all.
template <class Store>
void Delete(Store& store, const std::string& name) {
  if (name == "*")
    store.clear();
  else
    store.erase(name);
}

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

// Where the lines after "?" come from: the stream, or a recalled form.
using LineSource = std::function<bool(Item&)>;

class Printer {
 public:
  Printer(const LabelSink& sink, const Options& options) : sink_(sink), options_(options) {}

  void Execute(const Item& item, const LineSource& lines, int depth);
  void Finish();
  Report report;

 private:
  void Warn(int line, std::string text) { Note(report.warnings, line, std::move(text)); }
  void Approximate(int line, std::string text) {
    Note(report.approximations, line, std::move(text));
  }
  void Note(std::vector<zvx::preview::Note>& list, int line, std::string text) {
    if (seen_.insert({line, text}).second) list.push_back({line, std::move(text)});
  }
  void Skip(const Item& item, const std::string& why) { Warn(item.line, why + "; line skipped"); }
  void Add(int line, Field field) { elements_.push_back({line, std::move(field), {}, {}}); }
  void ClearBuffer() {
    elements_.clear();
    variables_.clear();
    counters_.clear();
  }

  void Text(const Item& item, std::string_view args);
  void Barcode(const Item& item, std::string_view args);
  void Pdf417(const Item& item, std::string_view args);
  void Rect(const Item& item, std::string_view args, Paint paint);
  void Line5(const Item& item, std::string_view args, bool box);
  void Bitmap(const Item& item, std::string_view args);
  void Store(const Item& item, std::string_view args);
  void Place(const Item& item, std::string_view args);
  void Define(const Item& item, std::string_view args, bool counter);
  void Values(const Item& item, const LineSource& lines);
  void Recall(const Item& item, std::string_view args, int depth);
  void Print(const Item& item, std::string_view args);

  std::string Resolve(int line, const std::vector<DataPart>& parts);
  void Draw(Image& image, Element& e);
  template <class Request>
  void LaySymbol(Image& image, Element& e, Request request, const std::vector<DataPart>& data,
                 Symbol (*draw)(const Request&), const char* what, int x, int y, int rotation);

  const LabelSink& sink_;
  const Options& options_;
  std::set<std::pair<int, std::string>> seen_;

  std::vector<Element> elements_;
  std::map<int, Variable> variables_;
  std::map<int, Counter> counters_;
  std::map<std::string, std::shared_ptr<const std::vector<Item>>> forms_;
  std::vector<std::string> recalling_;  // the forms being recalled, outermost first
  long long recalledLeft_ = kMaxRecalledCommands;
  std::map<std::string, Image> graphics_;
  bool recording_ = false;
  std::string formName_;
  std::vector<Item> formItems_;
  int formLine_ = 0;
  int width_ = kDefaultWidth;
  int length_ = kDefaultLength;
  bool widthSet_ = false;
  bool lengthSet_ = false;
  int originX_ = 0;
  int originY_ = 0;
  bool bottomFirst_ = false;
};

void Printer::Execute(const Item& item, const LineSource& lines, int depth) {
  const Command c = Classify(item.text);
  if (recording_) {
    if (c.kind == Kind::kFormEnd) {
      forms_[formName_] = std::make_shared<const std::vector<Item>>(std::move(formItems_));
      formItems_.clear();
      recording_ = false;
    } else if (c.kind == Kind::kFormStart) {
      Skip(item, "a form cannot be stored inside the form \"" + formName_ + "\"");
    } else {
      formItems_.push_back(item);
    }
    return;
  }
  if (!item.problem.empty()) return Skip(item, item.problem);
  if (!item.note.empty()) Warn(item.line, item.note);
  switch (c.kind) {
    case Kind::kUnknown:
      return Skip(item, "unknown command \"" + Shown(item.text) + "\"");
    case Kind::kBanner:
    case Kind::kNoEffect:
      return Note(report.noEffect, item.line, Shown(item.text) + " (" + c.what + ")");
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
        Approximate(item.line, "label size " + std::to_string(v) + " drawn as " +
                                   std::to_string(drawn) + " dots");
      (c.kind == Kind::kWidth ? width_ : length_) = drawn;
      (c.kind == Kind::kWidth ? widthSet_ : lengthSet_) = true;
      return;
    }
    case Kind::kOrigin: {
      std::vector<std::string_view> f;
      if (!SplitFields(c.args, 2, f, nullptr) || !Ints(f, {&originX_, &originY_}))
        return Skip(item, "expected R x,y");
      return;
    }
    case Kind::kDirection:
      bottomFirst_ = c.word == "ZB";
      return;
    case Kind::kPrint:
      return Print(item, c.args);
    case Kind::kText:
      return Text(item, c.args);
    case Kind::kBarcode:
      return Barcode(item, c.args);
    case Kind::kPdf417:
      return Pdf417(item, c.args);
    case Kind::kLineXor:
      return Rect(item, c.args, Paint::kXor);
    case Kind::kLineBlack:
      return Rect(item, c.args, Paint::kBlack);
    case Kind::kLineWhite:
      return Rect(item, c.args, Paint::kWhite);
    case Kind::kDiagonal:
      return Line5(item, c.args, false);
    case Kind::kBox:
      return Line5(item, c.args, true);
    case Kind::kBitmap:
      return Bitmap(item, c.args);
    case Kind::kGraphicStore:
      return Store(item, c.args);
    case Kind::kGraphicPlace:
      return Place(item, c.args);
    case Kind::kGraphicDelete:
    case Kind::kFormDelete: {
      std::string name;
      if (!Name(c.args, &name)) return Skip(item, "expected " + std::string(c.word) + "\"name\"");
      return c.kind == Kind::kGraphicDelete ? Delete(graphics_, name) : Delete(forms_, name);
    }
    case Kind::kGraphicList:
      return Note(report.listings, item.line, List("stored graphics:", graphics_));
    case Kind::kFormList:
      return Note(report.listings, item.line, List("stored forms:", forms_));
    case Kind::kFormStart: {
      std::string name;
      if (!Name(c.args, &name)) return Skip(item, "expected FS\"name\"");
      recording_ = true;
      formName_ = name;
      formLine_ = item.line;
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

void Printer::Finish() {
  if (recording_) Warn(formLine_, "the form \"" + formName_ + "\" has no FE: it is not stored");
}

// T x,y,rotation,font,h,v,N|R,data
void Printer::Text(const Item& item, std::string_view args) {
  std::vector<std::string_view> f;
  std::string_view rest;
  TextField t{};
  if (!SplitFields(args, 7, f, &rest) ||
      !Ints({f[0], f[1], f[2], f[4], f[5]}, {&t.x, &t.y, &t.rotation, &t.h, &t.v}))
    return Skip(item, "expected T x,y,rotation,font,h,v,N|R,data");
  if (t.rotation < 0 || t.rotation > 3) return Skip(item, "rotation must be 0 to 3");
  using commands::kMaxMultiplier;
  if (t.h < 1 || t.h > kMaxMultiplier || t.v < 1 || t.v > kMaxMultiplier)
    return Skip(item, "multipliers must be 1 to " + std::to_string(kMaxMultiplier));
  const std::string_view font = f[3];
  if (font.size() != 1 ||
      !((font[0] >= '1' && font[0] <= '5') || (font[0] >= 'A' && font[0] <= 'Z') || font[0] == 'a'))
    return Skip(item, "font must be 1 to 5, A to Z or a");
  t.font = font[0] <= '5' ? static_cast<char>(font[0] - '0') : font[0];
  if (f[6] != "N" && f[6] != "R") return Skip(item, "style must be N or R");
  t.reverse = f[6] == "R";
  if (rest.empty()) return Skip(item, "the text field has no data");
  if (!ParseData(rest, t.data)) return Skip(item, "the text field's data is not quoted");
  if (t.font > 5)
    Approximate(item.line, std::string("soft font ") + t.font + " drawn in font 3's cells");
  Add(item.line, std::move(t));
}

// B x,y,rotation,type,narrow,wide,height,N|B,data
void Printer::Barcode(const Item& item, std::string_view args) {
  std::vector<std::string_view> f;
  std::string_view rest;
  BarcodeField b{};
  if (!SplitFields(args, 8, f, &rest) ||
      !Ints({f[0], f[1], f[2], f[4], f[5], f[6]},
            {&b.x, &b.y, &b.rotation, &b.request.narrow, &b.request.wide, &b.request.height}))
    return Skip(item, "expected B x,y,rotation,type,narrow,wide,height,N|B,data");
  if (b.rotation < 0 || b.rotation > 3) return Skip(item, "rotation must be 0 to 3");
  if (f[7] != "N" && f[7] != "B") return Skip(item, "human-readable must be N or B");
  b.request.type = std::string(f[3]);
  b.request.readable = f[7] == "B";
  if (!ParseData(rest, b.data)) return Skip(item, "the barcode's data is not quoted");
  Add(item.line, std::move(b));
}

// bX,Y,P,W,H,sS,cC,xM,yR,rN,lK,tT,oO,data; the lettered fields in any order.
void Printer::Pdf417(const Item& item, std::string_view args) {
  std::vector<std::string_view> f;
  std::string_view rest;
  Pdf417Field p{};
  if (!SplitFields(args, 5, f, &rest) || f[2] != "P" ||
      !Ints({f[0], f[1], f[3], f[4]}, {&p.x, &p.y, &p.request.maxWidth, &p.request.maxHeight}))
    return Skip(item, "expected bX,Y,P,W,H,options,data");
  // The lettered fields: security, compaction, module width, row height,
  // rows, columns, truncation, rotation; rows and columns of 0 or less are
  // chosen to fit.
  struct Option {
    char letter;
    int lo, hi;
  };
  constexpr Option kOptions[] = {{'s', 0, 8},
                                 {'c', 0, 1},
                                 {'x', 0, 8},
                                 {'y', 4, 99},
                                 {'r', INT_MIN, INT_MAX},
                                 {'l', INT_MIN, INT_MAX},
                                 {'t', 0, 1},
                                 {'o', 0, 3}};
  int values[std::size(kOptions)] = {0, 0, 0, 4, 0, 0, 0, 0};
  while (!rest.empty() && rest.front() != '"' && rest.front() != 'V' && rest.front() != 'C') {
    const std::size_t comma = rest.find(',');
    const std::string_view option = rest.substr(0, comma);
    rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
    int v = 0;
    if (option.empty() || !ParseInt(option.substr(1), &v))
      return Skip(item,
                  "PDF417 option \"" + std::string(option) + "\" is not a letter and a number");
    const auto* o = std::find_if(std::begin(kOptions), std::end(kOptions),
                                 [&](const Option& k) { return k.letter == option[0]; });
    if (o == std::end(kOptions)) {
      Approximate(item.line, "PDF417 option \"" + std::string(option) + "\" ignored");
      continue;
    }
    if (v < o->lo || v > o->hi)
      return Skip(item, "PDF417 option \"" + std::string(option) + "\" is out of range");
    values[o - std::begin(kOptions)] = v;
  }
  p.request.security = values[0];
  p.request.compaction = values[1];
  p.request.module = values[2];
  p.request.rowHeight = values[3];
  p.request.rows = std::max(values[4], 0);
  p.request.columns = std::max(values[5], 0);
  p.request.truncated = values[6] == 1;
  p.rotation = values[7];
  if (!ParseData(rest, p.data)) return Skip(item, "the PDF417 data is not quoted");
  Add(item.line, std::move(p));
}

// LE, LO, LW x,y,w,h
void Printer::Rect(const Item& item, std::string_view args, Paint paint) {
  std::vector<std::string_view> f;
  RectField r{};
  r.paint = paint;
  std::string_view rest;
  if (!SplitFields(args, 4, f, &rest) || !rest.empty() || !Ints(f, {&r.x, &r.y, &r.w, &r.h}))
    return Skip(item, "expected x,y,width,height");
  if (r.w < 0 || r.h < 0) return Skip(item, "a line cannot have a negative width or height");
  Add(item.line, r);
}

// LS x1,y1,t,x2,y2 and X x1,y1,t,x2,y2
void Printer::Line5(const Item& item, std::string_view args, bool box) {
  std::vector<std::string_view> f;
  std::string_view rest;
  int v[5];
  if (!SplitFields(args, 5, f, &rest) || !rest.empty() ||
      !Ints(f, {&v[0], &v[1], &v[2], &v[3], &v[4]}))
    return Skip(item, "expected x1,y1,thickness,x2,y2");
  if (v[2] < 1) return Skip(item, "the thickness must be at least 1");
  if (box)
    Add(item.line, BoxField{v[0], v[1], v[2], v[3], v[4]});
  else
    Add(item.line, DiagonalField{v[0], v[1], v[2], v[3], v[4]});
}

// GWx,y,w,h and w x h bytes (the reader has split them).
void Printer::Bitmap(const Item& item, std::string_view args) {
  std::vector<std::string_view> f;
  BitmapField b{};
  if (!SplitFields(args, 4, f, nullptr) || !Ints(f, {&b.x, &b.y, &b.w, &b.h}) || b.w < 0 || b.h < 0)
    return Skip(item, "expected GWx,y,width,height and the bitmap's bytes");
  if (item.payload.size() != static_cast<std::size_t>(b.w) * static_cast<std::size_t>(b.h))
    return Skip(item, "the bitmap's bytes are missing");
  b.bytes = item.payload;
  Add(item.line, std::move(b));
}

// GM"name"n and a PCX file of n bytes.
void Printer::Store(const Item& item, std::string_view args) {
  const std::size_t close = args.rfind('"');
  std::string name;
  if (close == std::string_view::npos || !Name(args.substr(0, close + 1), &name) ||
      close + 1 == args.size())
    return Skip(item, "expected GM\"name\" and the PCX file's length");
  Image image;
  std::string why;
  if (!DecodePcx(item.payload, &image, &why))
    return Skip(item, "graphic \"" + name + "\" not stored: " + why);
  graphics_[name] = std::move(image);
}

// GG x,y,"name"
void Printer::Place(const Item& item, std::string_view args) {
  std::vector<std::string_view> f;
  std::string_view rest;
  GraphicField g{};
  if (!SplitFields(args, 2, f, &rest) || !Ints(f, {&g.x, &g.y}) || !Name(rest, &g.name))
    return Skip(item, "expected GG x,y,\"name\"");
  Add(item.line, std::move(g));
}

// V n,length,justification,"prompt"; C n,length,justification,step,"prompt"
void Printer::Define(const Item& item, std::string_view args, bool counter) {
  std::vector<std::string_view> f;
  std::string_view rest;
  int n = 0;
  int length = 0;
  char justification = 0;
  const std::size_t count = counter ? 4 : 3;
  if (!SplitFields(args, count, f, &rest) || !Ints(f, {&n, &length}) ||
      !Justification(f[2], &justification))
    return Skip(item, counter ? "expected C n,length,L|R|C|N,step,\"prompt\""
                              : "expected V n,length,L|R|C|N,\"prompt\"");
  if (n < 0 || n > (counter ? 9 : 99) || length < 1 || length > (counter ? 40 : 99))
    return Skip(item, counter ? "counter number 0 to 9 and length 1 to 40 expected"
                              : "variable number 0 to 99 and length 1 to 99 expected");
  if (!counter) {
    variables_[n] = Variable{length, justification, ""};
    return;
  }
  long long step = 1;
  int s = 0;
  if (ParseInt(f[3], &s)) {
    step = s;
  } else {
    Approximate(item.line, "counter step \"" + std::string(f[3]) + "\" taken as +1");
  }
  counters_[n] = Counter{length, justification, step, "1"};
}

// "?" and one line per variable, then per counter, in number order.
void Printer::Values(const Item& item, const LineSource& lines) {
  std::vector<std::string*> targets;
  for (auto& [n, v] : variables_) targets.push_back(&v.value);
  for (auto& [n, c] : counters_) targets.push_back(&c.value);
  for (std::size_t i = 0; i < targets.size(); ++i) {
    Item value;
    if (!lines(value)) {
      Warn(item.line, "the stream ends before the values of " + std::to_string(targets.size() - i) +
                          " fields");
      return;
    }
    *targets[i] = value.text;
  }
}

// FR"name": the form replaces the image buffer.
void Printer::Recall(const Item& item, std::string_view args, int depth) {
  std::string name;
  if (!Name(args, &name)) return Skip(item, "expected FR\"name\"");
  const auto form = forms_.find(name);
  if (form == forms_.end()) return Skip(item, "no form \"" + name + "\" is stored");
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
    if (recalledLeft_ == 0) {
      Skip(item, "forms recalled more than " + std::to_string(kMaxRecalledCommands) +
                     " commands; the rest are not run");
      break;
    }
    --recalledLeft_;
    Execute((*items)[next++], formLines, depth + 1);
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
  if (!widthSet_) Approximate(item.line, "no label width given: 832 dots (4 inches) drawn");
  if (!lengthSet_) Approximate(item.line, "no label length given: 1218 dots (6 inches) drawn");
  for (int set = 0; set < sets; ++set) {
    if (static_cast<int>(report.labels.size()) >= options_.maxLabels) {
      // Beyond the limit no label is drawn again: the sets are only counted.
      report.labelsNotDrawn += sets - set;
      return;
    }
    Image image(width_, length_);
    for (Element& e : elements_) Draw(image, e);
    if (bottomFirst_) Turn180(image);
    LabelInfo info;
    info.index = static_cast<int>(report.labels.size()) + 1;
    info.copies = copies;
    info.width = width_;
    info.height = length_;
    if (sink_) sink_(image, info);
    report.labels.push_back(info);
    for (auto& [n, c] : counters_) c.value = Advance(c.value, c.step);
  }
}

std::string Printer::Resolve(int line, const std::vector<DataPart>& parts) {
  std::string out;
  for (const DataPart& p : parts) {
    if (!p.ref) {
      out += p.text;
      continue;
    }
    const std::string ref = p.ref + std::to_string(p.number);
    if (p.ref == 'V') {
      const auto v = variables_.find(p.number);
      if (v == variables_.end())
        Warn(line, "variable " + ref + " is not defined");
      else
        out += Justify(v->second.value, v->second.length, v->second.justification);
    } else {
      const auto c = counters_.find(p.number);
      if (c == counters_.end())
        Warn(line, "counter " + ref + " is not defined");
      else
        out += Justify(c->second.value, c->second.length, c->second.justification);
    }
  }
  return out;
}

long long FloorDiv(long long a, long long b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }
long long CeilDiv(long long a, long long b) { return -FloorDiv(-a, b); }

// The characters of a text of `length` cells `cell` dots wide, written from
// (x, y) turned `rotation`, that reach a picture of width x height dots:
// the first, how many, and where the first of them starts.
struct VisibleRun {
  std::size_t first = 0;
  std::size_t count = 0;
  int x = 0;
  int y = 0;
};
VisibleRun Visible(int rotation, int x, int y, int cell, std::size_t length, int width,
                   int height) {
  const bool across = rotation == 0 || rotation == 2;  // the text runs along x
  const long long a = across ? x : y;
  const long long limit = across ? width : height;
  const bool forward = rotation == 0 || rotation == 1;
  const long long n = static_cast<long long>(length);
  const long long first = std::max(0LL, forward ? FloorDiv(-a, cell) : FloorDiv(a - limit, cell));
  const long long last =
      std::min(n - 1, forward ? CeilDiv(limit - a, cell) - 1 : CeilDiv(a, cell) - 1);
  VisibleRun run;
  if (last < first) return run;
  run.first = static_cast<std::size_t>(first);
  run.count = static_cast<std::size_t>(last - first + 1);
  const long long shift = (forward ? 1 : -1) * first * cell;
  run.x = static_cast<int>(across ? a + shift : x);
  run.y = static_cast<int>(across ? y : a + shift);
  return run;
}

void DrawDiagonal(Image& image, const DiagonalField& d) {
  long long x1 = d.x1, y1 = d.y1, x2 = d.x2, y2 = d.y2;
  if (x1 > x2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const auto yAt = [&](long long x) {
    if (x2 == x1) return y1;
    const long long num = (y2 - y1) * (x - x1) * 2;
    const long long den = (x2 - x1) * 2;
    return y1 + (num >= 0 ? (num + den / 2) : (num - den / 2)) / den;
  };
  if (x1 == x2) {
    FillRect(image, x1, std::min(y1, y2), 1, std::abs(y2 - y1) + d.t, Paint::kBlack);
    return;
  }
  // Each column from x1 up to x2 holds the line's rows from where it is
  // there to where it is in the next column, so a steep line has no gaps
  // and the last column reaches y2.
  for (long long x = std::max(x1, 0LL); x < std::min<long long>(x2, image.width); ++x) {
    const long long a = yAt(x);
    const long long b = yAt(x + 1);
    FillRect(image, x, std::min(a, b), 1, std::abs(b - a) + d.t, Paint::kBlack);
  }
}

// A barcode or PDF417 field; its symbol is made again only when its data
// changed since the last label.
template <class Request>
void Printer::LaySymbol(Image& image, Element& e, Request request,
                        const std::vector<DataPart>& data, Symbol (*draw)(const Request&),
                        const char* what, int x, int y, int rotation) {
  request.data = Resolve(e.line, data);
  if (e.mask.ink.empty() || e.drawnFrom != request.data) {
    Symbol s = draw(request);
    for (const std::string& a : s.approximations) Approximate(e.line, a);
    if (!s.error.empty()) Warn(e.line, std::string(what) + " drawn as a marked box: " + s.error);
    e.mask = std::move(s.mask);
    e.drawnFrom = request.data;
  }
  Lay(image, e.mask, x, y, rotation, Paint::kBlack);
}

void Printer::Draw(Image& image, Element& e) {
  const int ox = originX_;
  const int oy = originY_;
  if (const auto* t = std::get_if<TextField>(&e.field)) {
    const int font = t->font > 5 ? kSoftFontCells : t->font;
    const Cell base = ResidentCell(font);
    const Cell cell{base.width * t->h, base.height * t->v};
    std::string text = Resolve(e.line, t->data);
    // Only the characters whose cells reach the label are drawn.
    const VisibleRun run = Visible(t->rotation, t->x + ox, t->y + oy, cell.width, text.size(),
                                   image.width, image.height);
    if (run.count == 0) return;
    text = text.substr(run.first, run.count);
    if (e.mask.ink.empty() || e.drawnFrom != text) {
      bool found = true;
      e.mask = DrawCells(text, cell, &found);
      e.drawnFrom = text;
      if (!found) Approximate(e.line, "no monospaced font found: characters drawn as frames");
      if (t->reverse)
        for (auto& dot : e.mask.ink) dot ^= 1;
    }
    Lay(image, e.mask, run.x, run.y, t->rotation, t->reverse ? Paint::kXor : Paint::kBlack);
  } else if (const auto* b = std::get_if<BarcodeField>(&e.field)) {
    LaySymbol(image, e, b->request, b->data, DrawBarcode, "barcode", b->x + ox, b->y + oy,
              b->rotation);
  } else if (const auto* p = std::get_if<Pdf417Field>(&e.field)) {
    LaySymbol(image, e, p->request, p->data, DrawPdf417, "PDF417", p->x + ox, p->y + oy,
              p->rotation);
  } else if (const auto* r = std::get_if<RectField>(&e.field)) {
    FillRect(image, 0LL + r->x + ox, 0LL + r->y + oy, r->w, r->h, r->paint);
  } else if (const auto* d = std::get_if<DiagonalField>(&e.field)) {
    DrawDiagonal(image, {d->x1 + ox, d->y1 + oy, d->t, d->x2 + ox, d->y2 + oy});
  } else if (const auto* x = std::get_if<BoxField>(&e.field)) {
    const long long x1 = std::min(x->x1, x->x2) + 0LL + ox, x2 = std::max(x->x1, x->x2) + 0LL + ox;
    const long long y1 = std::min(x->y1, x->y2) + 0LL + oy, y2 = std::max(x->y1, x->y2) + 0LL + oy;
    const long long t = x->t;
    FillRect(image, x1, y1, x2 - x1, t, Paint::kBlack);
    FillRect(image, x1, y2 - t, x2 - x1, t, Paint::kBlack);
    FillRect(image, x1, y1, t, y2 - y1, Paint::kBlack);
    FillRect(image, x2 - t, y1, t, y2 - y1, Paint::kBlack);
  } else if (const auto* g = std::get_if<BitmapField>(&e.field)) {
    // Bits of 0 are black.
    for (int row = 0; row < g->h; ++row)
      for (int col = 0; col < g->w; ++col) {
        const auto byte =
            static_cast<unsigned char>(g->bytes[static_cast<std::size_t>(row) * g->w + col]);
        if (byte == 0xFF) continue;
        for (int bit = 0; bit < 8; ++bit)
          if (!(byte & (0x80 >> bit))) image.Set(g->x + ox + col * 8 + bit, g->y + oy + row, 1);
      }
  } else if (const auto* s = std::get_if<GraphicField>(&e.field)) {
    const auto it = graphics_.find(s->name);
    if (it == graphics_.end()) return Warn(e.line, "no graphic \"" + s->name + "\" is stored");
    Lay(image, it->second, s->x + ox, s->y + oy, 0, Paint::kBlack);
  }
}

}  // namespace

Report Render(std::span<const std::uint8_t> stream, const LabelSink& sink, const Options& options) {
  Printer printer(sink, options);
  Reader reader(stream);
  const LineSource lines = [&reader](Item& item) { return reader.NextLine(item); };
  Item item;
  while (reader.Next(item)) printer.Execute(item, lines, 0);
  printer.Finish();
  return std::move(printer.report);
}

}  // namespace zvx::preview
