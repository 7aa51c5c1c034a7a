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

/* ---- raw pass-through, serial line settings, stored jobs --------------------- */

/* ---- TrueType text ------------------------------------------------------------ */

#ifdef __cplusplus
}
#endif

#endif /* ZVXLAB_H */
