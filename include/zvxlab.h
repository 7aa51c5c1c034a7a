/* ZVXLAB: label printer library.
 *
 * One connection at a time (capture file, parallel or serial port). Every
 * function but ClosePort returns 0 on success or a negative result code;
 * GetErrState returns the code recorded last.
 *
 * Threads: every function may be called from any thread. Each call holds the
 * library's one lock for its whole run, so calls made at the same time run
 * one after the other and every command goes out whole (RequestAbort and
 * GetErrState take no lock). While OpenPort waits in its open-retry prompt
 * it lets go of the lock: meanwhile another OpenPort (from any thread, or
 * from the program's own message loop under that prompt) makes one plain
 * attempt without a prompt of its own (it opens a free port, else -1001),
 * and the other functions run; the waiting OpenPort then finds that
 * connection open (-4000).
 *
 * Processes: a child made by fork() after OpenPort holds a copy of the
 * connection but not its watch thread. It should send nothing through it (its
 * bytes would mix with the parent's); its ClosePort, or its exit, lets go of
 * its copy at once and leaves the parent's connection as it is (nothing of
 * the parent's transfer is finished or cancelled). A program that execs after
 * fork keeps nothing: ports are closed on exec.
 */
#ifndef ZVXLAB_H
#define ZVXLAB_H

/* The library's version; the shared object's soname carries the major. */
#define ZVXLAB_VERSION_MAJOR 1
#define ZVXLAB_VERSION_MINOR 0
#define ZVXLAB_VERSION_PATCH 0

#if defined(_WIN32)
#define ZVX_CALL __stdcall
#else
#define ZVX_CALL
#endif

#if defined(ZVXLAB_BUILDING) && !defined(_WIN32)
#define ZVX_API __attribute__((visibility("default")))
#else
#define ZVX_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- connection and error register ---------------------------------------- */

/* Opens port 0 (capture file "PBuffi.txt" in the current directory, emptied),
 * 1..3 (LPT1..LPT3) or 4..6 (COM1..COM3, 9600 baud 8N1, no handshaking).
 * 0, or -4000 (already open), -1005 (bad number), -1001 (the port cannot be
 * opened and the user gave up, or it is held by another program; while
 * another OpenPort waits in its retry prompt, after one attempt),
 * -1010..-1013 (serial set-up),
 * -1019..-1028 (resources; register -1). Every port is opened for this
 * process alone. On Linux the capture file is never another user's: one that
 * stands there is replaced, or, where the folder keeps it, OpenPort fails
 * (-1001). */
ZVX_API int ZVX_CALL OpenPort(int port);
/* Closes the connection; records -1 in the error register on every call. */
ZVX_API void ZVX_CALL ClosePort(void);
/* The result code recorded last (0 when nothing was recorded since load).
 * Takes no lock: it answers at once from any thread, also during a send. */
ZVX_API int ZVX_CALL GetErrState(void);

#if !defined(_WIN32)
/* Plays the Cancel button of the transfer-watch window: every send of this
 * connection fails from now on, until ClosePort and OpenPort; a send in
 * progress ends within moments with the bytes sent so far counted. During
 * OpenPort before the connection is up, OpenPort fails (-1028); while
 * OpenPort retries a port (ZVXLAB_OPEN_RETRY_SECONDS), it gives up (-1001).
 * May be called from any thread, also while another thread is inside a call. */
ZVX_API void ZVX_CALL RequestAbort(void);
/* Where port 1..6 (LPT1..COM3) points, written to `where` (NUL-terminated,
 * cut to whereSize), and whether it can be reached now: a device that opens,
 * a TCP port that accepts, a CUPS queue that exists and accepts jobs, a USB
 * printer that is there. Sends nothing and creates no job. 0; -1001 with the
 * reason in `why`; -1005 for another port number. Takes no lock. */
ZVX_API int ZVX_CALL ProbePort(int port, char* where, int whereSize, char* why, int whySize);
/* The USB printers, a line each: the device path, a tab, its IEEE 1284
 * device id. Writes up to `size` bytes (NUL-terminated); returns the size the
 * whole list needs, NUL included. */
ZVX_API int ZVX_CALL ListUsbPrinters(char* list, int size);
/* The failure whose code GetErrState gives, in words: the target tried and
 * the system's reason ("tcp://127.0.0.1:9: Connection refused"), for a send
 * also the bytes that went out first; the code's own text when it has no
 * detail. Writes up to `size` bytes (NUL-terminated; nothing when size <= 0
 * or text is NULL); returns the size the whole text needs, NUL included.
 * Takes no lock of the library: it answers at once from any thread. */
ZVX_API int ZVX_CALL GetErrDetail(char* text, int size);
#endif

