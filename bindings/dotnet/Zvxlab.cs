// ZVXLAB for C#: the library's exports through P/Invoke (Zvxlab.Generated.cs,
// made from the public headers by bindings/generate.py), the result codes as
// constants with their names and texts, and a connection that closes its port
// when disposed.
//
// Every export keeps its name and C argument types: int, uint, byte for a C
// char (a resident font is the number 1..5: pass (byte)3, not (byte)'3'),
// string for a text (marshalled in the ANSI code page, which is the library's
// on Windows; UTF-8 on Mono under Linux), byte[] for raw data. On 32-bit
// Windows the calls are __stdcall (CallingConvention.Winapi).
using System;

namespace ZvxlabSharp
{
    public static partial class Zvxlab
    {
        // ZVXLAB.DLL on Windows; Mono on Linux maps it to libzvxlab.so.1
        // (ZvxlabSharp.dll.config beside the assembly).
        const string Library = "zvxlab";

        static string Lookup(int code, int column, string[] fallbacks)
        {
            if (code == 0) return fallbacks[0];
            foreach (var c in Codes)
                if (c.Value == code) return column == 0 ? c.Name : c.Text;
            return code < 0 && code >= -ZVX_CANCELLED_AFTER_MAX_BYTES ? fallbacks[1] : fallbacks[2];
        }

        /// <summary>The code's name ("ZVX_E_ALREADY_OPEN"), as zvx_result_name gives it.</summary>
        public static string ResultName(int code) => Lookup(code, 0, FallbackNames);

        /// <summary>What the code means, as zvx_result_text gives it.</summary>
        public static string ResultText(int code) => Lookup(code, 1, FallbackTexts);

        /// <summary>Returns 0, or throws ZvxlabException for any other result.</summary>
        public static int Check(int result, string function = null)
        {
            if (result != 0) throw new ZvxlabException(result, function);
            return result;
        }

        /// <summary>Opens a port (0 the capture file, 1..3 LPT, 4..6 COM); throws when it fails.</summary>
        public static Connection Open(int port) => new Connection(port);
    }

    /// <summary>A result other than 0, with its name and meaning.</summary>
    public class ZvxlabException : Exception
    {
        public int Code { get; }
        public string Name { get; }
        public string Text { get; }

        public ZvxlabException(int code, string function = null)
            : base((function != null ? function + ": " : "") + code + " " + Zvxlab.ResultName(code) + ": " +
                   Zvxlab.ResultText(code))
        {
            Code = code;
            Name = Zvxlab.ResultName(code);
            Text = Zvxlab.ResultText(code);
        }
    }

    /// <summary>An open port; Dispose closes it (once).</summary>
    public sealed class Connection : IDisposable
    {
        bool closed;

        internal Connection(int port) => Zvxlab.Check(Zvxlab.OpenPort(port), "OpenPort");

        public void Dispose()
        {
            if (closed) return;
            closed = true;
            Zvxlab.ClosePort();
        }
    }
}
