// Labels composed in memory and printer objects (libzvx, zvx.h): a Label has
// a Connection's builders as its methods (Zvxlab.Generated.cs), appending the
// bytes the connection would send; a Printer is one open target of its own,
// so a program drives as many as it needs.
using System;
using System.Runtime.InteropServices;

namespace ZvxlabSharp
{
    static partial class Zvx
    {
        // ZVX.DLL on Windows (cdecl); Mono on Linux maps it to libzvx.so.1.
        const string Library = "zvx";

        [StructLayout(LayoutKind.Sequential)]
        internal struct Error
        {
            public int Code;
            [MarshalAs(UnmanagedType.ByValArray, SizeConst = 512)] public byte[] Detail;
        }

        [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
        internal delegate void Progress(IntPtr user, ulong sent, ulong total);

        [StructLayout(LayoutKind.Sequential)]
        internal struct Options
        {
            public int WriteTimeoutMs;
            public int StallSeconds;
            public Progress Progress;
            public IntPtr User;
        }

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)] internal static extern IntPtr zvx_label_new();
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)] internal static extern void zvx_label_free(IntPtr label);
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern IntPtr zvx_label_data(IntPtr label, out UIntPtr size);
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)] internal static extern void zvx_label_clear(IntPtr label);
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern IntPtr zvx_printer_open(byte[] target, ref Options options, ref Error error);
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern int zvx_printer_send(IntPtr printer, IntPtr label, ref Error error);
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern int zvx_printer_send_data(IntPtr printer, byte[] data, UIntPtr size, ref Error error);
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern int zvx_printer_send_file(IntPtr printer, byte[] path, ref Error error);
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)] internal static extern void zvx_printer_cancel(IntPtr printer);
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)] internal static extern void zvx_printer_close(IntPtr printer);

        internal static ZvxlabException Failure(string function, Error error, int result)
        {
            int code = error.Code != 0 ? error.Code : result;
            int end = error.Detail == null ? 0 : Array.IndexOf(error.Detail, (byte)0);
            string detail = end > 0 ? System.Text.Encoding.UTF8.GetString(error.Detail, 0, end) : Zvxlab.ResultText(code);
            return new ZvxlabException(code, function, detail);
        }
    }

    /// <summary>A label in memory: a Connection's builders as methods, appending the
    /// bytes the connection would send (Data). Unless made with check: false, a
    /// result other than 0 throws ZvxlabException. Dispose frees it.</summary>
    public sealed partial class Label : IDisposable
    {
        readonly bool check;
        IntPtr handle;

        /// <summary>An empty label; check: whether a refused call throws.</summary>
        public Label(bool check = true)
        {
            this.check = check;
            handle = Zvx.zvx_label_new();
            if (handle == IntPtr.Zero) throw new OutOfMemoryException("zvx_label_new");
        }

        internal IntPtr Handle => handle != IntPtr.Zero ? handle : throw new ObjectDisposedException("Label");

        int Done(string function, int result) =>
            check && result != 0 ? throw new ZvxlabException(result, function, Zvxlab.ResultText(result)) : result;

        static UIntPtr Size(string function, int size) =>
            size >= 0 ? (UIntPtr)(uint)size : throw new ZvxlabInputException(function + ": a negative length");

        /// <summary>The label's bytes, in the order they were appended.</summary>
        public byte[] Data
        {
            get
            {
                IntPtr first = Zvx.zvx_label_data(Handle, out UIntPtr size);
                var bytes = new byte[(int)size];
                if (bytes.Length > 0) Marshal.Copy(first, bytes, 0, bytes.Length);
                GC.KeepAlive(this);
                return bytes;
            }
        }

        /// <summary>Empties the label.</summary>
        public void Clear() => Zvx.zvx_label_clear(Handle);

        /// <summary>Frees the label (once).</summary>
        public void Dispose()
        {
            if (handle != IntPtr.Zero) Zvx.zvx_label_free(handle);
            handle = IntPtr.Zero;
            GC.SuppressFinalize(this);
        }

        /// <summary>Frees a label never disposed.</summary>
        ~Label() => Dispose();
    }

    /// <summary>An open target of libzvx (a path, tcp://HOST:PORT, cups://QUEUE, usblp:
    /// or usb:// on Linux; COMn, LPTn, a file or tcp:// on Windows). A failure throws
    /// ZvxlabException, its Detail the target and the reason. Dispose closes it.</summary>
    public sealed class Printer : IDisposable
    {
        IntPtr handle;
        readonly Zvx.Progress progress;  // kept alive while the library may call it
        readonly object sending = new object();

        /// <summary>Opens target; writeTimeoutMs and stallSeconds (0: the defaults) bound a
        /// send, progress(sent, total) is called during each on the sending thread.</summary>
        public Printer(string target, int writeTimeoutMs = 0, int stallSeconds = 0, Action<ulong, ulong> progress = null)
        {
            var options = new Zvx.Options { WriteTimeoutMs = writeTimeoutMs, StallSeconds = stallSeconds };
            if (progress != null) options.Progress = this.progress = (user, sent, total) => progress(sent, total);
            var error = new Zvx.Error();
            handle = Zvx.zvx_printer_open(Zvxlab.Text("zvx_printer_open", "target", target, 0), ref options, ref error);
            if (handle == IntPtr.Zero) throw Zvx.Failure("zvx_printer_open", error, -1);
        }

        delegate int Call(IntPtr printer, ref Zvx.Error error);

        void Send(string function, Call call)
        {
            lock (sending)
            {
                if (handle == IntPtr.Zero) throw new ObjectDisposedException("Printer");
                var error = new Zvx.Error();
                int result = call(handle, ref error);
                if (result != 0) throw Zvx.Failure(function, error, result);
            }
        }

        /// <summary>Sends the label's bytes.</summary>
        public void Send(Label label) =>
            Send("zvx_printer_send", (IntPtr p, ref Zvx.Error e) => Zvx.zvx_printer_send(p, label.Handle, ref e));

        /// <summary>Sends the bytes unchanged.</summary>
        public void SendData(byte[] data) =>
            Send("zvx_printer_send_data",
                 (IntPtr p, ref Zvx.Error e) => Zvx.zvx_printer_send_data(p, data, (UIntPtr)(uint)data.Length, ref e));

        /// <summary>Sends the whole file at path unchanged.</summary>
        public void SendFile(string path) =>
            Send("zvx_printer_send_file", (IntPtr p, ref Zvx.Error e) =>
                 Zvx.zvx_printer_send_file(p, Zvxlab.Text("zvx_printer_send_file", "path", path, 0), ref e));

        /// <summary>Cancels the send in progress and every later one; from any thread.</summary>
        public void Cancel()
        {
            IntPtr h = handle;
            if (h != IntPtr.Zero) Zvx.zvx_printer_cancel(h);
        }

        /// <summary>Closes the target (once), after a send in progress ends.</summary>
        public void Dispose()
        {
            lock (sending)
            {
                if (handle != IntPtr.Zero) Zvx.zvx_printer_close(handle);
                handle = IntPtr.Zero;
            }
            GC.KeepAlive(progress);
        }
    }
}