/* ---- command builders --------------------------------------------------------- */

/* "N": clear the printer's buffer. -3201 port closed, -3047 send failed. */
ZVX_API int ZVX_CALL ZVX_ClearBuffer(void);

/* ---- setup, layout, control, text, barcodes, forms, variables, counters ---- */

/* Each builder sends one command and returns 0, its port-closed code (nothing
 * recorded), its validation code or its send-failure code (both recorded).
 * Codes are listed as closed / invalid / send. "unsigned" arguments are
 * compared as unsigned, so a negative value is out of every range. */

/* The identification banner (four lines). -3227 / - / -3001. */
ZVX_API int ZVX_CALL ZVX_GetInfo(void);
/* "H": darkness 0..20; any other value is sent as 10. -3239 / - / -3012. */
ZVX_API int ZVX_CALL ZVX_SetDarkness(unsigned int darkness);
/* "S": print speed 0..6. -3244 / -3058 / -3057. */
ZVX_API int ZVX_CALL ZVX_SetPrintSpeed(unsigned int speed);
/* "O": one of P, L, D, C, N. -3243 / -3049 / -3048. */
ZVX_API int ZVX_CALL ZVX_SetPrinterState(char state);
/* "Z": B or T. -3240 / -3069 / -3068. */
ZVX_API int ZVX_CALL ZVX_SetDirection(char direction);
/* "Q": height 1..65535, gap 16..240. Out of range sends nothing and returns
 * the result of that empty send. -3241 / - / -3054. */
ZVX_API int ZVX_CALL ZVX_SetLabelHeight(unsigned int height, unsigned int gap);
/* "q": label width, unchecked. -3242 / - / -3055. */
ZVX_API int ZVX_CALL ZVX_SetLabelWidth(int width);
/* "R": coordinate origin, unchecked. -3238 / - / -3056. */
ZVX_API int ZVX_CALL ZVX_SetCoordinateOrigin(int x, int y);
/* "JB". -3204 / - / -3041. */
ZVX_API int ZVX_CALL ZVX_DisableBackFeed(void);
/* "JF": unchecked. -3219 / - / -3042. */
ZVX_API int ZVX_CALL ZVX_EnableBackFeed(int p1);
/* "UN". -3205 / - / -3060. */
ZVX_API int ZVX_CALL ZVX_DisableErrorReport(void);
/* "US". -3220 / - / -3061. */
ZVX_API int ZVX_CALL ZVX_EnableErrorReport(void);
/* "ZN". -3221 / - / -3070. */
ZVX_API int ZVX_CALL ZVX_EnableFlASH(void);
/* "ZS". -3206 / - / -3071. */
ZVX_API int ZVX_CALL ZVX_DisableFLASH(void);
/* "LE": unchecked. -3212 / - / -3043. */
ZVX_API int ZVX_CALL ZVX_DrawLineXor(int p1, int p2, int p3, int p4);
/* "LE" (the same command as ZVX_DrawLineXor). -3211 / - / -3044. */
ZVX_API int ZVX_CALL ZVX_DrawLineOr(int p1, int p2, int p3, int p4);
/* "LW": unchecked. -3217 / - / -3046. */
ZVX_API int ZVX_CALL ZVX_DrawWhiteLine(int p1, int p2, int p3, int p4);
/* "LS": unchecked. -3210 / - / -3045. */
ZVX_API int ZVX_CALL ZVX_DrawDiagonal(int p1, int p2, int p3, int p4, int p5);
/* "X": unchecked. -3214 / - / -3065. */
ZVX_API int ZVX_CALL ZVX_DrawRectangle(int p1, int p2, int p3, int p4, int p5);
/* "W": both 1..65535. -3234 / -3051 / -3050. */
ZVX_API int ZVX_CALL ZVX_PrintLabel(unsigned int p1, unsigned int p2);
/* "WA": p1 1..65535; p2 outside 1..65535 is sent as 1. -3235 / -3053 / -3052. */
ZVX_API int ZVX_CALL ZVX_PrintLabelAuto(unsigned int p1, unsigned int p2);
/* "#UM>CP": 1..999 right-aligned in three places; any other value is sent as
 * 1. -3250 / - / -3101. */
ZVX_API int ZVX_CALL ZVX_CutPage(unsigned int p1);
/* "U". -3231 / - / -3059. */
ZVX_API int ZVX_CALL ZVX_PrintConfigunation(void);
/* "?". -3207 / - / -3072. */
ZVX_API int ZVX_CALL ZVX_Download(void);
/* "^@". -3237 / - / -3073. */
ZVX_API int ZVX_CALL ZVX_Reset(void);
/* "^ee". -3200 / - / -3074. */
ZVX_API int ZVX_CALL ZVX_FeedBack(void);
/* "EI". -3246 / - / -3014. */
ZVX_API int ZVX_CALL ZVX_SoftFontList(void);
/* "EK": A..Z or '*'. -3245 / -3015 / -3016. */
ZVX_API int ZVX_CALL ZVX_SoftFontDel(char font);
/* "FI". -3226 / - / -3018. */
ZVX_API int ZVX_CALL ZVX_FormList(void);
/* "FE": ends a form download. -3225 / - / -3017. */
ZVX_API int ZVX_CALL ZVX_FormEnd(void);

