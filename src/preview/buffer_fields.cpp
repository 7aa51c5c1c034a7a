/*
 * Turns the arguments of one drawing command into a Field, or into a note saying why the line is
 * skipped. The readers share one path: SplitFields cuts off a fixed number of fields, ParseInts
 * fills the numeric ones, then ranges, flags and the remaining text are checked as the command
 * requires. The first check that fails leaves through Skip, so a caller never receives a
 * half-filled field. An accepted line may still leave a note when it will be drawn only
 * approximately. No state is kept here between calls.
 */
#include "preview/buffer_fields.h"

#include <algorithm>
#include <climits>
#include <iterator>

#include "commands/printer_limits.h"

namespace zvx::preview {

namespace {

using commands::kMaxMultiplier;

// The empty optional lets a reader record its reason and give up in a single return statement.
std::optional<Field> Skip(Notes& notes, const Item& item, const std::string& why) {
  notes.Skip(item.line, why);
  return std::nullopt;
}

}  // namespace

// T x,y,rotation,font,h,v,N|R,data
std::optional<Field> ReadText(const Item& item, std::string_view args, Notes& notes) {
  std::vector<std::string_view> f;
  std::string_view rest;
  TextField t{};
  // The split is tested first because f may be indexed only once it has succeeded. The font, f[3],
  // and the style, f[6], are not integers and are checked as text below.
  if (!SplitFields(args, 7, f, &rest) ||
      !ParseInts({f[0], f[1], f[2], f[4], f[5]}, {&t.x, &t.y, &t.rotation, &t.h, &t.v}))
    return Skip(notes, item, "expected T x,y,rotation,font,h,v,N|R,data");
  if (t.rotation < 0 || t.rotation > 3) return Skip(notes, item, "rotation must be 0 to 3");
  if (t.h < 1 || t.h > kMaxMultiplier || t.v < 1 || t.v > kMaxMultiplier)
    return Skip(notes, item, "multipliers must be 1 to " + std::to_string(kMaxMultiplier));
  const std::string_view font = f[3];
  if (font.size() != 1 ||
      !((font[0] >= '1' && font[0] <= '5') || (font[0] >= 'A' && font[0] <= 'Z') || font[0] == 'a'))
    return Skip(notes, item, "font must be 1 to 5, A to Z or a");
  // Digits become the numbers 1 to 5 and letters keep their character code: '3' gives 3, 'B' stays
  // 66. The letters' codes all lie above 5, which is how the test further down tells a soft font.
  t.font = font[0] <= '5' ? static_cast<char>(font[0] - '0') : font[0];
  if (f[6] != "N" && f[6] != "R") return Skip(notes, item, "style must be N or R");
  t.reverse = f[6] == "R";
  if (rest.empty()) return Skip(notes, item, "the text field has no data");
  if (!ParseData(rest, t.data)) return Skip(notes, item, "the text field's data is not quoted");
  if (t.font > 5)
    notes.Approximate(item.line, std::string("soft font ") + t.font + " drawn in font 3's cells");
  return t;
}

// B x,y,rotation,type,narrow,wide,height,N|B,data
std::optional<Field> ReadBarcode(const Item& item, std::string_view args, Notes& notes) {
  std::vector<std::string_view> f;
  std::string_view rest;
  BarcodeField b{};
  if (!SplitFields(args, 8, f, &rest) ||
      !ParseInts({f[0], f[1], f[2], f[4], f[5], f[6]},
                 {&b.x, &b.y, &b.rotation, &b.request.narrow, &b.request.wide, &b.request.height}))
    return Skip(notes, item, "expected B x,y,rotation,type,narrow,wide,height,N|B,data");
  if (b.rotation < 0 || b.rotation > 3) return Skip(notes, item, "rotation must be 0 to 3");
  if (f[7] != "N" && f[7] != "B") return Skip(notes, item, "human-readable must be N or B");
  // The type goes into the request as written; its value is not checked here.
  b.request.type = std::string(f[3]);
  b.request.readable = f[7] == "B";
  if (!ParseData(rest, b.data)) return Skip(notes, item, "the barcode's data is not quoted");
  return b;
}

// bX,Y,P,W,H,sS,cC,xM,yR,rN,lK,tT,oO,data; the lettered fields in any order.
std::optional<Field> ReadPdf417(const Item& item, std::string_view args, Notes& notes) {
  std::vector<std::string_view> f;
  std::string_view rest;
  Pdf417Field p{};
  if (!SplitFields(args, 5, f, &rest) || f[2] != "P" ||
      !ParseInts({f[0], f[1], f[3], f[4]}, {&p.x, &p.y, &p.request.maxWidth, &p.request.maxHeight}))
    return Skip(notes, item, "expected bX,Y,P,W,H,options,data");
  // The lettered fields: security, compaction, module width, row height,
  // rows, columns, truncation, rotation; rows and columns of 0 or less are
  // chosen to fit.
  struct Option {
    char letter;
    int lo, hi;
  };
  // A row's position is also its slot in `values`, so these rows, the defaults and the reads after
  // the loop must keep the same order. INT_MIN to INT_MAX lets r and l take any int.
  constexpr Option kOptions[] = {{'s', 0, 8},
                                 {'c', 0, 1},
                                 {'x', 0, 8},
                                 {'y', 4, 99},
                                 {'r', INT_MIN, INT_MAX},
                                 {'l', INT_MIN, INT_MAX},
                                 {'t', 0, 1},
                                 {'o', 0, 3}};
  // What holds for letters that are not given; the row height starts at 4 because 0 is outside its
  // range.
  int values[std::size(kOptions)] = {0, 0, 0, 4, 0, 0, 0, 0};
  // Options end where the data begins, at a quote or a capital V or C. Case matters: c1 sets the
  // compaction, while C stops the loop. With s3,x2,"AB" the loop stores 3 and 2 and leaves "AB"
  // for ParseData.
  while (!rest.empty() && rest.front() != '"' && rest.front() != 'V' && rest.front() != 'C') {
    const std::size_t comma = rest.find(',');
    const std::string_view option = rest.substr(0, comma);
    // After the last option `rest` must become empty: npos + 1 wraps to 0, and the same option
    // would be read for ever.
    rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
    int v = 0;
    // The empty test must come first, since substr(1) of an empty view throws and option[0] below
    // needs a character.
    if (option.empty() || !ParseInt(option.substr(1), &v))
      return Skip(notes, item,
                  "PDF417 option \"" + std::string(option) + "\" is not a letter and a number");
    const auto* o = std::find_if(std::begin(kOptions), std::end(kOptions),
                                 [&](const Option& k) { return k.letter == option[0]; });
    // An unknown letter with a readable number costs only a note, whereas a known letter out of
    // range drops the whole line.
    if (o == std::end(kOptions)) {
      notes.Approximate(item.line, "PDF417 option \"" + std::string(option) + "\" ignored");
      continue;
    }
    if (v < o->lo || v > o->hi)
      return Skip(notes, item, "PDF417 option \"" + std::string(option) + "\" is out of range");
    // A repeated letter overwrites its earlier value, so the last one counts.
    values[o - std::begin(kOptions)] = v;
  }
  p.request.security = values[0];
  p.request.compaction = values[1];
  p.request.module = values[2];
  p.request.rowHeight = values[3];
  // Negative counts fold to 0, so r-3 and r0 ask for the same fitted number of rows.
  p.request.rows = std::max(values[4], 0);
  p.request.columns = std::max(values[5], 0);
  p.request.truncated = values[6] == 1;
  p.rotation = values[7];
  if (!ParseData(rest, p.data)) return Skip(notes, item, "the PDF417 data is not quoted");
  return p;
}

// LE, LO, LW x,y,w,h
std::optional<Field> ReadRect(const Item& item, std::string_view args, Paint paint, Notes& notes) {
  std::vector<std::string_view> f;
  RectField r{};
  r.paint = paint;
  std::string_view rest;
  if (!SplitFields(args, 4, f, &rest) || !rest.empty() || !ParseInts(f, {&r.x, &r.y, &r.w, &r.h}))
    return Skip(notes, item, "expected x,y,width,height");
  // A width or height of 0 is accepted.
  if (r.w < 0 || r.h < 0) return Skip(notes, item, "a line cannot have a negative width or height");
  return r;
}

// LS x1,y1,t,x2,y2 and X x1,y1,t,x2,y2
std::optional<Field> ReadLine5(const Item& item, std::string_view args, bool box, Notes& notes) {
  std::vector<std::string_view> f;
  std::string_view rest;
  int v[5];
  if (!SplitFields(args, 5, f, &rest) || !rest.empty() ||
      !ParseInts(f, {&v[0], &v[1], &v[2], &v[3], &v[4]}))
    return Skip(notes, item, "expected x1,y1,thickness,x2,y2");
  // Only the thickness is bounded; the end points may come in either order.
  if (v[2] < 1) return Skip(notes, item, "the thickness must be at least 1");
  if (box) return BoxField{v[0], v[1], v[2], v[3], v[4]};
  return DiagonalField{v[0], v[1], v[2], v[3], v[4]};
}

// GWx,y,w,h and w x h bytes (the stream's Reader has split them off).
std::optional<Field> ReadBitmap(const Item& item, std::string_view args, Notes& notes) {
  std::vector<std::string_view> f;
  BitmapField b{};
  if (!SplitFields(args, 4, f, nullptr) || !ParseInts(f, {&b.x, &b.y, &b.w, &b.h}) || b.w < 0 ||
      b.h < 0)
    return Skip(notes, item, "expected GWx,y,width,height and the bitmap's bytes");
  // Both sides are known not to be negative here, so the casts keep their values. The product is
  // taken in size_t because it can exceed an int: 50000 x 50000 is 2500000000.
  if (item.payload.size() != static_cast<std::size_t>(b.w) * static_cast<std::size_t>(b.h))
    return Skip(notes, item, "the bitmap's bytes are missing");
  b.bytes = item.payload;
  return b;
}

std::size_t FieldBytes(const Field& field) {
  const auto texts = [](const std::vector<DataPart>& parts) {
    std::size_t n = 0;
    for (const DataPart& p : parts) n += p.text.size();
    return n;
  };
  if (const auto* t = std::get_if<TextField>(&field)) return texts(t->data);
  if (const auto* b = std::get_if<BarcodeField>(&field)) return texts(b->data);
  if (const auto* p = std::get_if<Pdf417Field>(&field)) return texts(p->data);
  if (const auto* b = std::get_if<BitmapField>(&field)) return b->bytes.size();
  // Rectangles, diagonals, boxes and placements count as 0; a placement's name and shared graphic
  // are not included.
  return 0;
}

// GG x,y,"name"
std::optional<Field> ReadPlacement(const Item& item, std::string_view args, Notes& notes) {
  std::vector<std::string_view> f;
  std::string_view rest;
  GraphicField g{};
  // Only the position and the name are filled; `graphic` stays null, as this reader sees the line
  // and not the stored graphics.
  if (!SplitFields(args, 2, f, &rest) || !ParseInts(f, {&g.x, &g.y}) || !ParseQuoted(rest, &g.name))
    return Skip(notes, item, "expected GG x,y,\"name\"");
  return g;
}

}  // namespace zvx::preview
