// ZVXLAB for C#: the library's exports through P/Invoke (Zvxlab.Generated.cs,
// made from the public headers by bindings/generate.py), the result codes as
// constants with their names and texts, and a connection that closes its port
// when disposed.
//
// Zvxlab has every export with its name and C argument types: int, uint, byte
// for a C char (a resident font is the number 1..5: pass 3, not (byte)'3'),
// string for a text (marshalled by the runtime in the ANSI code page, or
// UTF-8 under Mono on Linux) or byte[] (NUL-terminated bytes of your own),
// byte[] for raw data. On 32-bit Windows the calls are __stdcall
// (CallingConvention.Winapi).
//
// A Connection has the same calls without the ZVX_ prefix (and with corrected
// names beside the odd spellings), checked before the library sees them:
// texts encoded strictly in the library's code page and no longer than their
// fields, a font never the digit character, byte counts within their buffers
// (ZvxlabInputException, nothing sent); and, unless opened with check: false,
// a result other than 0 thrown as ZvxlabException with what failed and why.
// A connection not disposed closes its port when it is collected.
using System;
using System.Runtime.InteropServices;
using System.Text;

namespace ZvxlabSharp
{
    /// <summary>The library's exports as they are (results as ints), its result codes,
    /// and Open for a Connection.</summary>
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

        /// <summary>The library's account of the last failure, as GetErrDetail gives
        /// it: the target tried and the system's reason ("tcp://127.0.0.1:9:
        /// Connection refused"), for a send also the bytes that went out first.
        /// Where the library has no such export (Windows), the text of
        /// GetErrState's code.</summary>
        public static string ErrorDetail()
        {
            try
            {
                byte[] text = null;
                for (int size = 0, needed = GetErrDetail(null, 0); needed > size; needed = GetErrDetail(text, size))
                    text = new byte[size = needed];
                if (text == null) return "";
                int end = Array.IndexOf(text, (byte)0);
                return DetailEncoding().GetString(text, 0, end < 0 ? text.Length : end);
            }
            catch (EntryPointNotFoundException)
            {
                return ResultText(GetErrState());
            }
        }

        // The detail holds the caller's texts (a file's path) as the library got
        // them, in its code page: read in it, what it cannot read replaced.
        static Encoding DetailEncoding()
        {
            try
            {
                return Encoding.GetEncoding(LibraryEncoding().CodePage);
            }
            catch (ZvxlabInputException)
            {
                return Encoding.UTF8;
            }
        }

        /// <summary>Returns 0, or throws ZvxlabException for any other result.</summary>
        public static int Check(int result, string function = null)
        {
            if (result != 0) throw new ZvxlabException(result, function);
            return result;
        }

        /// <summary>Opens a port (0 the capture file, 1..3 LPT, 4..6 COM); throws when it fails.</summary>
        public static Connection Open(int port, bool check = true) => new Connection(port, check);

        [DllImport("kernel32.dll")]
        static extern uint GetACP();

        /// <summary>The code page the library reads texts in: on Windows the ANSI code
        /// page, elsewhere the one ZVXLAB_CODEPAGE names (CP1252, GBK, ...), else UTF-8.
        /// Characters it cannot write throw.</summary>
        public static Encoding LibraryEncoding()
        {
            KnowCodePages();
            var strict = EncoderFallback.ExceptionFallback;
            if (Environment.OSVersion.Platform == PlatformID.Win32NT)
                return Encoding.GetEncoding((int)GetACP(), strict, DecoderFallback.ExceptionFallback);
            string name = Environment.GetEnvironmentVariable("ZVXLAB_CODEPAGE");
            if (string.IsNullOrEmpty(name)) return new UTF8Encoding(false, true);
            try
            {
                if (name.StartsWith("CP", StringComparison.OrdinalIgnoreCase) &&
                    int.TryParse(name.Substring(2), out int number))
                    return Encoding.GetEncoding(number, strict, DecoderFallback.ExceptionFallback);
                return Encoding.GetEncoding(name, strict, DecoderFallback.ExceptionFallback);
            }
            catch (Exception e) when (e is ArgumentException || e is NotSupportedException)
            {
                throw new ZvxlabInputException("the code page " + name + " is unknown to this runtime");
            }
        }

        // .NET (Core, 5 and later) knows the Windows code pages, the ANSI one
        // included, only once their provider is registered; Mono knows them
        // without one. Registering it again is ignored, so a race is harmless.
        static bool codePagesKnown;

        static void KnowCodePages()
        {
            if (codePagesKnown) return;
            var provider = Type.GetType("System.Text.CodePagesEncodingProvider, System.Text.Encoding.CodePages")
                ?.GetProperty("Instance")?.GetValue(null) as EncodingProvider;
            if (provider != null) Encoding.RegisterProvider(provider);
            codePagesKnown = true;
        }

