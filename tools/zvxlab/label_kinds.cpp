/*
 * Says in tables what a label file may contain and how each part reaches the library. A Part joins
 * its name in the file, the builder's name, the list of its members and a function that calls the
 * builder. The label maker checks and converts values by the member lists alone; the function
 * later fetches them by name from Args and passes them in the builder's order. The names it asks
 * for must therefore be in the part's member list, or Args::At throws.
 */
#include "label_kinds.h"

#include <climits>
#include <stdexcept>

#include "zvxlab.h"

namespace zvx::tool {

namespace {

using T = MemberType;

// The range of int, held as long long because Convert compares the numbers in that type before
// they are passed on as int.
constexpr long long kMin = INT_MIN;
constexpr long long kMax = INT_MAX;

// The barcode types by name, and the printer's own codes as names of
// themselves (a number stands for its digits: 1 is "1").
constexpr Choice kBarcodeTypes[] = {
    {"code128", 0, "1"},
    {"code128a", 0, "1A"},
    {"code128b", 0, "1B"},
    {"code128c", 0, "1C"},
    {"gs1-128", 0, "1E"},
    {"code39", 0, "3"},
    {"code39check", 0, "3C"},
    {"code93", 0, "9"},
    {"codabar", 0, "K"},
    {"ean13", 0, "E30"},
    {"ean13+2", 0, "E32"},
    {"ean13+5", 0, "E35"},
    {"ean8", 0, "E80"},
    {"ean8+2", 0, "E82"},
    {"ean8+5", 0, "E85"},
    {"upca", 0, "UA0"},
    {"upca+2", 0, "UA2"},
    {"upca+5", 0, "UA5"},
    {"upce", 0, "UE0"},
    {"upce+2", 0, "UE2"},
    {"upce+5", 0, "UE5"},
    {"interleaved2of5", 0, "2"},
    {"interleaved2of5check", 0, "2C"},
    {"postnet", 0, "P"},
    {"plessey", 0, "L"},
    {"msi", 0, "M"},
    {"0", 0, "0"},
    {"1", 0, "1"},
    {"1A", 0, "1A"},
    {"1B", 0, "1B"},
    {"1C", 0, "1C"},
    {"1E", 0, "1E"},
    {"2", 0, "2"},
    {"2C", 0, "2C"},
    {"3", 0, "3"},
    {"3C", 0, "3C"},
    {"9", 0, "9"},
    {"E30", 0, "E30"},
    {"E32", 0, "E32"},
    {"E35", 0, "E35"},
    {"E80", 0, "E80"},
    {"E82", 0, "E82"},
    {"E85", 0, "E85"},
    {"K", 0, "K"},
    {"L", 0, "L"},
    {"M", 0, "M"},
    {"P", 0, "P"},
    {"UA0", 0, "UA0"},
    {"UA2", 0, "UA2"},
    {"UA5", 0, "UA5"},
    {"UE0", 0, "UE0"},
    {"UE2", 0, "UE2"},
    {"UE5", 0, "UE5"},
};

// The builder takes one character here, so it stands in `number` and the text is null; "center" is
// passed on as 'C'.
constexpr Choice kJustify[] = {{"left", 'L', nullptr},
                               {"center", 'C', nullptr},
                               {"right", 'R', nullptr},
                               {"none", 'N', nullptr}};

constexpr Choice kDirection[] = {{"top", 'T', nullptr}, {"bottom", 'B', nullptr}};

// clang-format off
constexpr Member kText[] = {
    {"x", T::kInteger, nullptr, kMin, kMax},
    {"y", T::kInteger, nullptr, kMin, kMax},
    {"rotation", T::kInteger, "0", 0, 3},
    {"font", T::kFont, "3"},
    {"hMultiplier", T::kInteger, "1", 1, 24},
    {"vMultiplier", T::kInteger, "1", 1, 24},
    {"reverse", T::kBoolean, "false"},
    {"data", T::kText, nullptr, 0, 100},
};
// After name and type come the fallback (nullptr makes the member required), the lowest and
// highest value, and the choices. Without "narrow" and "wide" the builder gets 2 and 4. Each
// member is checked by itself; the two are not compared.
constexpr Member kBarcode[] = {
    {"x", T::kInteger, nullptr, kMin, kMax},
    {"y", T::kInteger, nullptr, kMin, kMax},
    {"rotation", T::kInteger, "0", 0, 3},
    {"type", T::kChoice, nullptr, 0, 0, kBarcodeTypes},
    {"narrow", T::kInteger, "2", 1, kMax},
    {"wide", T::kInteger, "4", 1, kMax},
    {"height", T::kInteger, nullptr, 1, kMax},
    {"readable", T::kBoolean, "true"},
    {"data", T::kText, nullptr, 0, 100},
};
// "rows" and "columns" take any int and are 0 when left out. The limit of "data" is in bytes,
// counted after placeholders are filled.
constexpr Member kPdf417[] = {
    {"x", T::kInteger, nullptr, kMin, kMax},
    {"y", T::kInteger, nullptr, kMin, kMax},
    {"width", T::kInteger, nullptr, 1, kMax},
    {"height", T::kInteger, nullptr, 1, kMax},
    {"security", T::kInteger, "0", 0, 8},
    {"compaction", T::kInteger, "0", 0, 1},
    {"module", T::kInteger, "0", 0, 8},
    {"rowHeight", T::kInteger, "6", 4, 99},
    {"rows", T::kInteger, "0", kMin, kMax},
    {"columns", T::kInteger, "0", kMin, kMax},
    {"truncated", T::kBoolean, "false"},
    {"rotation", T::kInteger, "0", 0, 3},
    {"data", T::kText, nullptr, 0, 2710},
};
// A box and a diagonal: corner x, y to corner x2, y2, lines `thickness` dots wide.
constexpr Member kCorners[] = {
    {"x", T::kInteger, nullptr, kMin, kMax},
    {"y", T::kInteger, nullptr, kMin, kMax},
    {"x2", T::kInteger, nullptr, kMin, kMax},
    {"y2", T::kInteger, nullptr, kMin, kMax},
    {"thickness", T::kInteger, "1", 1, kMax},
};
// Shared by "line" and "whiteLine". It takes a size, not a second corner as a box does, and the
// size may be 0.
constexpr Member kLine[] = {
    {"x", T::kInteger, nullptr, kMin, kMax},
    {"y", T::kInteger, nullptr, kMin, kMax},
    {"width", T::kInteger, nullptr, 0, kMax},
    {"height", T::kInteger, nullptr, 0, kMax},
};
// The path has no bounds here; Convert makes it absolute and requires a regular file.
constexpr Member kImage[] = {
    {"x", T::kInteger, nullptr, kMin, kMax},
    {"y", T::kInteger, nullptr, kMin, kMax},
    {"path", T::kPath, nullptr},
};
// "height" may be negative, "width" may not. "name" has no fallback, so each truetype field must
// give one of at most 16 bytes.
constexpr Member kTrueType[] = {
    {"x", T::kInteger, nullptr, kMin, kMax},
    {"y", T::kInteger, nullptr, kMin, kMax},
    {"height", T::kInteger, "0", kMin, kMax},
    {"width", T::kInteger, "0", 0, kMax},
    {"face", T::kText, "\"\"", 0, 1000},
    {"direction", T::kInteger, "1", 1, 4},
    {"weight", T::kInteger, "400", 0, 1000},
    {"italic", T::kBoolean, "false"},
    {"underline", T::kBoolean, "false"},
    {"strikeOut", T::kBoolean, "false"},
    {"name", T::kText, nullptr, 0, 16},
    {"data", T::kText, nullptr, 0, 10000},
};
// "step" is text, sign included: "+1" is accepted, while the bare number 1 is refused as no
// string.
constexpr Member kCounter[] = {
    {"number", T::kInteger, nullptr, 0, 9},
    {"length", T::kInteger, nullptr, 1, 40},
    {"justify", T::kChoice, "\"left\"", 0, 0, kJustify},
    {"step", T::kText, "\"+1\"", 0, 100},
    {"prompt", T::kText, "\"\"", 0, 100},
};
// Numbers go up to 99 here, against 9 for a counter.
constexpr Member kVariable[] = {
    {"number", T::kInteger, nullptr, 0, 99},
    {"length", T::kInteger, nullptr, 1, 99},
    {"justify", T::kChoice, "\"left\"", 0, 0, kJustify},
    {"prompt", T::kText, "\"\"", 0, 100},
};

// The fallback "true" matters because this step is always made: a file that says nothing about it
// clears the buffer.
constexpr Member kClear[] = {{"clear", T::kBoolean, "true"}};
// Only "gap" has a fallback, so "height" alone gives a gap of 24, but "gap" alone is an error.
constexpr Member kHeight[] = {
    {"height", T::kInteger, nullptr, 1, 65535},
    {"gap", T::kInteger, "24", 16, 240},
};
constexpr Member kWidth[] = {{"width", T::kInteger, nullptr, 1, kMax}};
// Either member is enough: "originX": 10 alone sets the origin to 10, 0.
constexpr Member kOrigin[] = {
    {"originX", T::kInteger, "0", kMin, kMax},
    {"originY", T::kInteger, "0", kMin, kMax},
};
// With no fallback and a step made only when given, a file without "speed" makes no speed call at
// all. "darkness" works the same way.
constexpr Member kSpeed[] = {{"speed", T::kInteger, nullptr, 0, 6}};
constexpr Member kDarkness[] = {{"darkness", T::kInteger, nullptr, 0, 20}};
// "top" is passed on as 'T' and "bottom" as 'B'.
constexpr Member kSetDirection[] = {{"direction", T::kChoice, nullptr, 0, 0, kDirection}};
// These stand at the top level of the file, beside "label" and "fields".
constexpr Member kPrint[] = {
    {"sets", T::kInteger, "1", 1, 65535},
    {"copies", T::kInteger, "1", 1, 65535},
};
// clang-format on

const Part kFieldKinds[] = {
    {"text", "ZVX_DrawText", kText,
     [](const Args& a) {
       // Booleans arrive as 1 or 0 and are turned into the letters this builder takes. The font is
       // either a number from 1 to 5 or a letter's code, both passed through Char.
       return ZVX_DrawText(a.Int("x"), a.Int("y"), a.Int("rotation"), a.Char("font"),
                           a.Int("hMultiplier"), a.Int("vMultiplier"), a.Int("reverse") ? 'R' : 'N',
                           a.Text("data"));
     }},
    {"barcode", "ZVX_DrawBarcode", kBarcode,
     [](const Args& a) {
       // The type goes out as the choice's text, not the name in the file: "code39" is passed on
       // as "3".
       return ZVX_DrawBarcode(a.Int("x"), a.Int("y"), a.Int("rotation"), a.Text("type"),
                              a.Int("narrow"), a.Int("wide"), a.Int("height"),
                              a.Int("readable") ? 'B' : 'N', a.Text("data"));
     }},
    {"pdf417", "ZVX_DrawBar2D_Pdf417", kPdf417,
     [](const Args& a) {
       // Here "truncated" stays 1 or 0, unlike the letter flags of text and barcode.
       return ZVX_DrawBar2D_Pdf417(a.Int("x"), a.Int("y"), a.Int("width"), a.Int("height"),
                                   a.Int("security"), a.Int("compaction"), a.Int("module"),
                                   a.Int("rowHeight"), a.Int("rows"), a.Int("columns"),
                                   a.Int("truncated"), a.Int("rotation"), a.Text("data"));
     }},
    {"box", "ZVX_DrawRectangle", kCorners,
     [](const Args& a) {
       // The builder wants the thickness between the two corners, while the member list has it
       // last. Looking values up by name keeps the two orders independent.
       return ZVX_DrawRectangle(a.Int("x"), a.Int("y"), a.Int("thickness"), a.Int("x2"),
                                a.Int("y2"));
     }},
    {"diagonal", "ZVX_DrawDiagonal", kCorners,
     [](const Args& a) {
       return ZVX_DrawDiagonal(a.Int("x"), a.Int("y"), a.Int("thickness"), a.Int("x2"),
                               a.Int("y2"));
     }},
    {"line", "ZVX_DrawLineOr", kLine,
     [](const Args& a) {
       return ZVX_DrawLineOr(a.Int("x"), a.Int("y"), a.Int("width"), a.Int("height"));
     }},
    {"whiteLine", "ZVX_DrawWhiteLine", kLine,
     [](const Args& a) {
       return ZVX_DrawWhiteLine(a.Int("x"), a.Int("y"), a.Int("width"), a.Int("height"));
     }},
    {"image", "ZVX_PrintPCX", kImage,
     [](const Args& a) { return ZVX_PrintPCX(a.Int("x"), a.Int("y"), a.Text("path")); }},
    {"truetype", "ZVX_DrawTextTrueTypeW", kTrueType,
     [](const Args& a) {
       // "face" and "name" are both strings, so swapping them would still compile; the order here
       // has to follow the builder's.
       return ZVX_DrawTextTrueTypeW(a.Int("x"), a.Int("y"), a.Int("height"), a.Int("width"),
                                    a.Text("face"), a.Int("direction"), a.Int("weight"),
                                    a.Int("italic"), a.Int("underline"), a.Int("strikeOut"),
                                    a.Text("name"), a.Text("data"));
     }},
    {"counter", "ZVX_DefineCounter", kCounter,
     [](const Args& a) {
       return ZVX_DefineCounter(a.Int("number"), a.Int("length"), a.Char("justify"), a.Text("step"),
                                a.Text("prompt"));
     }},
    {"variable", "ZVX_DefineVariable", kVariable,
     [](const Args& a) {
       // The casts cannot wrap, since the ranges in kVariable refuse negative numbers.
       return ZVX_DefineVariable(static_cast<unsigned>(a.Int("number")),
                                 static_cast<unsigned>(a.Int("length")), a.Char("justify"),
                                 a.Text("prompt"));
     }},
};

// The order of this table is the order of the calls, so clearing comes before the other settings.
// The trailing `true` marks the one step made even when the file gives none of its members; with
// "clear": false its call is still listed, but returns 0 without touching the buffer.
const Part kSetupSteps[] = {
    {"clear", "ZVX_ClearBuffer", kClear,
     [](const Args& a) { return a.Int("clear") ? ZVX_ClearBuffer() : 0; }, true},
    {"height", "ZVX_SetLabelHeight", kHeight,
     [](const Args& a) {
       return ZVX_SetLabelHeight(static_cast<unsigned>(a.Int("height")),
                                 static_cast<unsigned>(a.Int("gap")));
     }},
    {"width", "ZVX_SetLabelWidth", kWidth,
     [](const Args& a) { return ZVX_SetLabelWidth(a.Int("width")); }},
    {"origin", "ZVX_SetCoordinateOrigin", kOrigin,
     [](const Args& a) { return ZVX_SetCoordinateOrigin(a.Int("originX"), a.Int("originY")); }},
    {"speed", "ZVX_SetPrintSpeed", kSpeed,
     [](const Args& a) { return ZVX_SetPrintSpeed(static_cast<unsigned>(a.Int("speed"))); }},
    {"darkness", "ZVX_SetDarkness", kDarkness,
     [](const Args& a) { return ZVX_SetDarkness(static_cast<unsigned>(a.Int("darkness"))); }},
    {"direction", "ZVX_SetDirection", kSetDirection,
     [](const Args& a) { return ZVX_SetDirection(a.Char("direction")); }},
};

// Kept apart from the setup steps because its call has to follow the fields.
const Part kPrintStep = {"print", "ZVX_PrintLabel", kPrint, [](const Args& a) {
                           return ZVX_PrintLabel(static_cast<unsigned>(a.Int("sets")),
                                                 static_cast<unsigned>(a.Int("copies")));
                         }};

}  // namespace

// Relies on values_[i] belonging to members_[i], the order in which Step pushes them. Names from
// the file are checked before this, so a throw means that a builder function above asks for a name
// its member list lacks.
const Arg& Args::At(std::string_view name) const {
  for (std::size_t i = 0; i < members_.size(); ++i)
    if (members_[i].name == name) return values_[i];
  throw std::logic_error("no member " + std::string(name));
}

// The spans view static tables, so a pointer to one of their parts, as each Call keeps, stays
// valid after the span is gone.
std::span<const Part> FieldKinds() { return kFieldKinds; }
std::span<const Part> SetupSteps() { return kSetupSteps; }
const Part& PrintStep() { return kPrintStep; }

}  // namespace zvx::tool
