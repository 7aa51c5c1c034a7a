// Draws the fields of the image buffer onto a label, one drawing per field
// type.
#pragma once

#include "preview/budget.h"
#include "preview/buffer_fields.h"
#include "preview/image.h"
#include "preview/layout.h"
#include "preview/notes.h"
#include "preview/printer_state.h"
#include "preview/resident_font.h"

namespace zvx::preview {

// What drawing a field draws with: the graphics, variables and counters of
// the printer, where it notes what is not drawn exactly, the budget each
// step takes its dots from first, the render's glyphs, and the printer's
// resolution; what it lays is told to `layout` when there is one.
struct Drawing {
  const PrinterState& state;
  Notes& notes;
  Budget& budget;
  Glyphs& glyphs;
  int dpi;
  LayoutRecorder* layout = nullptr;
};

// Draws `e` onto `image`, moved by the origin (originX, originY). The
// field's mask is kept turned as it is laid and made again only when what
// it shows changed, or when the budget had no room to keep it. Once the
// budget is spent the field is left unfinished.
void DrawField(Image& image, Element& e, int originX, int originY, const Drawing& with);

}  // namespace zvx::preview