        // The checks of a Connection's calls.

        internal static byte[] Text(string function, string arg, string value, int limit)
        {
            if (value == null) return null;
            byte[] bytes;
            try
            {
                bytes = LibraryEncoding().GetBytes(value);
            }
            catch (EncoderFallbackException e)
            {
                throw new ZvxlabInputException(function + ": " + arg + " has '" + e.CharUnknown +
                                               "', which the library's code page cannot write");
            }
            if (limit > 0 && bytes.Length > limit)
                throw new ZvxlabInputException(function + ": " + arg + " is " + bytes.Length +
                                               " bytes long; the field takes at most " + limit);
            var terminated = new byte[bytes.Length + 1];
            bytes.CopyTo(terminated, 0);
            return terminated;
        }

        internal static byte[] Buffer(string function, byte[] data, long reads)
        {
            if (data != null && reads > data.Length)
                throw new ZvxlabInputException(function + ": the call would read " + reads +
                                               " bytes from a buffer of " + data.Length);
            return data;
        }

        internal static byte Font(string function, byte font)
        {
            if (font >= '1' && font <= '5')
                throw new ZvxlabInputException(function + ": font " + font + " is the character '" + (char)font +
                                               "', not resident font " + (char)font + ": pass " + (char)font);
            return font;
        }
    }

    /// <summary>An argument the library would misread or refuse; nothing was sent.</summary>
    public class ZvxlabInputException : ArgumentException
    {
        /// <summary>Refuses an argument, saying which and why.</summary>
        public ZvxlabInputException(string message) : base(message) { }
    }

    /// <summary>A result other than 0, with its name, its meaning and what failed
    /// in words (Detail; the meaning again where the library has no detail, as on
    /// Windows).</summary>
    public class ZvxlabException : Exception
    {
        /// <summary>The result code.</summary>
        public int Code { get; }
        /// <summary>The code's name ("ZVX_E_OPEN_GAVE_UP").</summary>
        public string Name { get; }
        /// <summary>What the code means.</summary>
        public string Text { get; }
        /// <summary>What failed and why, as ErrorDetail gave it when the exception was made.</summary>
        public string Detail { get; }

        /// <summary>The exception for a result of <paramref name="function"/>, with the
        /// library's detail when it describes this failure.</summary>
        public ZvxlabException(int code, string function = null)
            : this(code, function, DetailOf(code, function)) { }

        internal ZvxlabException(int code, string function, string detail)
            : base((function != null ? function + ": " : "") + code + " " + Zvxlab.ResultName(code) + ": " +
                   (detail == Zvxlab.ResultText(code) ? detail : Zvxlab.ResultText(code) + ": " + detail))
        {
            Code = code;
            Name = Zvxlab.ResultName(code);
            Text = Zvxlab.ResultText(code);
            Detail = detail;
        }

        // The library's detail is that of the failure its register holds, or of
        // one it returned without recording it but kept the detail of
        // (DetailUnrecorded: OpenPort's failures, for one). Any other code it
        // did not record (a port-closed code, a stale result) has only its text.
        static string DetailOf(int code, string function) =>
            Zvxlab.GetErrState() == code || Zvxlab.DetailUnrecorded(function, code) ? Zvxlab.ErrorDetail()
                                                                                     : Zvxlab.ResultText(code);
    }

    /// <summary>An open port with the library's calls as methods. Dispose closes it
    /// (once); a connection never disposed is closed when the garbage collector
    /// finalizes it. The library has one port per process: close a connection's
    /// port through the connection, not with Zvxlab.ClosePort.</summary>
    public sealed partial class Connection : IDisposable
    {
        // The port as a handle the runtime releases exactly once: by Dispose, or
        // by its critical finalizer, which runs even when the connection's own
        // finalization is cut short.
        sealed class PortHandle : SafeHandle
        {
            public PortHandle() : base(IntPtr.Zero, true) => SetHandle(new IntPtr(1));
            public override bool IsInvalid => handle == IntPtr.Zero;

            protected override bool ReleaseHandle()
            {
                Zvxlab.ClosePort();
                return true;
            }
        }

        readonly bool check;
        readonly PortHandle port;

        internal Connection(int port, bool check)
        {
            Zvxlab.Check(Zvxlab.OpenPort(port), "OpenPort");
            this.port = new PortHandle();
            this.check = check;
        }

        int Done(string function, int result) => check ? Zvxlab.Check(result, function) : result;

        /// <summary>Closes the port (ClosePort), once: later calls do nothing.</summary>
        public void Dispose() => port.Dispose();
    }
}