/* "T": a text field. rotation 0..3; font 1..5 (numbers), 'A'..'Z' or 'a';
 * multipliers 1..24; style N or R; text at most 100 characters without CR or
 * LF. -3215 / -3003 / -3002. */
ZVX_API int ZVX_CALL ZVX_DrawText(int x, int y, int rotation, char font, int hMultiplier,
                                  int vMultiplier, char style, const char* text);
/* "B": a barcode field. rotation 0..3; barcodeType written unquoted, without
 * CR or LF; p8 N or B; data as for ZVX_DrawText. -3208 / -3009 / -3008. */
ZVX_API int ZVX_CALL ZVX_DrawBarcode(int x, int y, int rotation, const char* barcodeType, int p5,
                                     int p6, int p7, char p8, const char* data);
/* "b...P": a PDF417 symbol. s 0..8, c 0..1, x 0..8, y 4..99, t 0..1, o 0..3;
 * data present, at most 2710 characters, without CR or LF. No port-closed
 * code: with no port open, arguments are still checked (-3250), and then the
 * result follows the error register: 0 when it holds 0, else -3008 recorded.
 * - / -3250 / -3008. */
ZVX_API int ZVX_CALL ZVX_DrawBar2D_Pdf417(int x, int y, int p3, int p4, int sValue, int cValue,
                                          int xValue, int yValue, int rValue, int lValue,
                                          int tValue, int oValue, const char* data);

/* Stored forms, by name (at most 16 characters, without CR or LF; the empty
 * name passes). Codes: closed / working memory / invalid name / send. */
/* "FS": starts a form download; ZVX_FormEnd ends it. -3224 / -3025 / -3026 / -3027. */
ZVX_API int ZVX_CALL ZVX_FormDownload(const char* name);
/* "FK": deletes a stored form. -3223 / -3019 / -3020 / -3021. */
ZVX_API int ZVX_CALL ZVX_FormDel(const char* name);
/* "FR": runs a stored form. -3222 / -3022 / -3023 / -3024. */
ZVX_API int ZVX_CALL ZVX_ExecForm(const char* name);

/* "V": variable p1 0..99, length p2 1..99, justification L, C, R or N (-3064),
 * then a line with the prompt p4 quoted (at most 100 characters, without CR
 * or LF: -3063). -3203 / -3064, -3063 / -3062. */
ZVX_API int ZVX_CALL ZVX_DefineVariable(unsigned int p1, unsigned int p2, char p3, const char* p4);
/* "C": counter p1 0..9, length p2 1..40, justification L, C, R or N; p4 the
 * step written unquoted, p5 the prompt quoted; each at most 100 characters
 * without CR or LF. -3202 / -3011 / -3010. */
ZVX_API int ZVX_CALL ZVX_DefineCounter(int p1, int p2, char p3, const char* p4, const char* p5);

/* ---- graphics store --------------------------------------------------------- */

/* Names of stored graphics have at most 16 characters (the empty name passes)
 * and no CR or LF. Codes other than "port closed" are recorded in the error
 * register unless noted. */

/* "GI": list the stored graphics. -3230 port closed, -3031 send failed. */
ZVX_API int ZVX_CALL ZVX_PcxGraphicsList(void);
/* "GK": delete a stored graphic. -3228 port closed, -3032 no working memory
 * (not recorded), -3033 name rejected, -3034 send failed. */
ZVX_API int ZVX_CALL ZVX_PcxGraphicsDel(const char* name);
/* "GM": store the PCX file at `path` under `name`: the header with the file's
 * length, then the file's bytes in blocks of 10240. -3229 port closed, -3035 no
 * working memory (not recorded), -3036 file cannot be opened, -3040 name
 * rejected (nothing sent), -3037 a send failed, -3092 the file could not be
 * read to its announced length (what was read is sent, the rest of the
 * announced length as zero bytes, so the printer stays in step). Only regular
 * files are sent (a named pipe or a device gives -3036). */
ZVX_API int ZVX_CALL ZVX_PcxGraphicsDownload(const char* name, const char* path);
/* "GG": place a stored graphic at x, y. -3213 port closed, -3028 no working
 * memory, -3029 name rejected, -3030 send failed. */
