// Sample program: the shipping label of sample_label.c through the C#
// binding, with the same report and the same bytes in "PBuffi.txt".
using System;
using System.IO;
using System.Text;
using ZvxlabSharp;

static class SampleLabel
{
    static int failures = 0;

    static void Check(string what, int result)
    {
        Console.Write("{0,-44} -> {1}\n", what, result);
        if (result != 0) ++failures;
    }

    static int Main()
    {
        int opened = Zvxlab.OpenPort(0);
        Console.Write("{0,-44} -> {1}\n", "OpenPort(0)", opened);
        if (opened != 0) return 1;

        Check("ZVX_ClearBuffer()", Zvxlab.ZVX_ClearBuffer());
        Check("ZVX_SetLabelHeight(400, 24)", Zvxlab.ZVX_SetLabelHeight(400, 24));
        Check("ZVX_SetLabelWidth(832)", Zvxlab.ZVX_SetLabelWidth(832));
        Check("ZVX_SetCoordinateOrigin(0, 0)", Zvxlab.ZVX_SetCoordinateOrigin(0, 0));
        Check("ZVX_SetPrintSpeed(4)", Zvxlab.ZVX_SetPrintSpeed(4));
        Check("ZVX_SetDarkness(12)", Zvxlab.ZVX_SetDarkness(12));
        Check("ZVX_DefineCounter(0, 6, 'L', \"+1\", \"Serial\")",
              Zvxlab.ZVX_DefineCounter(0, 6, (byte)'L', "+1", "Serial"));
        Check("ZVX_DrawText(30, 20, 0, 3, 1, 1, 'N', ...)",
              Zvxlab.ZVX_DrawText(30, 20, 0, 3, 1, 1, (byte)'N', "ZORVEX Logistics"));
        // Barcode type "1": Code 128, its quiet zone (10 modules) clear of the box;
        // PDF417 rows of 3 modules.
        Check("ZVX_DrawBarcode(34, 70, 0, \"1\", ...)",
              Zvxlab.ZVX_DrawBarcode(34, 70, 0, "1", 2, 4, 80, (byte)'B', "SHIP-0042"));
        Check("ZVX_DrawBar2D_Pdf417(520, 70, ...)",
              Zvxlab.ZVX_DrawBar2D_Pdf417(520, 70, 240, 160, 0, 0, 0, 6, 0, 0, 0, 0,
                                          "TO:Dock 7;ORDER:42;QTY:12"));
        Check("ZVX_DrawRectangle(10, 10, 4, 810, 380)", Zvxlab.ZVX_DrawRectangle(10, 10, 4, 810, 380));
        // The line runs between the box's sides: the printer draws it by
        // exclusive-or, so crossing the box would cut gaps into it.
        Check("ZVX_DrawLineOr(14, 190, 792, 4)", Zvxlab.ZVX_DrawLineOr(14, 190, 792, 4));
        Check("ZVX_PrintLabel(1, 1)", Zvxlab.ZVX_PrintLabel(1, 1));
        Zvxlab.ClosePort();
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
