"""Sample program: the shipping label of sample_label.c through the Python
package, with the same report and the same bytes in "PBuffi.txt". A call
that fails raises zvxlab.ZvxError: its code goes into the report, with what
failed and why on the line after."""
import sys
from typing import Callable, Optional

import zvxlab

failures = 0


def report(what: str, error: Optional[zvxlab.ZvxError] = None) -> None:
    print("%-44s -> %d" % (what, error.code if error else 0))
    if error:
        print("  %s" % error.detail)  # on Linux the target tried and what the system said


def check(what: str, call: Callable[[], object]) -> None:
    global failures
    try:
        call()
    except zvxlab.ZvxError as e:
        failures += 1
        report(what, e)
        return
    report(what)


def main() -> int:
    try:
        port = zvxlab.connect(0)  # port 0: the capture file
    except zvxlab.ZvxError as e:
        report("OpenPort(0)", e)
        return 1
    report("OpenPort(0)")

    with port as p:
        check("ZVX_ClearBuffer()", p.clear_buffer)
        check("ZVX_SetLabelHeight(400, 24)", lambda: p.set_label_height(400, 24))
        check("ZVX_SetLabelWidth(832)", lambda: p.set_label_width(832))
        check("ZVX_SetCoordinateOrigin(0, 0)", lambda: p.set_coordinate_origin(0, 0))
        check("ZVX_SetPrintSpeed(4)", lambda: p.set_print_speed(4))
        check("ZVX_SetDarkness(12)", lambda: p.set_darkness(12))
        check("ZVX_DefineCounter(0, 6, 'L', \"+1\", \"Serial\")",
              lambda: p.define_counter(0, 6, "L", "+1", "Serial"))
        # Resident font 3 (the number), rotation 0, multipliers 1 and style N by default.
        check("ZVX_DrawText(30, 20, 0, 3, 1, 1, 'N', ...)",
              lambda: p.draw_text(30, 20, font=3, text="ZORVEX Logistics"))
        # Barcode type "1": Code 128, its quiet zone (10 modules) clear of the box;
        # PDF417 rows of 3 modules.
        check("ZVX_DrawBarcode(34, 70, 0, \"1\", ...)",
              lambda: p.draw_barcode(34, 70, barcode_type="1", narrow=2, wide=4, height=80, readable="B",
                                     data="SHIP-0042"))
        check("ZVX_DrawBar2D_Pdf417(520, 70, ...)",
              lambda: p.draw_pdf417(520, 70, max_width=240, max_height=160, security=0, row_height=6,
                                    data="TO:Dock 7;ORDER:42;QTY:12"))
        check("ZVX_DrawRectangle(10, 10, 4, 810, 380)",
              lambda: p.draw_rectangle(x1=10, y1=10, thickness=4, x2=810, y2=380))
        # The line runs between the box's sides: the printer draws it by
        # exclusive-or, so crossing the box would cut gaps into it.
        check("ZVX_DrawLineOr(14, 190, 792, 4)", lambda: p.draw_line_or(x=14, y=190, width=792, height=4))
        check("ZVX_PrintLabel(1, 1)", lambda: p.print_label(sets=1))  # one copy of each set by default
    print("%-44s -> %d" % ("GetErrState()", zvxlab.get_err_state()))

    try:
        with open("PBuffi.txt", "rb") as f:
            data = f.read()
    except OSError:
        print("PBuffi.txt is missing")
        return 1
    print("PBuffi.txt holds:")
    shown = []
    for c in data:
        if c == 13:
            shown.append("\\r")
        elif c == 10:
            shown.append("\\n\n")
        elif c < 32 or c > 126:
            shown.append("\\x%02X" % c)
        else:
            shown.append(chr(c))
    sys.stdout.write("".join(shown))
    return 0 if failures == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
