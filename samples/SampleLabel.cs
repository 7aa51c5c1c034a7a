// Sample program: the shipping label of sample_label.c through the C#
// binding, with the same report and the same bytes in "PBuffi.txt".
using System;
using System.IO;
using System.Text;
using ZvxlabSharp;

static class SampleLabel
{
    static void Report(string what, int result) => Console.Write("{0,-44} -> {1}\n", what, result);

    static int Main()
    {
        // A connection's calls throw ZvxlabException for a result other than 0,
        // saying what failed and why; Dispose closes the port.
        try
        {
            using (var label = Zvxlab.Open(0))
            {
                Report("OpenPort(0)", 0);
                Report("ZVX_ClearBuffer()", label.ClearBuffer());
                Report("ZVX_SetLabelHeight(400, 24)", label.SetLabelHeight(400, 24));
                Report("ZVX_SetLabelWidth(832)", label.SetLabelWidth(832));
                Report("ZVX_SetCoordinateOrigin(0, 0)", label.SetCoordinateOrigin(0, 0));
                Report("ZVX_SetPrintSpeed(4)", label.SetPrintSpeed(4));
                Report("ZVX_SetDarkness(12)", label.SetDarkness(12));
                Report("ZVX_DefineCounter(0, 6, 'L', \"+1\", \"Serial\")",
                       label.DefineCounter(0, 6, (byte)'L', "+1", "Serial"));
                Report("ZVX_DrawText(30, 20, 0, 3, 1, 1, 'N', ...)",
                       label.DrawText(30, 20, 0, 3, 1, 1, (byte)'N', "ZORVEX Logistics"));
                // Barcode type "1": Code 128, its quiet zone (10 modules) clear of the box;
                // PDF417 rows of 3 modules.
                Report("ZVX_DrawBarcode(34, 70, 0, \"1\", ...)",
                       label.DrawBarcode(34, 70, 0, "1", 2, 4, 80, (byte)'B', "SHIP-0042"));
                Report("ZVX_DrawBar2D_Pdf417(520, 70, ...)",
                       label.DrawPdf417(520, 70, 240, 160, 0, 0, 0, 6, 0, 0, 0, 0, "TO:Dock 7;ORDER:42;QTY:12"));
                Report("ZVX_DrawRectangle(10, 10, 4, 810, 380)", label.DrawRectangle(10, 10, 4, 810, 380));
                // The line runs between the box's sides: the printer draws it by
                // exclusive-or, so crossing the box would cut gaps into it.
                Report("ZVX_DrawLineOr(14, 190, 792, 4)", label.DrawLineOr(14, 190, 792, 4));
                Report("ZVX_PrintLabel(1, 1)", label.PrintLabel(1, 1));
            }
        }
        catch (ZvxlabException e)
        {
            // For example "OpenPort: -1001 ...: tcp://127.0.0.1:9100: Connection refused".
            Console.Write("failed: {0}\n", e.Message);
            return 1;
        }
        Report("GetErrState()", Zvxlab.GetErrState());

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
        return 0;
    }
}
