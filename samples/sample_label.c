/* Sample program: opens the capture file (port 0), builds a shipping label
 * (size, origin, speed, darkness, a text, a Code 128 barcode, a PDF417 symbol,
 * a box, a line, a serial-number counter) and prints it; then shows what
 * reached the capture file "PBuffi.txt" in the current directory. */
#include <stdio.h>

#include "zvxlab.h"

static int failures = 0;

/* A call's result; a failure also with its reason in words (on Linux the
 * target tried and what the system said, from GetErrDetail). */
static void check(const char* what, int result) {
  printf("%-44s -> %d\n", what, result);
  if (result == 0) return;
  ++failures;
#if !defined(_WIN32)
  char detail[256];
  GetErrDetail(detail, sizeof detail);
  printf("  %s\n", detail);
#endif
}

int main(void) {
  int opened = OpenPort(0);
  check("OpenPort(0)", opened);
  if (opened != 0) return 1;

  check("ZVX_ClearBuffer()", ZVX_ClearBuffer());
  check("ZVX_SetLabelHeight(400, 24)", ZVX_SetLabelHeight(400, 24));
  check("ZVX_SetLabelWidth(832)", ZVX_SetLabelWidth(832));
  check("ZVX_SetCoordinateOrigin(0, 0)", ZVX_SetCoordinateOrigin(0, 0));
  check("ZVX_SetPrintSpeed(4)", ZVX_SetPrintSpeed(4));
  check("ZVX_SetDarkness(12)", ZVX_SetDarkness(12));
  check("ZVX_DefineCounter(0, 6, 'L', \"+1\", \"Serial\")",
        ZVX_DefineCounter(0, 6, 'L', "+1", "Serial"));
  check("ZVX_DrawText(30, 20, 0, 3, 1, 1, 'N', ...)",
        ZVX_DrawText(30, 20, 0, 3, 1, 1, 'N', "ZORVEX Logistics"));
  /* Barcode type "1": Code 128, its quiet zone (10 modules) clear of the box;
   * PDF417 rows of 3 modules. */
  check("ZVX_DrawBarcode(34, 70, 0, \"1\", ...)",
        ZVX_DrawBarcode(34, 70, 0, "1", 2, 4, 80, 'B', "SHIP-0042"));
  check(
      "ZVX_DrawBar2D_Pdf417(520, 70, ...)",
      ZVX_DrawBar2D_Pdf417(520, 70, 240, 160, 0, 0, 0, 6, 0, 0, 0, 0, "TO:Dock 7;ORDER:42;QTY:12"));
  check("ZVX_DrawRectangle(10, 10, 4, 810, 380)", ZVX_DrawRectangle(10, 10, 4, 810, 380));
  /* The line runs between the box's sides: the printer draws it by
   * exclusive-or, so crossing the box would cut gaps into it. */
  check("ZVX_DrawLineOr(14, 190, 792, 4)", ZVX_DrawLineOr(14, 190, 792, 4));
  check("ZVX_PrintLabel(1, 1)", ZVX_PrintLabel(1, 1));
  ClosePort();
  printf("%-44s -> %d\n", "GetErrState()", GetErrState());

  FILE* f = fopen("PBuffi.txt", "rb");
  if (!f) {
    printf("PBuffi.txt is missing\n");
    return 1;
  }
  printf("PBuffi.txt holds:\n");
  int c;
  while ((c = fgetc(f)) != EOF) {
    if (c == '\r') {
      fputs("\\r", stdout);
    } else if (c == '\n') {
      fputs("\\n\n", stdout);
    } else if (c < 32 || c > 126) {
      printf("\\x%02X", c);
    } else {
      putchar(c);
    }
  }
  fclose(f);
  return failures == 0 ? 0 : 1;
}
