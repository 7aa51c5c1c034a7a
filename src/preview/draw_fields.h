// Draws the fields of the image buffer onto a label, one drawing per field
// type.
#pragma once

#include "preview/buffer_fields.h"
#include "preview/image.h"
#include "preview/notes.h"
#include "preview/printer_state.h"

namespace zvx::preview {

// Draws `e` onto `image`, moved by the origin (originX, originY), with the
// graphics, variables and counters of `state`. The field's mask is made
// again only when what it shows changed; what is not drawn exactly is noted.
void DrawField(Image& image, Element& e, int originX, int originY, const PrinterState& state,
               Notes& notes);

}  // namespace zvx::preview
