/* ZVXLAB: label printer library.
 *
 * One connection at a time (capture file, parallel or serial port). Every
 * function but ClosePort returns 0 on success or a negative result code;
 * GetErrState returns the code recorded last. Calls must come from one thread
 * at a time.
 */
#ifndef ZVXLAB_H
#define ZVXLAB_H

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
 * 0, or -4000 (already open), -1005 (bad number), -1001 (user gave up),
 * -1010..-1013 (serial set-up), -1019..-1028 (resources; register -1). */
ZVX_API int ZVX_CALL OpenPort(int port);
/* Closes the connection; records -1 in the error register on every call. */
ZVX_API void ZVX_CALL ClosePort(void);
/* The result code recorded last (0 when nothing was recorded since load). */
ZVX_API int ZVX_CALL GetErrState(void);

#if !defined(_WIN32)
/* Plays the Cancel button of the transfer-watch window: every send of this
 * connection fails from now on, until ClosePort and OpenPort. May be called
 * from any thread. */
ZVX_API void ZVX_CALL RequestAbort(void);
#endif

/* ---- command builders --------------------------------------------------------- */

/* "N": clear the printer's buffer. -3201 port closed, -3047 send failed. */
ZVX_API int ZVX_CALL ZVX_ClearBuffer(void);

/* ---- setup, layout, control, text, barcodes, forms, variables, counters ---- */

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
 * read to its announced length. */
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
 * recorded); else the send's result: a transport code, or minus the bytes
 * written when Cancel stopped it. */
ZVX_API int ZVX_CALL Pulse(const void* data, int length, int reserved);
/* Sends the whole file at `path` unchanged, in blocks of 10240 bytes; records
 * only a failing send. `reserved` is ignored. -1099 port closed, -2222 file
 * cannot be opened, -2224 reading the file failed part-way (not recorded);
 * else the failing block's send result. An empty file sends nothing. */
ZVX_API int ZVX_CALL OurSendFile(const char* path, int reserved);
/* Switches the open serial line to `baud`, 8N1, with hardware handshaking
 * (CTS/DSR flow control, DTR/RTS handshake) when `handshaking` is not 0. The
 * write time-outs stay as OpenPort set them. Records nothing. 0, -3249 port
 * closed, -3100 the port refused (a rate the device cannot run, or no serial
 * line open). */
ZVX_API int ZVX_CALL SetPCComPort(int baud, int handshaking);
/* Puts `copies` into the stored job file at `path` ("#BD#", "#CP#", then the
 * count's digits, which are replaced; every other byte stays). Works through
 * "PrnTmp" in the current directory, which replaces the job in one step once
 * complete. Needs an open port (for its buffers) but sends nothing; records
 * nothing. 0, -1099 port closed, -2222 file cannot be opened, -2223 "PrnTmp"
 * cannot be created, -1100 no "#BD#" at the start, -1101 no "#CP#" after it
 * (for these two "PrnTmp" stays, empty or holding "#BD#"), -2224 reading the
 * job failed, -2225 writing "PrnTmp" failed, -2226 replacing the job failed
 * (for these three the job is unchanged and "PrnTmp" removed). */
ZVX_API int ZVX_CALL ChangeCopies(const char* path, int copies);

/* ---- TrueType text ------------------------------------------------------------ */

#ifdef __cplusplus
}
#endif

#endif /* ZVXLAB_H */
