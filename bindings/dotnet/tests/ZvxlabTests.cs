// The C# binding against the built library, through the capture file of a
// fresh directory. Exits 1 on the first failed check.
using System;
using System.IO;
using System.Net;
using System.Net.Sockets;
using System.Text;
using System.Threading;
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
    static long CapturedLength() => new FileInfo("PBuffi.txt").Length;

    // Each call must be refused before the library sees it, with a message
    // that says why; nothing reaches the capture file.
    static void Refused(Connection c, Action call, string message)
    {
        long before = CapturedLength();
        try
        {
            call();
            Expect(false, "refused: " + message);
        }
        catch (ZvxlabInputException e)
        {
            Expect(e.Message.Contains(message), "message '" + e.Message + "' says '" + message + "'");
        }
        Expect(CapturedLength() == before && Zvxlab.GetErrState() == 0, "nothing sent: " + message);
    }

    // What a call through an unchecked connection returns and sends.
    static (int, string) Sent(Connection c, Func<Connection, int> call)
    {
        long before = CapturedLength();
        int result = call(c);
        var bytes = File.ReadAllBytes("PBuffi.txt");
        return (result, Encoding.UTF8.GetString(bytes, (int)before, bytes.Length - (int)before));
    }

    static ZvxlabException Thrown(Action call, string what)
    {
        try
        {
            call();
        }
        catch (ZvxlabException e)
        {
            return e;
        }
        Expect(false, what + " throws");
        return null;
    }

    // A label holds what a connection sends for the same calls (a refused one
    // included), and a printer delivers it to a listener on 127.0.0.1.
    static void LabelAndPrinter()
    {
        // The same calls to a connection and to a label.
        Func<Connection, int>[] sends =
        {
            t => t.ClearBuffer(), t => t.SetLabelHeight(400, 24), t => t.DrawText(30, 20, 0, 3, 1, 1, (byte)'N', "Grüße"),
            t => t.DrawBarcode(34, 70, 0, "1", 2, 4, 80, (byte)'B', "PKG-1"), t => t.SetPrintSpeed(99), t => t.PrintLabel(1, 1),
        };
        Func<Label, int>[] appends =
        {
            t => t.ClearBuffer(), t => t.SetLabelHeight(400, 24), t => t.DrawText(30, 20, 0, 3, 1, 1, (byte)'N', "Grüße"),
            t => t.DrawBarcode(34, 70, 0, "1", 2, 4, 80, (byte)'B', "PKG-1"), t => t.SetPrintSpeed(99), t => t.PrintLabel(1, 1),
        };
        var results = new int[2, sends.Length];
        using (var c = Zvxlab.Open(0, check: false))
            for (int i = 0; i < sends.Length; i++) results[0, i] = sends[i](c);
        byte[] sent = File.ReadAllBytes("PBuffi.txt");
        using (var label = new Label(check: false))
        {
            for (int i = 0; i < appends.Length; i++) results[1, i] = appends[i](label);
            for (int i = 0; i < sends.Length; i++)
                Expect(results[0, i] == results[1, i], "the label's result of call " + i);
            Expect(results[1, 4] == Zvxlab.ZVX_E_SET_PRINT_SPEED_INVALID, "a refused call's code");
            Expect(Convert.ToBase64String(label.Data) == Convert.ToBase64String(sent), "the label's bytes");

            var listener = new TcpListener(IPAddress.Loopback, 0);
            listener.Start();
            var received = new MemoryStream();
            var reader = new Thread(() =>
            {
                using (var peer = listener.AcceptTcpClient()) peer.GetStream().CopyTo(received);
            });
            reader.Start();
            using (var printer = new Printer("tcp://127.0.0.1:" + ((IPEndPoint)listener.LocalEndpoint).Port, 5000))
                printer.Send(label);
            reader.Join();
            listener.Stop();
            Expect(Convert.ToBase64String(received.ToArray()) == Convert.ToBase64String(sent), "the printer's bytes");
            var refused = Thrown(() => new Printer("tcp://127.0.0.1:" + ((IPEndPoint)listener.LocalEndpoint).Port),
                                 "a printer nothing listens at");
            Expect(refused.Code < 0 && refused.Detail.Contains("127.0.0.1"), "the open's detail: " + refused.Message);
        }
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
                var invalid = Thrown(() => Zvxlab.Check(Zvxlab.ZVX_PrintLabel(0, 1), "ZVX_PrintLabel"), "Check");
                Expect(invalid.Code == -3051 && invalid.Name == "ZVX_E_PRINT_LABEL_INVALID" &&
                       invalid.Message == "ZVX_PrintLabel: -3051 ZVX_E_PRINT_LABEL_INVALID: " + invalid.Text,
                       "the exception's code, name and text: " + invalid.Message);
                Expect(Thrown(() => Zvxlab.Open(0), "a second Open").Code == Zvxlab.ZVX_E_ALREADY_OPEN, "already open");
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
                Expect(Thrown(() => c.PrintLabel(0, 1), "a checked connection").Code == Zvxlab.ZVX_E_PRINT_LABEL_INVALID,
                       "the checked result");
                // The detail read in the same code page as the path was written in.
                var unread = Thrown(() => c.SendFile("Grüße.prn", 0), "a missing file");
                Expect(unread.Detail == "Grüße.prn: No such file or directory", "the detail in CP1252: " + unread.Detail);
            }
            Environment.SetEnvironmentVariable("ZVXLAB_CODEPAGE", null);
            using (var c = Zvxlab.Open(0, check: false))
            {
                Expect(c.PrintLabel(0, 1) == Zvxlab.ZVX_E_PRINT_LABEL_INVALID, "an unchecked connection returns");

                // The corrected names call the same exports as the original spellings.
                File.WriteAllText("job.prn", "N\r\nW1\r\n");
                var renamed = new (string Name, Func<Connection, int> Original, Func<Connection, int> Corrected)[]
                {
                    ("EnableFlash", k => k.EnableFlASH(), k => k.EnableFlash()),
                    ("DisableFlash", k => k.DisableFLASH(), k => k.DisableFlash()),
                    ("PrintConfiguration", k => k.PrintConfigunation(), k => k.PrintConfiguration()),
                    ("DrawPdf417", k => k.DrawBar2D_Pdf417(1, 2, 100, 50, 0, 0, 0, 6, 0, 0, 0, 0, "P"),
                     k => k.DrawPdf417(1, 2, 100, 50, 0, 0, 0, 6, 0, 0, 0, 0, "P")),
                    ("DrawTrueTypeText", k => k.DrawTextTrueTypeW(0, 0, 20, 0, "DejaVu Sans", 0, 400, 0, 0, 0, "T1", "ab"),
                     k => k.DrawTrueTypeText(0, 0, 20, 0, "DejaVu Sans", 0, 400, 0, 0, 0, "T1", "ab")),
                    ("SendFile", k => k.OurSendFile("job.prn", 0), k => k.SendFile("job.prn", 0)),
                    ("SetComPort", k => k.SetPCComPort(9600, 0), k => k.SetComPort(9600, 0)),
                };
                foreach (var r in renamed)
                {
                    var original = Sent(c, r.Original);
                    Expect(original.Item2.Length > 0 || original.Item1 != 0, r.Name + ": the original does something");
                    Expect(Sent(c, r.Corrected).Equals(original), r.Name + " as " + original);
                }
            }

            // A connection never disposed still closes its port once collected. Made
            // on a thread of its own, so that no stack slot of this one keeps it.
            var leaked = new Thread(() => Zvxlab.Open(0));
            leaked.Start();
            leaked.Join();
            Expect(Zvxlab.OpenPort(0) == Zvxlab.ZVX_E_ALREADY_OPEN, "the leaked connection holds the port");
            GC.Collect();
            GC.WaitForPendingFinalizers();
            Zvxlab.Open(0).Dispose();

            // The exception names what failed and why: for an open, the target tried
            // and the system's reason.
            var gone = new TcpListener(IPAddress.Loopback, 0);
            gone.Start();
            string refused = "tcp://127.0.0.1:" + ((IPEndPoint)gone.LocalEndpoint).Port;
            gone.Stop();
            var opens = new (string Target, string Reason)[]
            {
                ("tpc://x", "unknown kind of port target"),
                (refused, "Connection refused"),
                (Path.Combine(dir, "none", "lp0"), "No such file or directory"),
            };
            foreach (var o in opens)
            {
                Environment.SetEnvironmentVariable("ZVXLAB_LPT1", o.Target);
                var e = Thrown(() => Zvxlab.Open(1), o.Target);
                Expect(e.Code == -1001 && e.Detail == o.Target + ": " + o.Reason &&
                       e.Message == "OpenPort: -1001 " + e.Name + ": " + e.Text + ": " + e.Detail,
                       "the open's detail: " + e.Message);
            }

            // A printer that drops the connection mid-job: the bytes that went out
            // first. A file that cannot be read: which and why, though not recorded.
            // A port-closed code: only its own text, not the last failure's detail.
            var printer = new TcpListener(IPAddress.Loopback, 0);
            printer.Start();
            var drop = new Thread(() => printer.AcceptTcpClient().Close());
            drop.Start();
            Environment.SetEnvironmentVariable("ZVXLAB_LPT1", "tcp://127.0.0.1:" + ((IPEndPoint)printer.LocalEndpoint).Port);
            File.WriteAllBytes("big.prn", new byte[8 << 20]);
            using (var c = Zvxlab.Open(1))
            {
                drop.Join();
                var dropped = Thrown(() => c.SendFile("big.prn", 0), "a dropped connection");
                Expect(dropped.Code == Zvxlab.ZVX_E_CONNECTION_CLOSED && dropped.Detail.Contains(" bytes)") &&
                       dropped.Message.EndsWith(": " + dropped.Detail), "the send's detail: " + dropped.Message);
                string gonePath = Path.Combine(dir, "missing.prn");
                var fileCalls = new (string Name, Action Call)[]
                {
                    ("SendFile", () => c.SendFile(gonePath, 0)),
                    ("ChangeCopies", () => c.ChangeCopies(gonePath, 2)),
                };
                foreach (var f in fileCalls)
                {
                    var missing = Thrown(f.Call, f.Name + " of a missing file");
                    Expect(missing.Code == Zvxlab.ZVX_E_FILE_NOT_OPENED && Zvxlab.GetErrState() == dropped.Code &&
                           missing.Detail == gonePath + ": No such file or directory",
                           f.Name + ": the file's detail: " + missing.Message);
                }
            }
            printer.Stop();
            Environment.SetEnvironmentVariable("ZVXLAB_LPT1", null);
            var closed = Thrown(() => Zvxlab.Check(Zvxlab.ZVX_ClearBuffer()), "a closed port");
            Expect(closed.Detail == closed.Text && closed.Message == closed.Code + " " + closed.Name + ": " + closed.Text,
                   "no detail of another failure: " + closed.Message);
            LabelAndPrinter();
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
