// Sample program: the shipping label of sample_label.c through the C#
// binding, with the same report and the same bytes in "PBuffi.txt". A call
// that fails throws ZvxlabException: its code goes into the report, with what
// failed and why on the line after.
using System;
using System.IO;
using System.Text;
using ZvxlabSharp;

static class SampleLabel
{
    static int failures = 0;

    static void Report(string what, ZvxlabException error = null)
    {
        Console.Write("{0,-44} -> {1}\n", what, error != null ? error.Code : 0);
        if (error != null)
            Console.Write("  {0}\n", error.Detail);  // on Linux the target tried and what the system said
    }

    static void Check(string what, Func<int> call)
    {
        try
        {
            call();
        }
        catch (ZvxlabException e)
        {
            ++failures;
            Report(what, e);
            return;
        }
        Report(what);
    }

    static int Main()
    {
        Connection label;
        try
        {
            label = Zvxlab.Open(0);  // port 0: the capture file
        }
        catch (ZvxlabException e)
        {
            Report("OpenPort(0)", e);
            return 1;
        }
        Report("OpenPort(0)");

        using (label)  // Dispose closes the port
        {
            Check("ZVX_ClearBuffer()", label.ClearBuffer);
            Check("ZVX_SetLabelHeight(400, 24)", () => label.SetLabelHeight(400, 24));
            Check("ZVX_SetLabelWidth(832)", () => label.SetLabelWidth(832));
            Check("ZVX_SetCoordinateOrigin(0, 0)", () => label.SetCoordinateOrigin(0, 0));
            Check("ZVX_SetPrintSpeed(4)", () => label.SetPrintSpeed(4));
            Check("ZVX_SetDarkness(12)", () => label.SetDarkness(12));
            Check("ZVX_DefineCounter(0, 6, 'L', \"+1\", \"Serial\")",
                  () => label.DefineCounter(0, 6, (byte)'L', "+1", "Serial"));
            // Resident font 3: the number, not the digit.
            Check("ZVX_DrawText(30, 20, 0, 3, 1, 1, 'N', ...)",
                  () => label.DrawText(30, 20, rotation: 0, font: 3, hMultiplier: 1, vMultiplier: 1,
                                       style: (byte)'N', text: "ZORVEX Logistics"));
            // Barcode type "1": Code 128, its quiet zone (10 modules) clear of the box;
            // PDF417 rows of 3 modules.
            Check("ZVX_DrawBarcode(34, 70, 0, \"1\", ...)",
                  () => label.DrawBarcode(34, 70, rotation: 0, barcodeType: "1", narrow: 2, wide: 4, height: 80,
                                          readable: (byte)'B', data: "SHIP-0042"));
            Check("ZVX_DrawBar2D_Pdf417(520, 70, ...)",
                  () => label.DrawPdf417(520, 70, maxWidth: 240, maxHeight: 160, security: 0, compaction: 0,
                                         moduleWidth: 0, rowHeight: 6, rows: 0, columns: 0, truncated: 0,
                                         orientation: 0, data: "TO:Dock 7;ORDER:42;QTY:12"));
            Check("ZVX_DrawRectangle(10, 10, 4, 810, 380)",
                  () => label.DrawRectangle(x1: 10, y1: 10, thickness: 4, x2: 810, y2: 380));
            // The line runs between the box's sides: the printer draws it by
            // exclusive-or, so crossing the box would cut gaps into it.
            Check("ZVX_DrawLineOr(14, 190, 792, 4)", () => label.DrawLineOr(x: 14, y: 190, width: 792, height: 4));
            Check("ZVX_PrintLabel(1, 1)", () => label.PrintLabel(sets: 1, copies: 1));
        }
        Console.Write("{0,-44} -> {1}\n", "GetErrState()", Zvxlab.GetErrState());

        if (!File.Exists("PBuffi.txt"))
        {
            Console.Write("PBuffi.txt is missing\n");
            return 1;
        }
        Console.Write("PBuffi.txt holds:\n");
        var shown = new StringBuilder();
        foreach (byte c in File.ReadAllBytes("PBuffi.txt"))
        {
            if (c == 13) shown.Append("\\r");
            else if (c == 10) shown.Append("\\n\n");
            else if (c < 32 || c > 126) shown.AppendFormat("\\x{0:X2}", c);
            else shown.Append((char)c);
        }
        Console.Write(shown.ToString());
        return failures == 0 ? 0 : 1;
    }
}
