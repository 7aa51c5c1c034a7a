// The fields of the image buffer: what each drawing command (T, B, b, LE,
// LO, LW, LS, X, GW, GG) adds, read from its line. A field type added here
// needs its drawing in draw_fields.cpp, or the build fails.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "preview/fields.h"
#include "preview/image.h"
#include "preview/notes.h"
#include "preview/stream.h"
#include "preview/symbols.h"

namespace zvx::preview {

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
// A placement holds the graphic stored under its name when it was placed
// (none when nothing was): storing or deleting under the name later leaves
// it as it is.
struct GraphicField {
  int x, y;
  std::string name;
  std::shared_ptr<const Image> graphic;
};
using Field = std::variant<TextField, BarcodeField, Pdf417Field, RectField, DiagonalField, BoxField,
                           BitmapField, GraphicField>;

// A field in the buffer, with the mask last drawn for it and what it was
// drawn from: successive labels mostly draw the same. `kept` when the mask
// has its room in the render's budget and stays for the next label. A
// barcode's mask may reach `maskLeft` dots left of the field's corner, and
// holds its `readable` line; `marked` when it is a marked box. The field
// is placed from the reference point (R) in force when it was added.
struct Element {
  int line;
  Field field;
  std::string drawnFrom;
  Image mask;
  bool kept = false;
  int maskLeft = 0;
  ReadableLine readable;
  int originX = 0;
  int originY = 0;
  bool marked = false;
};

// The bytes of data `field` holds: its texts, or a bitmap's bytes.
std::size_t FieldBytes(const Field& field);

// Each reader takes the command's line and what follows its word; it gives
// the field, or nothing when the line is skipped (the reason is in `notes`).
std::optional<Field> ReadText(const Item& item, std::string_view args, Notes& notes);
std::optional<Field> ReadBarcode(const Item& item, std::string_view args, Notes& notes);
std::optional<Field> ReadPdf417(const Item& item, std::string_view args, Notes& notes);
std::optional<Field> ReadRect(const Item& item, std::string_view args, Paint paint, Notes& notes);
// LS, or X when `box`.
std::optional<Field> ReadLine5(const Item& item, std::string_view args, bool box, Notes& notes);
std::optional<Field> ReadBitmap(const Item& item, std::string_view args, Notes& notes);
std::optional<Field> ReadPlacement(const Item& item, std::string_view args, Notes& notes);

}  // namespace zvx::preview
