/** @file zvxlab.h
 * @brief ZVXLAB: label printer library.
 *
 * One connection at a time (capture file, parallel or serial port). Every
 * function but ClosePort returns 0 on success or a negative result code;
 * GetErrState returns the code recorded last. Every code, with its name and
 * text, is in zvxlab_codes.h.
 *
 * Positions and sizes on the label are in printer dots (8 dots a millimetre
 * on a 203-dpi printer), x to the right and y down from the label's top left
 * corner, or from the origin that ZVX_SetCoordinateOrigin sets.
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
 *
 * The functions by group: @ref zvxlab_connection, @ref zvxlab_builders,
 * @ref zvxlab_graphics, @ref zvxlab_passthrough, @ref zvxlab_truetype.
 */
#ifndef ZVXLAB_H
#define ZVXLAB_H

/** @name Version
 * The library's version; the shared object's soname carries the major.
 * @{ */
/** The major version: a new one breaks callers built against the last. */
#define ZVXLAB_VERSION_MAJOR 1
/** The minor version: grows with additions that keep every caller working. */
#define ZVXLAB_VERSION_MINOR 0
/** The patch level: fixes only. */
#define ZVXLAB_VERSION_PATCH 0
/** @} */

/** @cond ZVX_INTERNAL */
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
/** @endcond */

