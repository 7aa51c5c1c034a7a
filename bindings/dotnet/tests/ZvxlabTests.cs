// The C# binding against the built library, through the capture file of a
// fresh directory. Exits 1 on the first failed check.
using System;
using System.IO;
using System.Text;
using ZvxlabSharp;

static class ZvxlabTests
{
    static void Expect(bool ok, string what)
    {
        if (ok) return;
        Console.Error.WriteLine("FAILED: " + what);
        Environment.Exit(1);
    }

    static string Captured() => Encoding.UTF8.GetString(File.ReadAllBytes("PBuffi.txt"));

    // Each call must be refused before the library sees it, with a message
    // that says why; nothing reaches the capture file.
    static void Refused(Connection c, Action call, string message)
    {
        long before = new FileInfo("PBuffi.txt").Length;
        try
        {
            call();
            Expect(false, "refused: " + message);
        }
        catch (ZvxlabInputException e)
        {
            Expect(e.Message.Contains(message), "message '" + e.Message + "' says '" + message + "'");
        }
        Expect(new FileInfo("PBuffi.txt").Length == before && Zvxlab.GetErrState() == 0, "nothing sent: " + message);
    }

    static int Main()
    {
        var dir = Path.Combine(Path.GetTempPath(), "zvxlab-cs-" + Guid.NewGuid());
        Directory.CreateDirectory(dir);
        Directory.SetCurrentDirectory(dir);
        try
        {
            Expect(Zvxlab.ZVX_E_ALREADY_OPEN == -4000 && Zvxlab.ResultName(-4000) == "ZVX_E_ALREADY_OPEN",
                   "codes from the header");
            Expect(Zvxlab.ResultName(-12) == "ZVX_CANCELLED_AFTER_BYTES" && Zvxlab.ResultName(3) == "ZVX_UNKNOWN",
                   "names of values that are no code");

            using (Zvxlab.Open(0))
            {
                // Font 3 is the number; characters are bytes; texts go out as UTF-8.
                Expect(Zvxlab.ZVX_DrawText(30, 20, 0, 3, 1, 1, (byte)'N', "Grüße") == 0, "ZVX_DrawText");
                Expect(Zvxlab.ZVX_DrawText(0, 0, 0, (byte)'A', 1, 1, (byte)'R', "x") == 0, "font A");
                Expect(Zvxlab.Pulse(new byte[] { 0, 65, 13, 10 }, 4, 0) == 0, "Pulse");
                Expect(Zvxlab.ZVX_PrintLabel(0, 1) == Zvxlab.ZVX_E_PRINT_LABEL_INVALID, "invalid as a result");
                try
                {
                    Zvxlab.Check(Zvxlab.ZVX_PrintLabel(0, 1), "ZVX_PrintLabel");
                    Expect(false, "Check throws");
                }
                catch (ZvxlabException e)
                {
                    Expect(e.Code == -3051 && e.Name == "ZVX_E_PRINT_LABEL_INVALID" &&
                           e.Message.StartsWith("ZVX_PrintLabel: -3051 ZVX_E_PRINT_LABEL_INVALID: "),
                           "the exception's code, name and text: " + e.Message);
                }
                try
                {
                    Zvxlab.Open(0);
                    Expect(false, "a second Open throws");
                }
                catch (ZvxlabException e)
                {
                    Expect(e.Code == Zvxlab.ZVX_E_ALREADY_OPEN, "already open");
                }
            }
            Expect(Zvxlab.GetErrState() == Zvxlab.ZVX_E_PORT_CLOSED, "Dispose closed the port");
            Expect(Zvxlab.ZVX_ClearBuffer() == Zvxlab.ZVX_E_CLEAR_BUFFER_CLOSED, "no port open after Dispose");
            Expect(Captured() == "T30,20,0,3,1,1,N,\"Grüße\"\r\nT0,0,0,A,1,1,R,\"x\"\r\n\0A\r\n",
                   "capture file: " + Captured());

            // A connection's calls: texts in the library's code page, checked arguments and results.
            Environment.SetEnvironmentVariable("ZVXLAB_CODEPAGE", "CP1252");
            using (var c = Zvxlab.Open(0))
            {
                Expect(c.DrawText(0, 0, 0, 1, 1, 1, (byte)'N', "Grüße") == 0, "a connection's DrawText");
                Expect(File.ReadAllBytes("PBuffi.txt").Length == "T0,0,0,1,1,1,N,\"Grüße\"\r\n".Length,
                       "Grüße in CP1252, one byte a character");
                Refused(c, () => c.DrawText(0, 0, 0, (byte)'3', 1, 1, (byte)'N', "x"), "is the character '3'");
                Refused(c, () => c.DrawText(0, 0, 0, 1, 1, 1, (byte)'N', "A中B"), "'中', which the library's code page");
                Refused(c, () => c.DrawText(0, 0, 0, 1, 1, 1, (byte)'N', new string('x', 101)), "101 bytes long");
                Refused(c, () => c.FormDownload(new string('n', 17)), "at most 16");
                Refused(c, () => c.Pulse(new byte[3], 4, 0), "read 4 bytes from a buffer of 3");
                Refused(c, () => c.DrawBinGraphics(0, 0, 2, 3, new byte[5]), "read 6 bytes from a buffer of 5");
                try
                {
                    c.PrintLabel(0, 1);
                    Expect(false, "a checked connection throws");
                }
                catch (ZvxlabException e)
                {
                    Expect(e.Code == Zvxlab.ZVX_E_PRINT_LABEL_INVALID, "the checked result");
                }
            }
            Environment.SetEnvironmentVariable("ZVXLAB_CODEPAGE", null);
            using (var c = Zvxlab.Open(0, check: false))
                Expect(c.PrintLabel(0, 1) == Zvxlab.ZVX_E_PRINT_LABEL_INVALID, "an unchecked connection returns");
        }
        finally
        {
            Directory.SetCurrentDirectory(Path.GetTempPath());
            Directory.Delete(dir, true);
        }
        Console.WriteLine("C# binding: every check passed");
        return 0;
    }
}
