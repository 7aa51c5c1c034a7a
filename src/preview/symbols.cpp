#include "preview/symbols.h"

#include <zint.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "preview/resident_font.h"

namespace zvx::preview {

namespace {

// Printer type code, zint symbology, zint option_2, add-on digits, and for
// a symbology of two bar widths the modules zint gives a wide bar or space
// (0 for the others): each element is then drawn at the width asked for.
struct Type {
  std::string_view code;
  int symbology;
  int option2;
  int addon;
  int wideModules;
  // Copied into the result's approximations when the type is drawn; null when there is nothing to
  // tell.
  const char* approximation;
};

// clang-format off
constexpr Type kTypes[] = {
    {"3",   BARCODE_CODE39,      0, 0, 2, nullptr},
    {"3C",  BARCODE_CODE39,      1, 0, 2, nullptr},
    {"9",   BARCODE_CODE93,      0, 0, 0, nullptr},
    {"1",   BARCODE_CODE128,     0, 0, 0, nullptr},
    {"1A",  BARCODE_CODE128,     0, 0, 0, "Code 128 started in subset A drawn with subsets chosen automatically"},
    {"1B",  BARCODE_CODE128,     0, 0, 0, "Code 128 started in subset B drawn with subsets chosen automatically"},
    {"1C",  BARCODE_CODE128,     0, 0, 0, "Code 128 started in subset C drawn with subsets chosen automatically"},
    {"0",   BARCODE_GS1_128,     0, 0, 0, nullptr},
    {"1E",  BARCODE_GS1_128,     0, 0, 0, nullptr},
    {"K",   BARCODE_CODABAR,     0, 0, 2, nullptr},
    {"E30", BARCODE_EANX,        0, 0, 0, nullptr},
    {"E32", BARCODE_EANX,        0, 2, 0, nullptr},
    {"E35", BARCODE_EANX,        0, 5, 0, nullptr},
    {"E80", BARCODE_EANX,        0, 0, 0, nullptr},
    {"E82", BARCODE_EANX,        0, 2, 0, nullptr},
    {"E85", BARCODE_EANX,        0, 5, 0, nullptr},
    {"UA0", BARCODE_UPCA,        0, 0, 0, nullptr},
    {"UA2", BARCODE_UPCA,        0, 2, 0, nullptr},
    {"UA5", BARCODE_UPCA,        0, 5, 0, nullptr},
    {"UE0", BARCODE_UPCE,        0, 0, 0, nullptr},
    {"UE2", BARCODE_UPCE,        0, 2, 0, nullptr},
    {"UE5", BARCODE_UPCE,        0, 5, 0, nullptr},
    {"2",   BARCODE_C25INTER,    0, 0, 3, nullptr},
    {"2C",  BARCODE_C25INTER,    1, 0, 3, nullptr},
    {"P",   BARCODE_POSTNET,     0, 0, 0, nullptr},
    {"L",   BARCODE_PLESSEY,     0, 0, 3, nullptr},
    {"M",   BARCODE_MSI_PLESSEY, 0, 0, 2, nullptr},
};
// clang-format on

constexpr int kMaxModule = 40;  // dots
constexpr int kMaxBarHeight = 8000;
constexpr int kMaxBox = 4000;
constexpr long long kMaxDots = 64LL * 1024 * 1024;  // of one symbol's mask
constexpr int kTextGap = 2;  // dots between the bars and the human-readable line

// Lets unique_ptr release the symbol on each return path, the early error returns included.
struct ZintDelete {
  void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};
using ZintSymbol = std::unique_ptr<zint_symbol, ZintDelete>;

// libzint packs the modules of a row eight to a byte, lowest bit first: column 10 is bit 2 of byte
// 1.
bool ModuleSet(const zint_symbol& s, int row, int col) {
  return (s.encoded_data[row][col >> 3] >> (col & 7)) & 1;
}

// The GS1 check digit of `digits`.
char CheckDigit(std::string_view digits) {
  int sum = 0;
  int weight = 3;
  // Weights run 3, 1, 3 from the right, so the rightmost digit weighs 3 whatever the length. For
  // "123" the sum is 9 + 2 + 3 = 14 and the check digit 6.
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    sum += (*it - '0') * weight;
    weight = 4 - weight;
  }
  // The outer remainder turns 10 into 0 when the sum is already a multiple of ten.
  return static_cast<char>('0' + (10 - sum % 10) % 10);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The data as zint takes it for `type`; `readable` is set where the
// human-readable line is not the one zint makes.
std::string ZintData(const Type& type, const std::string& data, int* inputMode,
                     std::string* readable) {
  *inputMode = DATA_MODE;
  if (type.code == "0") {
    *inputMode = GS1_MODE;
    const bool digits17 = data.size() == 17 && std::all_of(data.begin(), data.end(), IsDigit);
    return "[00]" + data + (digits17 ? std::string(1, CheckDigit(data)) : "");
  }
  if (type.code == "1E") {
    *inputMode = GS1_MODE;
    if (data.find('(') != std::string::npos) *inputMode |= GS1PARENS_MODE;
    if (data.find_first_of("([") != std::string::npos) return data;
    // Data without identifiers marked follows FNC1 as it is: zint writes
    // no mark and adds no separator, so any split after two digits gives
    // those bars. The readable line is the data as given. Data that does
    // not begin with an identifier's digits zint refuses.
    if (data.size() < 2 || !IsDigit(data[0]) || !IsDigit(data[1])) return data;
    *inputMode |= GS1NOCHECK_MODE;
    *readable = data;
    return "[" + data.substr(0, 2) + "]" + data.substr(2);
  }
  if (type.addon > 0 && data.size() > static_cast<std::size_t>(type.addon))
    return data.substr(0, data.size() - type.addon) + "+" + data.substr(data.size() - type.addon);
  return data;
}

// Where each module column of the symbol starts, in dots, and where the last
// ends: `narrow` dots a module, or for a symbology of two widths each
// element (a run of one colour in the first row) `narrow` dots when it is
// one module and `wide` when it is `wideModules`.
std::vector<long long> ModuleEdges(const zint_symbol& s, int narrow, int wide, int wideModules) {
  std::vector<long long> edges(static_cast<std::size_t>(s.width) + 1);
  for (int c = 0; c <= s.width; ++c) edges[c] = static_cast<long long>(c) * narrow;
  if (wideModules == 0) return edges;
  for (int c = 0; c < s.width;) {
    int run = 1;
    while (c + run < s.width && ModuleSet(s, 0, c + run) == ModuleSet(s, 0, c)) ++run;
    const long long dots = run == 1 ? narrow : run == wideModules ? wide : run * narrow;
    for (int k = 1; k <= run; ++k) edges[c + k] = edges[c] + dots * k / run;
    c += run;
  }
  return edges;
}

// The encoded rows as bars between their module edges and `height` dots in
// all, shared among the rows in zint's proportions.
Image Bars(const zint_symbol& s, const std::vector<long long>& edges, int height) {
  Image mask(static_cast<int>(edges.back()), height);
  if (s.rows == 1) {
    // One row of bars, copied down.
    for (int c = 0; c < s.width; ++c)
      if (ModuleSet(s, 0, c))
        FillRect(mask, edges[c], 0, edges[c + 1] - edges[c], 1, Paint::kBlack);
    for (int y = 1; y < height; ++y)
      std::copy_n(mask.ink.begin(), mask.width, mask.ink.begin() + std::ptrdiff_t{y} * mask.width);
    return mask;
  }
  float total = 0;
  for (int r = 0; r < s.rows; ++r) total += s.row_height[r];
  int top = 0;
  float acc = 0;
  for (int r = 0; r < s.rows; ++r) {
    acc += s.row_height[r];
    const int bottom =
        s.rows == 1 || total <= 0 ? height : static_cast<int>(std::lround(height * acc / total));
    for (int c = 0; c < s.width; ++c)
      if (ModuleSet(s, r, c))
        FillRect(mask, edges[c], top, edges[c + 1] - edges[c], bottom - top, Paint::kBlack);
    top = bottom;
  }
  return mask;
}

}  // namespace

Image MarkedBox(int width, int height) {
  width = std::clamp(width, 8, kMaxBox);
  height = std::clamp(height, 8, kMaxBox);
  Image box(width, height);
  FillRect(box, 0, 0, width, 2, Paint::kBlack);
  FillRect(box, 0, height - 2, width, 2, Paint::kBlack);
  FillRect(box, 0, 0, 2, height, Paint::kBlack);
  FillRect(box, width - 2, 0, 2, height, Paint::kBlack);
  // Stepping along the longer side moves each diagonal by at most one dot per step in either
  // direction, which leaves no holes in it.
  const int steps = std::max(width, height);
  for (int i = 0; i < steps; ++i) {
    const int x = static_cast<int>(static_cast<long long>(i) * (width - 1) / steps);
    const int y = static_cast<int>(static_cast<long long>(i) * (height - 1) / steps);
    box.Set(x, y, 1);
    box.Set(width - 1 - x, y, 1);
  }
  return box;
}

int ModuleDots(int asked) { return std::clamp(asked, 1, kMaxModule); }
int Pdf417ModuleDots(const Pdf417Request& request) {
  return request.module == 0 ? 2 : ModuleDots(request.module);
}
int Pdf417RowDots(const Pdf417Request& request) { return std::clamp(request.rowHeight, 1, 99); }

Symbol DrawBarcode(const BarcodeRequest& request) {
  Symbol out;
  const auto type = std::find_if(std::begin(kTypes), std::end(kTypes),
                                 [&](const Type& t) { return t.code == request.type; });
  const int narrow = ModuleDots(request.narrow);
  const int height = std::clamp(request.height, 1, kMaxBarHeight);
  if (narrow != request.narrow || height != request.height)
    out.approximations.push_back("module width or height out of range, drawn as " +
                                 std::to_string(narrow) + " and " + std::to_string(height) +
                                 " dots");
  if (type == std::end(kTypes)) {
    out.error = "unknown barcode type \"" + request.type + "\"";
    out.mask = MarkedBox(height * 2, height);
    return out;
  }
  if (type->approximation) out.approximations.push_back(type->approximation);
  const int wide = ModuleDots(request.wide);
  if (type->wideModules && wide != request.wide)
    out.approximations.push_back("wide bars of " + std::to_string(request.wide) + " dots drawn " +
                                 std::to_string(wide) + " dots wide");
  ZintSymbol s(ZBarcode_Create());
  s->symbology = type->symbology;
  s->option_2 = type->option2;
  int mode = DATA_MODE;
  std::string text;
  const std::string data = ZintData(*type, request.data, &mode, &text);
  s->input_mode = mode;
  if (ZBarcode_Encode(s.get(), reinterpret_cast<const unsigned char*>(data.data()),
                      static_cast<int>(data.size())) >= ZINT_ERROR) {
    out.error = s->errtxt;
    out.mask = MarkedBox(height * 2, height);
    return out;
  }
  const std::vector<long long> edges = ModuleEdges(*s, narrow, wide, type->wideModules);
  if (edges.back() * height > kMaxDots) {
    out.error = "the symbol is too large to draw";
    out.mask = MarkedBox(height * 2, height);
    return out;
  }
  out.mask = Bars(*s, edges, height);
  if (!request.readable) return out;
  // The human-readable line, centred under the bars in resident-font cells,
  // whole: the mask reaches beyond the bars where the line is wider.
  if (text.empty()) text = reinterpret_cast<const char*>(s->text);
  const int cells = narrow <= 1 ? 1 : narrow == 2 ? 2 : 3;  // the resident font's
  const Cell cell = ResidentCell(cells, request.dpi);
  if (std::string note = ScaledCellNote(cells, request.dpi); !note.empty())
    out.approximations.push_back(std::move(note));
  bool font = true;
  const Image line = DrawCells(text, cell, &font);
  const int centred = (out.mask.width - line.width) / 2;  // the line's x under the bars
  out.left = std::max(0, -centred);
  out.readable = {out.left + centred, height + kTextGap, line.width, line.height};
  Image both(std::max(out.left + out.mask.width, out.readable.x + line.width),
             height + kTextGap + cell.height);
  Lay(both, out.mask, out.left, 0, Paint::kBlack);
  Lay(both, line, out.readable.x, out.readable.y, Paint::kBlack);
  out.mask = std::move(both);
  return out;
}

Symbol DrawPdf417(const Pdf417Request& request) {
  Symbol out;
  const int module = Pdf417ModuleDots(request);
  const int rowHeight = Pdf417RowDots(request);
  if (request.compaction == 1)
    out.approximations.push_back("binary compaction not forced: libzint chooses the compaction");
  auto encode = [&](int columns, ZintSymbol& s) {
    s.reset(ZBarcode_Create());
    s->symbology = request.truncated ? BARCODE_PDF417COMP : BARCODE_PDF417;
    s->option_1 = request.security;
    s->option_2 = columns;
    s->option_3 = request.rows > 0 ? request.rows : 0;
    return ZBarcode_Encode(s.get(), reinterpret_cast<const unsigned char*>(request.data.data()),
                           static_cast<int>(request.data.size())) < ZINT_ERROR;
  };
  ZintSymbol s;
  bool ok = false;
  if (request.columns > 0 || request.rows > 0 || request.maxWidth <= 0) {
    ok = encode(request.columns > 0 ? std::min(request.columns, 30) : 0, s);
  } else {
    // The widest symbol within the largest width, so the fewest rows.
    const int overhead = request.truncated ? 35 : 69;
    int columns = std::min(30, (request.maxWidth / module - overhead) / 17);
    for (; columns >= 1 && !ok; --columns) {
      ok = encode(columns, s);
      if (ok && s->width * module > request.maxWidth) ok = false;
      if (!ok && s && std::string_view(s->errtxt).find("too long") != std::string_view::npos) break;
    }
    if (!ok) {
      ok = encode(0, s);
      if (ok) out.approximations.push_back("the symbol is wider than the largest width given");
    }
  }
  // A symbol that cannot be made, or is too large to draw, is a marked box.
  const auto box = [&](std::string error) {
    out.error = std::move(error);
    out.mask = MarkedBox(request.maxWidth > 0 ? request.maxWidth : 200,
                         request.maxHeight > 0 ? request.maxHeight : 100);
    return std::move(out);
  };
  if (!ok) return box(s ? s->errtxt : "libzint failed");
  if (static_cast<long long>(s->width) * module * s->rows * rowHeight > kMaxDots)
    return box("the symbol is too large to draw");
  if (request.maxHeight > 0 && s->rows * rowHeight > request.maxHeight)
    out.approximations.push_back("the symbol is taller than the largest height given");
  out.mask = Image(s->width * module, s->rows * rowHeight);
  for (int r = 0; r < s->rows; ++r)
    for (int c = 0; c < s->width; ++c)
      if (ModuleSet(*s, r, c))
        FillRect(out.mask, static_cast<long long>(c) * module,
                 static_cast<long long>(r) * rowHeight, module, rowHeight, Paint::kBlack);
  return out;
}

}  // namespace zvx::preview