#ifdef __cplusplus
extern "C" {
#endif

/* ---- connection and error register ---------------------------------------- */

/** @defgroup zvxlab_connection Connection and error register
 * @brief Opening and closing the one connection, and the last result code
 * with its detail.
 *
 * @anchor zvxlab_ports
 * | port | opens |
 * |---|---|
 * | 0 | the capture file "PBuffi.txt" in the current directory, emptied |
 * | 1..3 | LPT1..LPT3 (Linux: `/dev/lp0`..`/dev/lp2`) |
 * | 4..6 | COM1..COM3, 9600 baud 8N1, no handshaking (Linux: `/dev/ttyS0`..`/dev/ttyS2`) |
 *
 * On Linux `ZVXLAB_LPT1`..`ZVXLAB_LPT3` and `ZVXLAB_COM1`..`ZVXLAB_COM3`
 * redirect a port to another device, a named pipe or a regular file, or to a
 * network, CUPS or USB printer (`tcp://HOST:PORT`, `cups://QUEUE`, `usblp:`,
 * `usb://MAKE/MODEL?serial=S`); `ZVXLAB_LOG` (`stderr` or a file path) logs
 * each failed system call with its target and the system's reason.
 * @{ */

/** Opens the connection to one port.
 *
 * Opens port 0 (capture file "PBuffi.txt" in the current directory, emptied),
 * 1..3 (LPT1..LPT3) or 4..6 (COM1..COM3, 9600 baud 8N1, no handshaking).
 * Every port is opened for this process alone. On Linux the capture file is
 * never another user's: one that stands there is replaced, or, where the
 * folder keeps it, OpenPort fails (-1001).
 * @param port the port number, 0..6 (see @ref zvxlab_ports "the ports")
 * @return 0, or -4000 (already open), -1005 (bad number), -1001 (the port
 *   cannot be opened: missing, refused or held by another program,
 *   GetErrDetail says why; or its retry was given up; while another OpenPort
 *   waits in its retry prompt, after one attempt), -1010..-1013 (serial
 *   set-up), -1019..-1028 (resources; register -1). */
ZVX_API int ZVX_CALL OpenPort(int port);
/** Closes the connection; records -1 in the error register on every call. */
ZVX_API void ZVX_CALL ClosePort(void);
/** The result code recorded last.
 *
 * Takes no lock: it answers at once from any thread, also during a send.
 * @return the code recorded last (0 when nothing was recorded since load). */
ZVX_API int ZVX_CALL GetErrState(void);

#if !defined(_WIN32)
/** Plays the Cancel button of the transfer-watch window (Linux only).
 *
 * Every send of this connection fails from now on, until ClosePort and
 * OpenPort; a send in progress ends within moments with the bytes sent so far
 * counted. During OpenPort before the connection is up, OpenPort fails
 * (-1028); while OpenPort retries a port (ZVXLAB_OPEN_RETRY_SECONDS), it
 * gives up (-1001). May be called from any thread, also while another thread
 * is inside a call. */
ZVX_API void ZVX_CALL RequestAbort(void);
/** Where a port points and whether it can be reached now (Linux only).
 *
 * Reachable means a device that opens, a TCP port that accepts, a CUPS queue
 * that exists and accepts jobs, a USB printer that is there. Sends nothing
 * and creates no job. Takes no lock.
 * @param port the port, 1..6 (LPT1..COM3)
 * @param where receives where the port points (NUL-terminated, cut to
 *   whereSize)
 * @param whereSize the size of `where` in bytes
 * @param why receives the reason when the port cannot be reached
 *   (NUL-terminated, cut to whySize)
 * @param whySize the size of `why` in bytes
 * @return 0; -1001 with the reason in `why`; -1005 for another port number. */
ZVX_API int ZVX_CALL ProbePort(int port, char* where, int whereSize, char* why, int whySize);
/** The USB printers, a line each (Linux only): the device path, a tab, its
 * IEEE 1284 device id.
 * @param list receives the list: up to `size` bytes, NUL-terminated
 * @param size the size of `list` in bytes
 * @return the size the whole list needs, NUL included. */
ZVX_API int ZVX_CALL ListUsbPrinters(char* list, int size);
/** The last failure in words (Linux only).
 *
 * The failure of the code GetErrState gives, or of a later one that a call
 * returned without recording it (OpenPort, OurSendFile, ChangeCopies): the
 * target or file tried and the system's reason ("tcp://127.0.0.1:9:
 * Connection refused"), for a send also the bytes that went out first ("...
 * (after 1048576 bytes)"); the code's own text when the failure has no
 * detail. Any call that records a code replaces it (ClosePort too). Takes no
 * lock of the library: it answers at once from any thread. On Windows there
 * is no such export: zvx_result_text of the code says what failed.
 * @param text receives the detail: up to `size` bytes, NUL-terminated
 *   (nothing when size <= 0 or text is NULL)
 * @param size the size of `text` in bytes
 * @return the size the whole text needs, NUL included. */
ZVX_API int ZVX_CALL GetErrDetail(char* text, int size);
#endif

/** @} */

/* ---- command builders --------------------------------------------------------- */

/** @defgroup zvxlab_builders Command builders
 * @brief Setup, layout, control, text, barcodes, forms, variables and counters:
 * one printer command each.
 *
 * Each builder sends one command and returns 0, its port-closed code (nothing
 * recorded), its validation code or its send-failure code (both recorded).
 * "unsigned" arguments are compared as unsigned, so a negative value is out of every range.
 * Positions and sizes are in dots.
 *
 * @anchor zvxlab_rotations
 * Rotations (texts, barcodes, and the PDF417 option o):
 *
 * | value | the field is turned |
 * |---|---|
 * | 0 | not at all |
 * | 1 | 90 degrees clockwise |
 * | 2 | 180 degrees |
 * | 3 | 270 degrees clockwise (90 counter-clockwise) |
 *
 * Variables and counters: ZVX_DefineVariable and ZVX_DefineCounter define
 * them; a text or barcode field shows one where its data holds a reference
 * to it instead of a quoted text ("V00" .. "V99", "C0" .. "C9", as stored
 * jobs write them); ZVX_Download ("?") is followed by their values, a line
 * each; each label set printed steps the counters. Justification: L left,
 * R right, C centred (padded with spaces to the length), N as it is.
 * @{ */

/** Command "N": clear the printer's buffer.
 * @return 0; -3201 port closed, -3047 send failed. */
ZVX_API int ZVX_CALL ZVX_ClearBuffer(void);

/** The identification banner (four lines).
 * @return 0; -3227 no port open, -3001 the send failed. */
ZVX_API int ZVX_CALL ZVX_GetInfo(void);
/** Command "H": the print darkness.
 * @param darkness 0..20; any other value is sent as 10
 * @return 0; -3239 no port open, -3012 the send failed. */
ZVX_API int ZVX_CALL ZVX_SetDarkness(unsigned int darkness);
/** Command "S": the print speed.
 * @param speed 0..6
 * @return 0; -3244 no port open, -3058 an argument refused, -3057 the send failed. */
ZVX_API int ZVX_CALL ZVX_SetPrintSpeed(unsigned int speed);
/** Command "O": a printer option.
 * @param state one of the letters P, L, D, C, N (upper case)
 * @return 0; -3243 no port open, -3049 an argument refused, -3048 the send failed. */
ZVX_API int ZVX_CALL ZVX_SetPrinterState(char state);
/** Command "Z": the print direction.
 * @param direction T (the label's top prints first) or B (its bottom first:
 *   the image turned half a turn)
 * @return 0; -3240 no port open, -3069 an argument refused, -3068 the send failed. */
ZVX_API int ZVX_CALL ZVX_SetDirection(char direction);
/** Command "Q": the label's height and the gap between labels.
 *
 * Out of range sends nothing and returns the result of that empty send.
 * @param height the label's height in dots, 1..65535
 * @param gap the gap between two labels in dots, 16..240
 * @return 0; -3241 no port open, -3054 the send failed. */
ZVX_API int ZVX_CALL ZVX_SetLabelHeight(unsigned int height, unsigned int gap);
/** Command "q": the label's width.
 * @param width the width in dots, unchecked
 * @return 0; -3242 no port open, -3055 the send failed. */
ZVX_API int ZVX_CALL ZVX_SetLabelWidth(int width);
/** Command "R": the coordinate origin: the fields sent after it are placed from it.
 * @param x the origin's distance from the label's left edge in dots, unchecked
 * @param y its distance from the top edge in dots, unchecked
 * @return 0; -3238 no port open, -3056 the send failed. */
ZVX_API int ZVX_CALL ZVX_SetCoordinateOrigin(int x, int y);
/** Command "JB": back feed off.
 * @return 0; -3204 no port open, -3041 the send failed. */
ZVX_API int ZVX_CALL ZVX_DisableBackFeed(void);
/** Command "JF": back feed on.
 * @param feed the number written after "JF", unchecked
 * @return 0; -3219 no port open, -3042 the send failed. */
ZVX_API int ZVX_CALL ZVX_EnableBackFeed(int feed);
/** Command "UN": error reports off.
 * @return 0; -3205 no port open, -3060 the send failed. */
ZVX_API int ZVX_CALL ZVX_DisableErrorReport(void);
/** Command "US": error reports on.
 * @return 0; -3220 no port open, -3061 the send failed. */
ZVX_API int ZVX_CALL ZVX_EnableErrorReport(void);
/** Command "ZN": flash on.
 * @return 0; -3221 no port open, -3070 the send failed. */
ZVX_API int ZVX_CALL ZVX_EnableFlASH(void);
/** Command "ZS": flash off.
 * @return 0; -3206 no port open, -3071 the send failed. */
ZVX_API int ZVX_CALL ZVX_DisableFLASH(void);
/** Command "LE": a horizontal or vertical line, a filled rectangle drawn by
 * exclusive-or (dots already black turn white). Unchecked.
 * @param x the left edge in dots
 * @param y the top edge in dots
 * @param width the width in dots
 * @param height the height in dots
 * @return 0; -3212 no port open, -3043 the send failed. */
ZVX_API int ZVX_CALL ZVX_DrawLineXor(int x, int y, int width, int height);
/** Command "LE" (the same command as ZVX_DrawLineXor, so also drawn by exclusive-or).
 * Unchecked.
 * @param x the left edge in dots
 * @param y the top edge in dots
 * @param width the width in dots
 * @param height the height in dots
 * @return 0; -3211 no port open, -3044 the send failed. */
ZVX_API int ZVX_CALL ZVX_DrawLineOr(int x, int y, int width, int height);
/** Command "LW": a white line, a rectangle whose dots are cleared. Unchecked.
 * @param x the left edge in dots
 * @param y the top edge in dots
 * @param width the width in dots
 * @param height the height in dots
 * @return 0; -3217 no port open, -3046 the send failed. */
ZVX_API int ZVX_CALL ZVX_DrawWhiteLine(int x, int y, int width, int height);
/** Command "LS": a diagonal line between two points. Unchecked.
 * @param x1 the start's x in dots
 * @param y1 the start's y in dots
 * @param thickness the line's thickness in dots (the printer needs 1 or more)
 * @param x2 the end's x in dots
 * @param y2 the end's y in dots
 * @return 0; -3210 no port open, -3045 the send failed. */
ZVX_API int ZVX_CALL ZVX_DrawDiagonal(int x1, int y1, int thickness, int x2, int y2);
/** Command "X": a box, its sides `thickness` dots wide. Unchecked.
 * @param x1 the left edge in dots
 * @param y1 the top edge in dots
 * @param thickness the sides' thickness in dots (the printer needs 1 or more)
 * @param x2 the right edge in dots
 * @param y2 the bottom edge in dots
 * @return 0; -3214 no port open, -3065 the send failed. */
ZVX_API int ZVX_CALL ZVX_DrawRectangle(int x1, int y1, int thickness, int x2, int y2);
/** Command "W": prints the label.
 * @param sets label sets to print, 1..65535 (the counters step after each)
 * @param copies copies of each set, 1..65535
 * @return 0; -3234 no port open, -3051 an argument refused, -3050 the send failed. */
ZVX_API int ZVX_CALL ZVX_PrintLabel(unsigned int sets, unsigned int copies);
/** Command "WA": prints the label (automatic mode).
 * @param sets label sets to print, 1..65535
 * @param copies copies of each set; outside 1..65535 it is sent as 1
 * @return 0; -3235 no port open, -3053 an argument refused, -3052 the send failed. */
ZVX_API int ZVX_CALL ZVX_PrintLabelAuto(unsigned int sets, unsigned int copies);
/** Command "#UM>CP": the cutter.
 * @param count 1..999, written right-aligned in three places; any other value
 *   is sent as 1
 * @return 0; -3250 no port open, -3101 the send failed. */
ZVX_API int ZVX_CALL ZVX_CutPage(unsigned int count);
/** Command "U": prints the configuration.
 * @return 0; -3231 no port open, -3059 the send failed. */
ZVX_API int ZVX_CALL ZVX_PrintConfigunation(void);
/** Command "?": the values of the variables and counters follow, a line each.
 * @return 0; -3207 no port open, -3072 the send failed. */
ZVX_API int ZVX_CALL ZVX_Download(void);
/** Command "^@": resets the printer.
 * @return 0; -3237 no port open, -3073 the send failed. */
ZVX_API int ZVX_CALL ZVX_Reset(void);
/** Command "^ee": asks for the printer's status.
 * @return 0; -3200 no port open, -3074 the send failed. */
ZVX_API int ZVX_CALL ZVX_FeedBack(void);
/** Command "EI": lists the soft fonts.
 * @return 0; -3246 no port open, -3014 the send failed. */
ZVX_API int ZVX_CALL ZVX_SoftFontList(void);
/** Command "EK": deletes a soft font.
 * @param font the font, A..Z, or '*' for all
 * @return 0; -3245 no port open, -3015 an argument refused, -3016 the send failed. */
ZVX_API int ZVX_CALL ZVX_SoftFontDel(char font);
/** Command "FI": lists the stored forms.
 * @return 0; -3226 no port open, -3018 the send failed. */
ZVX_API int ZVX_CALL ZVX_FormList(void);
/** Command "FE": ends a form download.
 * @return 0; -3225 no port open, -3017 the send failed. */
ZVX_API int ZVX_CALL ZVX_FormEnd(void);

/** Command "T": a text field.
 *
 * The resident fonts (cells at 203 dpi, spacing included; each multiplier
 * stretches the cell in its direction):
 *
 * | font | cell width x height (dots) |
 * |---|---|
 * | 1 | 8 x 12 |
 * | 2 | 10 x 16 |
 * | 3 | 12 x 20 |
 * | 4 | 14 x 24 |
 * | 5 | 32 x 48 |
 * | 'A'..'Z', 'a' | a soft font stored in the printer |
 *
 * @param x the text's left edge in dots, unchecked
 * @param y its top edge in dots, unchecked
 * @param rotation 0..3 (see @ref zvxlab_rotations "the rotations")
 * @param font a resident font 1..5 (the numbers, not the digits '1'..'5'),
 *   or a soft font 'A'..'Z' or 'a'
 * @param hMultiplier the horizontal multiplier of the font's cell, 1..24
 * @param vMultiplier the vertical multiplier, 1..24
 * @param style N normal, R reverse (white on black)
 * @param text at most 100 characters without CR or LF
 * @return 0; -3215 no port open, -3003 an argument refused, -3002 the send failed. */
ZVX_API int ZVX_CALL ZVX_DrawText(int x, int y, int rotation, char font, int hMultiplier,
                                  int vMultiplier, char style, const char* text);
/** Command "B": a barcode field.
 *
 * The barcode types (the text given as `barcodeType`; the preview draws
 * these):
 *
 * | type | symbology |
 * |---|---|
 * | 1 | Code 128, subsets chosen automatically |
 * | 1A, 1B, 1C | Code 128 started in subset A, B or C |
 * | 1E | GS1-128, the data with its application identifiers |
 * | 0 | GS1-128 shipping container code: identifier 00 and 17 digits, the check digit added |
 * | 3 | Code 39 |
 * | 3C | Code 39 with its check digit |
 * | 9 | Code 93 |
 * | 2 | Interleaved 2 of 5 |
 * | 2C | Interleaved 2 of 5 with its check digit |
 * | K | Codabar |
 * | E30, E32, E35 | EAN-13; with a 2- or a 5-digit add-on (the data's last digits) |
 * | E80, E82, E85 | EAN-8; with a 2- or a 5-digit add-on |
 * | UA0, UA2, UA5 | UPC-A; with a 2- or a 5-digit add-on |
 * | UE0, UE2, UE5 | UPC-E; with a 2- or a 5-digit add-on |
 * | P | Postnet |
 * | L | Plessey |
 * | M | MSI Plessey |
 *
 * Code 39, Codabar, Interleaved 2 of 5, Plessey and MSI Plessey have bars of
 * two widths (narrow and wide); the others are made of modules of the narrow
 * width and ignore `wide`.
 *
 * @param x the barcode's left edge in dots, unchecked
 * @param y its top edge in dots, unchecked
 * @param rotation 0..3 (see @ref zvxlab_rotations "the rotations")
 * @param barcodeType the symbology (see the table above), written
 *   unquoted, without CR or LF
 * @param narrow the narrow bar's (the module's) width in dots, unchecked
 * @param wide the wide bar's width in dots, for the symbologies of two bar
 *   widths; unchecked
 * @param height the bars' height in dots, unchecked
 * @param readable B: the human-readable line printed under the bars; N: not
 * @param data as for ZVX_DrawText: at most 100 characters without CR or LF
 * @return 0; -3208 no port open, -3009 an argument refused, -3008 the send failed. */
ZVX_API int ZVX_CALL ZVX_DrawBarcode(int x, int y, int rotation, const char* barcodeType,
                                     int narrow, int wide, int height, char readable,
                                     const char* data);
/** Command "b...P": a PDF417 symbol.
 *
 * The options, each a letter and a number in the command:
 *
 * | letter | argument | meaning | range |
 * |---|---|---|---|
 * | s | security | error-correction level | 0..8 |
 * | c | compaction | 0 the printer's choice, 1 binary | 0..1 |
 * | x | moduleWidth | module width in dots, 0 the printer's default | 0..8 |
 * | y | rowHeight | row height in dots | 4..99 |
 * | r | rows | rows; 0 or less: chosen to fit the data | unchecked |
 * | l | columns | data columns; 0 or less: chosen to fit (see below) | unchecked |
 * | t | truncated | 1 a truncated symbol (no right row indicators), 0 a whole one | 0..1 |
 * | o | orientation | rotation, see @ref zvxlab_rotations "the rotations" | 0..3 |
 *
 * With r and l both 0 or less the symbol is the widest one within maxWidth.
 *
 * No port-closed code: with no port open, arguments are still checked
 * (-3250), and then the result follows the error register: 0 when it holds 0,
 * else -3008 recorded.
 * @param x the symbol's left edge in dots, unchecked
 * @param y its top edge in dots, unchecked
 * @param maxWidth the symbol's largest width in dots, unchecked
 * @param maxHeight its largest height in dots, unchecked
 * @param security s, 0..8
 * @param compaction c, 0..1
 * @param moduleWidth x, 0..8
 * @param rowHeight y, 4..99
 * @param rows r, unchecked
 * @param columns l, unchecked
 * @param truncated t, 0..1
 * @param orientation o, 0..3
 * @param data present, at most 2710 characters, without CR or LF
 * @return 0; -3250 an argument refused, -3008 the send failed. */
ZVX_API int ZVX_CALL ZVX_DrawBar2D_Pdf417(int x, int y, int maxWidth, int maxHeight, int security,
                                          int compaction, int moduleWidth, int rowHeight, int rows,
                                          int columns, int truncated, int orientation,
                                          const char* data);

/* Stored forms, by name (at most 16 characters, without CR or LF; the empty
 * name passes). */
/** Command "FS": starts a form download; ZVX_FormEnd ends it.
 *
 * The commands sent between the two are stored in the printer as the form.
 * @param name the form's name: at most 16 characters, without CR or LF (the
 *   empty name passes)
 * @return 0; -3224 no port open, -3025 no working
 *   memory, -3026 the name refused, -3027 the send failed. */
ZVX_API int ZVX_CALL ZVX_FormDownload(const char* name);
/** Command "FK": deletes a stored form.
 * @param name the form's name, as for ZVX_FormDownload ("*": every form)
 * @return 0; -3223 no port open, -3019 no working
 *   memory, -3020 the name refused, -3021 the send failed. */
ZVX_API int ZVX_CALL ZVX_FormDel(const char* name);
/** Command "FR": runs a stored form: it replaces the image buffer.
 * @param name the form's name, as for ZVX_FormDownload
 * @return 0; -3222 no port open, -3022 no working
 *   memory, -3023 the name refused, -3024 the send failed. */
ZVX_API int ZVX_CALL ZVX_ExecForm(const char* name);

/** Command "V": defines a variable, then a line with its prompt quoted.
 * @param number the variable, 0..99
 * @param length its length in characters, 1..99
 * @param justification L, C, R or N
 * @param prompt the prompt, at most 100 characters, without CR or LF (-3063)
 * @return 0; -3203 no port open, -3064 the number, length or
 *   justification refused, -3063 the prompt refused, -3062 the send failed. */
ZVX_API int ZVX_CALL ZVX_DefineVariable(unsigned int number, unsigned int length,
                                        char justification, const char* prompt);
/** Command "C": defines a counter.
 * @param number the counter, 0..9
 * @param length its length in characters, 1..40
 * @param justification L, C, R or N
 * @param step the step, written unquoted ("+1", "-5"); at most 100
 *   characters without CR or LF
 * @param prompt the prompt, written quoted; at most 100 characters without CR
 *   or LF
 * @return 0; -3202 no port open, -3011 an argument refused, -3010 the send failed. */
ZVX_API int ZVX_CALL ZVX_DefineCounter(int number, int length, char justification, const char* step,
                                       const char* prompt);

/** @} */

/* ---- graphics store --------------------------------------------------------- */

/** @defgroup zvxlab_graphics Graphics store
 * @brief Monochrome graphics kept in the printer under a name, and bitmaps
 * placed on the label.
 *
 * Names of stored graphics have at most 16 characters (the empty name passes)
 * and no CR or LF. Codes other than "port closed" are recorded in the error
 * register unless noted.
 * @{ */

/** Command "GI": list the stored graphics.
 * @return 0; -3230 port closed, -3031 send failed. */
ZVX_API int ZVX_CALL ZVX_PcxGraphicsList(void);
/** Command "GK": delete a stored graphic.
 * @param name the graphic's name ("*": every graphic)
 * @return 0; -3228 port closed, -3032 no working memory (not recorded), -3033
 *   name rejected, -3034 send failed. */
ZVX_API int ZVX_CALL ZVX_PcxGraphicsDel(const char* name);
/** Command "GM": store the PCX file at `path` under `name`.
 *
 * Sends the header with the file's length, then the file's bytes in blocks of
 * 10240. Only regular files are sent (a named pipe or a device gives -3036).
 * @param name the name to store it under
 * @param path the PCX file
 * @return 0; -3229 port closed, -3035 no working memory (not recorded), -3036
 *   file cannot be opened, -3040 name rejected (nothing sent), -3037 a send
 *   failed, -3092 the file could not be read to its announced length (what was
 *   read is sent, the rest of the announced length as zero bytes, so the
 *   printer stays in step). */
ZVX_API int ZVX_CALL ZVX_PcxGraphicsDownload(const char* name, const char* path);
/** Command "GG": place a stored graphic.
 * @param x the graphic's left edge in dots, unchecked
 * @param y its top edge in dots, unchecked
 * @param name the graphic's name
 * @return 0; -3213 port closed, -3028 no working memory, -3029 name rejected,
 *   -3030 send failed. */
ZVX_API int ZVX_CALL ZVX_DrawPcxGraphics(int x, int y, const char* name);
/** Command "GW": a bitmap placed on the label.
 *
 * Sends the header without CR LF, then the width * height bytes of `data`: a
 * row after another, each byte's highest bit the leftmost of its 8 dots; a
 * bit of 0 prints a black dot, a bit of 1 leaves it white.
 * @param x the bitmap's left edge in dots
 * @param y its top edge in dots
 * @param width bytes a row (8 dots each)
 * @param height rows
 * @param data width * height bytes
 * @return 0; -3209 port closed, -3091 negative size, size above 2^31-1 or no
 *   data (nothing sent), -3038 header send failed, -3039 data send failed. */
ZVX_API int ZVX_CALL ZVX_DrawBinGraphics(int x, int y, int width, int height, const void* data);
/** Stores the PCX file at `path` and places it.
 *
 * Stores it under the path's last 15 characters (delete, download) and places
 * it at x, y.
 * @param x the graphic's left edge in dots
 * @param y its top edge in dots
 * @param path the PCX file
 * @return 0; -3236 port closed, -3080 a step failed. */
ZVX_API int ZVX_CALL ZVX_PrintPCX(int x, int y, const char* path);

/** @} */

/* ---- raw pass-through, serial line settings, stored jobs --------------------- */

/** @defgroup zvxlab_passthrough Raw bytes, serial settings and stored jobs
 * @brief Bytes and files sent unchanged, the serial line's settings, and the
 * copy count of a stored job.
 * @{ */

/** Sends the caller's bytes unchanged, NUL bytes included, and records the
 * send's result (0 included).
 * @param data the bytes
 * @param length how many, 0..10240
 * @param reserved ignored
 * @return 0; -1099 port closed, -1100 length above 10240, negative, or no
 *   bytes (not recorded); else the send's result: a transport code (on Linux
 *   -1029 when the other end closed or reset the connection), or minus the
 *   bytes written when Cancel stopped it. */
ZVX_API int ZVX_CALL Pulse(const void* data, int length, int reserved);
/** Sends the whole file at `path` unchanged, in blocks of 10240 bytes;
 * records only a failing send. An empty file sends nothing.
 * @param path the file
 * @param reserved ignored
 * @return 0; -1099 port closed, -2222 file cannot be opened (or is not a
 *   regular file; on Windows a named pipe is read to its end), -2224 reading
 *   the file failed part-way (not recorded); else the failing block's send
 *   result. */
ZVX_API int ZVX_CALL OurSendFile(const char* path, int reserved);
/** Switches the open serial line to `baud`, 8N1.
 *
 * The write time-outs stay as OpenPort set them. Records nothing.
 * @param baud the rate in bits a second
 * @param handshaking not 0: hardware handshaking (CTS/DSR flow control,
 *   DTR/RTS handshake); 0: none
 * @return 0, -3249 port closed, -3100 the port refused (a rate the device
 *   cannot run, or no serial line open). */
ZVX_API int ZVX_CALL SetPCComPort(int baud, int handshaking);
/** Puts `copies` into the stored job file at `path`.
 *
 * The job starts "#BD#", "#CP#", then the count's digits, which are replaced;
 * every other byte stays. Works through "PrnTmp" in the current directory, a
 * new file held by this call alone, which replaces the job in one step once
 * complete; the job keeps its permissions (and owner where the process may
 * set it), and a symbolic link to the job stays while the file it names is
 * rewritten. Needs an open port (for its buffers) but sends nothing; records
 * nothing.
 * @param path the stored job
 * @param copies the copy count written into it
 * @return 0, -1099 port closed, -2222 file cannot be opened (or is not a
 *   regular file), -2223 "PrnTmp" cannot be created (another call in the same
 *   directory holds it), -1100 no "#BD#" at the start, -1101 no "#CP#" after
 *   it (for these two "PrnTmp" stays, empty or holding "#BD#"), -2224 reading
 *   the job failed, -2225 writing "PrnTmp" failed, -2226 replacing the job
 *   failed, a read-only job included (for these three the job is unchanged and
 *   "PrnTmp" removed). */
ZVX_API int ZVX_CALL ChangeCopies(const char* path, int copies);

/** @} */

/* ---- TrueType text ------------------------------------------------------------ */

/** @defgroup zvxlab_truetype TrueType text
 * @brief Text in any installed font, sent as a stored graphic.
 * @{ */

/** Draws `text` in an installed font and places it on the label.
 *
 * Draws it into a monochrome bitmap, stores it in the printer's graphics
 * store under `name` (delete "GK", download "GM" of a PCX image) and places
 * it at (x, y) ("GG"). Windows: `text` in the ANSI code page; Linux: UTF-8,
 * or the code page that the environment variable ZVXLAB_CODEPAGE names
 * (iconv names).
 * @param x the image's left edge in dots
 * @param y its top edge in dots
 * @param height in printer dots: > 0 the cell height, < 0 the character
 *   height, 0 a default
 * @param width in printer dots: the characters' average width; 0 the font's
 *   own proportions
 * @param face the font's face name ("DejaVu Sans")
 * @param direction 2, 3, 4 turn the text by 90, 180, 270 degrees
 *   counter-clockwise, any other value draws it unrotated
 * @param weight 100..900 (400 normal, 700 bold); <= 0 means 400
 * @param italic not 0: italic
 * @param underline not 0: underlined
 * @param strikeOut not 0: struck out
 * @param name the stored graphic's name (at most 16 characters)
 * @param text the text
 * @return 0 (also when only the placement failed: its code is then recorded;
 *   and for an empty text, which sends nothing), -3216 port closed, -3081 no
 *   printer device context (Windows: no printer "ZORVEX M-4471" or "ZORVEX
 *   M-5583"; Linux: no font at all or an unknown code page), -3082 no memory
 *   for the image, -3079 an image too large for a PCX file, or the store's
 *   codes (-3075, -3076, -3078 and the graphics store's). */
ZVX_API int ZVX_CALL ZVX_DrawTextTrueTypeW(int x, int y, int height, int width, const char* face,
                                           int direction, int weight, int italic, int underline,
                                           int strikeOut, const char* name, const char* text);

/** @} */

#ifdef __cplusplus
}
#endif

#endif /* ZVXLAB_H */