ZVX_API int ZVX_CALL ZVX_DrawPcxGraphics(int x, int y, const char* name);
/* "GW": a bitmap of `height` rows of `width` bytes (8 dots each) at x, y: the
 * header without CR LF, then the width * height bytes of `data`. -3209 port
 * closed, -3091 negative size, size above 2^31-1 or no data (nothing sent),
 * -3038 header send failed, -3039 data send failed. */
ZVX_API int ZVX_CALL ZVX_DrawBinGraphics(int x, int y, int width, int height, const void* data);
/* Stores the PCX file at `path` under the path's last 15 characters (delete,
 * download) and places it at x, y. -3236 port closed, -3080 a step failed. */
ZVX_API int ZVX_CALL ZVX_PrintPCX(int x, int y, const char* path);

/* ---- raw pass-through, serial line settings, stored jobs --------------------- */

/* Sends `length` (0..10240) of the caller's bytes unchanged, NUL bytes
 * included, and records the send's result (0 included). `reserved` is ignored.
 * -1099 port closed, -1100 length above 10240, negative, or no bytes (not
 * recorded); else the send's result: a transport code (on Linux -1029 when
 * the other end closed or reset the connection), or minus the bytes written
 * when Cancel stopped it. */
ZVX_API int ZVX_CALL Pulse(const void* data, int length, int reserved);
/* Sends the whole file at `path` unchanged, in blocks of 10240 bytes; records
 * only a failing send. `reserved` is ignored. -1099 port closed, -2222 file
 * cannot be opened (or is not a regular file; on Windows a named pipe is read
 * to its end), -2224 reading the file failed part-way (not recorded); else
 * the failing block's send result. An empty file sends nothing. */
ZVX_API int ZVX_CALL OurSendFile(const char* path, int reserved);
/* Switches the open serial line to `baud`, 8N1, with hardware handshaking
 * (CTS/DSR flow control, DTR/RTS handshake) when `handshaking` is not 0. The
 * write time-outs stay as OpenPort set them. Records nothing. 0, -3249 port
 * closed, -3100 the port refused (a rate the device cannot run, or no serial
 * line open). */
ZVX_API int ZVX_CALL SetPCComPort(int baud, int handshaking);
/* Puts `copies` into the stored job file at `path` ("#BD#", "#CP#", then the
 * count's digits, which are replaced; every other byte stays). Works through
 * "PrnTmp" in the current directory, a new file held by this call alone,
 * which replaces the job in one step once complete; the job keeps its
 * permissions (and owner where the process may set it), and a symbolic link
 * to the job stays while the file it names is rewritten. Needs an open port
 * (for its buffers) but sends nothing; records nothing. 0, -1099 port closed,
 * -2222 file cannot be opened (or is not a regular file), -2223 "PrnTmp"
 * cannot be created (another call in the same directory holds it), -1100 no
 * "#BD#" at the start, -1101 no "#CP#" after it (for these two "PrnTmp"
 * stays, empty or holding "#BD#"), -2224 reading the job failed, -2225
 * writing "PrnTmp" failed, -2226 replacing the job failed, a read-only job
 * included (for these three the job is unchanged and "PrnTmp" removed). */
ZVX_API int ZVX_CALL ChangeCopies(const char* path, int copies);

/* ---- TrueType text ------------------------------------------------------------ */

/* Draws `text` in an installed font into a monochrome bitmap, stores it in the
 * printer's graphics store under `name` (delete "GK", download "GM" of a PCX
 * image) and places it at (x, y) ("GG"). Sizes are in printer dots: height > 0
 * the cell height, < 0 the character height, 0 a default; width 0 the font's
 * own proportions; weight <= 0 means 400. Direction 2, 3, 4 turn the text by
 * 90, 180, 270 degrees counter-clockwise, any other value draws it unrotated.
 * Windows: `text` in the ANSI code page; Linux: UTF-8, or the code page that
 * the environment variable ZVXLAB_CODEPAGE names (iconv names).
 * 0 (also when only the placement failed: its code is then recorded; and for
 * an empty text, which sends nothing), -3216 port closed, -3081 no printer
 * device context (Windows: no printer "ZORVEX M-4471" or "ZORVEX M-5583";
 * Linux: no font at all or an unknown code page), -3082 no memory for the
 * image, -3079 an image too large for a PCX file, or the store's codes
 * (-3075, -3076, -3078 and the graphics store's). */
ZVX_API int ZVX_CALL ZVX_DrawTextTrueTypeW(int x, int y, int height, int width, const char* face,
                                           int direction, int weight, int italic, int underline,
                                           int strikeOut, const char* name, const char* text);

#ifdef __cplusplus
}
#endif

#endif /* ZVXLAB_H */
