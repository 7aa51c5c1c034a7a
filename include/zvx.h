/** @file zvx.h
 * @brief ZVX: labels composed in memory and printer objects, without the
 * classic interface's one connection.
 *
 * A label (zvx_label) holds the bytes of printer commands: one call per
 * builder of zvxlab.h appends exactly the bytes that builder sends, after the
 * same checks and with the same result codes (a label has no port, so no call
 * returns a port-closed code; a NULL label gives -1100 and changes nothing).
 * A printer (zvx_printer) is one open target;
 * a program opens as many as it needs and sends labels, bytes and files to
 * each. Result codes are those of zvxlab_codes.h.
 *
 * Threads: labels take no lock and share nothing, except the font cache of
 * TrueType text, which has a lock of its own; one label is used by one thread
 * at a time. Each printer has its own lock: different printers never wait
 * for each other, and zvx_printer_cancel may be called from any thread.
 * Nothing here shares state with the classic interface of zvxlab.h: no
 * watch window, no retry prompt, no error register.
 *
 * The functions by group: @ref zvx_labels, @ref zvx_label_builders,
 * @ref zvx_printers.
 */
#ifndef ZVX_H
#define ZVX_H

#include <stddef.h>

/** @cond ZVX_INTERNAL */
#if defined(_WIN32)
#define ZVX_CDECL __cdecl
#if defined(ZVX_LIBRARY_BUILDING)
#define ZVX_PUBLIC __declspec(dllexport)
#else
#define ZVX_PUBLIC __declspec(dllimport)
#endif
#else
#define ZVX_CDECL
#if defined(ZVX_LIBRARY_BUILDING)
#define ZVX_PUBLIC __attribute__((visibility("default")))
#else
#define ZVX_PUBLIC
#endif
#endif
/** @endcond */

#ifdef __cplusplus
extern "C" {
#endif

/* ---- labels ------------------------------------------------------------------- */

/** @defgroup zvx_labels Labels in memory
 * @brief A growing buffer of printer commands, built on any thread.
 * @{ */

/** A label: the bytes of the commands appended to it, in order. */
typedef struct zvx_label zvx_label;

/** A new, empty label.
 * @return the label, or NULL when there is no memory for it. */
ZVX_PUBLIC zvx_label* ZVX_CDECL zvx_label_new(void);
/** Frees a label and its bytes.
 * @param label the label (NULL: nothing happens) */
ZVX_PUBLIC void ZVX_CDECL zvx_label_free(zvx_label* label);
/** The label's bytes, valid until the label is next changed or freed.
 * @param label the label
 * @param size set to the number of bytes (0 for an empty label); may be NULL
 * @return the first byte (not NUL-terminated); NULL for an empty label. */
ZVX_PUBLIC const unsigned char* ZVX_CDECL zvx_label_data(const zvx_label* label, size_t* size);
/** Empties the label, keeping its memory for the next commands.
 * @param label the label */
ZVX_PUBLIC void ZVX_CDECL zvx_label_clear(zvx_label* label);

/** Appends the caller's bytes unchanged, NUL bytes included (as Pulse sends
 * them).
 * @param label the label
 * @param data the bytes
 * @param size how many, 0..10240
 * @return 0; -1100 size above 10240, no bytes, or the label cannot grow
 *   (nothing appended). */
ZVX_PUBLIC int ZVX_CDECL zvx_label_raw(zvx_label* label, const void* data, size_t size);
/** Appends the whole file at `path` unchanged (as OurSendFile sends it).
 * @param label the label
 * @param path the file
 * @return 0; -2222 the file cannot be opened (or is not a regular file),
 *   -2224 reading it failed part-way or the label cannot grow (nothing
 *   appended). */
ZVX_PUBLIC int ZVX_CDECL zvx_label_file(zvx_label* label, const char* path);

/** @} */

/* ---- builders ------------------------------------------------------------------ */

/** @defgroup zvx_label_builders Builders
 * @brief One call per builder of zvxlab.h, appending the bytes it sends.
 *
 * Each takes the classic builder's arguments after the label, checks them as
 * it does and returns its codes; a refused call appends nothing. See the
 * classic builder in zvxlab.h for the command's meaning.
 * @{ */

/** Command "N": clear the printer's buffer.
 * Appends the bytes ZVX_ClearBuffer sends.
 * @param label the label
 * @return 0, or the code ZVX_ClearBuffer returns for these arguments (nothing is
 *   appended); its send code when the label cannot grow. */
ZVX_PUBLIC int ZVX_CDECL zvx_label_clear_buffer(zvx_label* label);
/** The identification banner (four lines).
 * Appends the bytes ZVX_GetInfo sends.
 * @param label the label
 * @return 0, or the code ZVX_GetInfo returns for these arguments (nothing is
 *   appended); its send code when the label cannot grow. */
ZVX_PUBLIC int ZVX_CDECL zvx_label_get_info(zvx_label* label);
/** Command "H": the print darkness.
 * Appends the bytes ZVX_SetDarkness sends.
 * @param label the label
 * @param darkness 0..20; any other value is sent as 10
 * @return 0, or the code ZVX_SetDarkness returns for these arguments (nothing is
 *   appended); its send code when the label cannot grow. */
ZVX_PUBLIC int ZVX_CDECL zvx_label_set_darkness(zvx_label* label, unsigned int darkness);
/** Command "S": the print speed.
 * Appends the bytes ZVX_SetPrintSpeed sends.
 * @param label the label
 * @param speed 0..6
 * @return 0, or the code ZVX_SetPrintSpeed returns for these arguments (nothing is
 *   appended); its send code when the label cannot grow. */
ZVX_PUBLIC int ZVX_CDECL zvx_label_set_print_speed(zvx_label* label, unsigned int speed);
/** Command "O": a printer option.
 * Appends the bytes ZVX_SetPrinterState sends.
 * @param label the label
 * @param state one of the letters P, L, D, C, N (upper case)
 * @return 0, or the code ZVX_SetPrinterState returns for these arguments (nothing is
 *   appended); its send code when the label cannot grow. */
ZVX_PUBLIC int ZVX_CDECL zvx_label_set_printer_state(zvx_label* label, char state);
/** Command "Z": the print direction.
 * Appends the bytes ZVX_SetDirection sends.
 * @param label the label
 * @param direction T (the label's top prints first) or B (its bottom first:
 *     the image turned half a turn)
 * @return 0, or the code ZVX_SetDirection returns for these arguments (nothing is
 *   appended); its send code when the label cannot grow. */
ZVX_PUBLIC int ZVX_CDECL zvx_label_set_direction(zvx_label* label, char direction);
/** Command "Q": the label's height and the gap between labels.
 * Appends the bytes ZVX_SetLabelHeight sends.
 * @param label the label
 * @param height the label's height in dots, 1..65535
 * @param gap the gap between two labels in dots, 16..240
 * @return 0, or the code ZVX_SetLabelHeight returns for these arguments (nothing is
 *   appended); its send code when the label cannot grow. */
ZVX_PUBLIC int ZVX_CDECL zvx_label_set_label_height(zvx_label* label, unsigned int height,
                                                    unsigned int gap);
/** Command "q": the label's width.
 * Appends the bytes ZVX_SetLabelWidth sends.
 * @param label the label
 * @param width the width in dots, unchecked
 * @return 0, or the code ZVX_SetLabelWidth returns for these arguments (nothing is
 *   appended); its send code when the label cannot grow. */
ZVX_PUBLIC int ZVX_CDECL zvx_label_set_label_width(zvx_label* label, int width);
/** Command "R": the coordinate origin: the fields sent after it are placed from it.
 * Appends the bytes ZVX_SetCoordinateOrigin sends.
 * @param label the label
 * @param x the origin's distance from the label's left edge in dots, unchecked
 * @param y its distance from the top edge in dots, unchecked
 * @return 0, or the code ZVX_SetCoordinateOrigin returns for these arguments (nothing is
 *   appended); its send code when the label cannot grow. */
ZVX_PUBLIC int ZVX_CDECL zvx_label_set_coordinate_origin(zvx_label* label, int x, int y);
/** Command "JB": back feed off.
 * Appends the bytes ZVX_DisableBackFeed sends.
 * @param label the label
 * @return 0, or the code ZVX_DisableBackFeed returns for these arguments (nothing is
 *   appended); its send code when the label cannot grow. */
ZVX_PUBLIC int ZVX_CDECL zvx_label_disable_back_feed(zvx_label* label);
/** Command "JF": back feed on.
 * Appends the bytes ZVX_EnableBackFeed sends.
 * @param label the label
 * @param feed the number written after "JF", unchecked
 * @return 0, or the code ZVX_EnableBackFeed returns for these arguments (nothing is
 *   appended); its send code when the label cannot grow. */
ZVX_PUBLIC int ZVX_CDECL zvx_label_enable_back_feed(zvx_label* label, int feed);
/** Command "UN": error reports off.
 * Appends the bytes ZVX_DisableErrorReport sends.
 * @param label the label
 * @return 0, or the code ZVX_DisableErrorReport returns for these arguments (nothing is
 *   appended); its send code when the label cannot grow. */
ZVX_PUBLIC int ZVX_CDECL zvx_label_disable_error_report(zvx_label* label);
/** Command "US": error reports on.
 * Appends the bytes ZVX_EnableErrorReport sends.
 * @param label the label
 * @return 0, or the code ZVX_EnableErrorReport returns for these arguments (nothing is
 *   appended); its send code when the label cannot grow. */
ZVX_PUBLIC int ZVX_CDECL zvx_label_enable_error_report(zvx_label* label);
/** Command "ZN": flash on.
 * Appends the bytes ZVX_EnableFlASH sends.
 * @param label the label
 * @return 0, or the code ZVX_EnableFlASH returns for these arguments (nothing is
 *   appended); its send code when the label cannot grow. */
ZVX_PUBLIC int ZVX_CDECL zvx_label_enable_flash(zvx_label* label);
/** Command "ZS": flash off.
 * Appends the bytes ZVX_DisableFLASH sends.
 * @param label the label
 * @return 0, or the code ZVX_DisableFLASH returns for these arguments (nothing is
 *   appended); its send code when the label cannot grow. */
ZVX_PUBLIC int ZVX_CDECL zvx_label_disable_flash(zvx_label* label);
/** Command "LE": a horizontal or vertical line, a filled rectangle drawn by
 * Appends the bytes ZVX_DrawLineXor sends.
 * @param label the label
 * @param x the left edge in dots
 * @param y the top edge in dots
 * @param width the width in dots
 * @param height the height in dots
 * @return 0, or the code ZVX_DrawLineXor returns for these arguments (nothing is
 *   appended); its send code when the label cannot grow. */
ZVX_PUBLIC int ZVX_CDECL zvx_label_draw_line_xor(zvx_label* label, int x, int y, int width,
                                                 int height);
/** Command "LE" (the same command as ZVX_DrawLineXor, so also drawn by exclusive-or).
 * Appends the bytes ZVX_DrawLineOr sends.
 * @param label the label
 * @param x the left edge in dots
 * @param y the top edge in dots
 * @param width the width in dots
 * @param height the height in dots
 * @return 0, or the code ZVX_DrawLineOr returns for these arguments (nothing is
 *   appended); its send code when the label cannot grow. */
ZVX_PUBLIC int ZVX_CDECL zvx_label_draw_line_or(zvx_label* label, int x, int y, int width,
                                                int height);
/** Command "LW": a white line, a rectangle whose dots are cleared. Unchecked.
 * Appends the bytes ZVX_DrawWhiteLine sends.
 * @param label the label
 * @param x the left edge in dots
 * @param y the top edge in dots
 * @param width the width in dots
 * @param height the height in dots
 * @return 0, or the code ZVX_DrawWhiteLine returns for these arguments (nothing is
 *   appended); its send code when the label cannot grow. */
ZVX_PUBLIC int ZVX_CDECL zvx_label_draw_white_line(zvx_label* label, int x, int y, int width,
                                                   int height);
/** Command "LS": a diagonal line between two points. Unchecked.
 * Appends the bytes ZVX_DrawDiagonal sends.
 * @param label the label
 * @param x1 the start's x in dots
 * @param y1 the start's y in dots
 * @param thickness the line's thickness in dots (the printer needs 1 or more)
 * @param x2 the end's x in dots
 * @param y2 the end's y in dots
 * @return 0, or the code ZVX_DrawDiagonal returns for these arguments (nothing is
 *   appended); its send code when the label cannot grow. */
ZVX_PUBLIC int ZVX_CDECL zvx_label_draw_diagonal(zvx_label* label, int x1, int y1, int thickness,
                                                 int x2, int y2);
/** Command "X": a box, its sides `thickness` dots wide. Unchecked.
 * Appends the bytes ZVX_DrawRectangle sends.
 * @param label the label
 * @param x1 the left edge in dots
 * @param y1 the top edge in dots
 * @param thickness the sides' thickness in dots (the printer needs 1 or more)
 * @param x2 the right edge in dots
 * @param y2 the bottom edge in dots
 * @return 0, or the code ZVX_DrawRectangle returns for these arguments (nothing is
 *   appended); its send code when the label cannot grow. */
ZVX_PUBLIC int ZVX_CDECL zvx_label_draw_rectangle(zvx_label* label, int x1, int y1, int thickness,
                                                  int x2, int y2);
/** Command "W": prints the label.
 * Appends the bytes ZVX_PrintLabel sends.
 * @param label the label
 * @param sets label sets to print, 1..65535 (the counters step after each)
 * @param copies copies of each set, 1..65535
 * @return 0, or the code ZVX_PrintLabel returns for these arguments (nothing is
 *   appended); its send code when the label cannot grow. */
ZVX_PUBLIC int ZVX_CDECL zvx_label_print_label(zvx_label* label, unsigned int sets,
                                               unsigned int copies);
/** Command "WA": prints the label (automatic mode).
 * Appends the bytes ZVX_PrintLabelAuto sends.
 * @param label the label
 * @param sets label sets to print, 1..65535
 * @param copies copies of each set; outside 1..65535 it is sent as 1
 * @return 0, or the code ZVX_PrintLabelAuto returns for these arguments (nothing is
 *   appended); its send code when the label cannot grow. */
ZVX_PUBLIC int ZVX_CDECL zvx_label_print_label_auto(zvx_label* label, unsigned int sets,
                                                    unsigned int copies);
/** Command "#UM>CP": the cutter.
 * Appends the bytes ZVX_CutPage sends.
 * @param label the label
 * @param count 1..999, written right-aligned in three places; any other value
 *     is sent as 1
 * @return 0, or the code ZVX_CutPage returns for these arguments (nothing is
 *   appended); its send code when the label cannot grow. */
ZVX_PUBLIC int ZVX_CDECL zvx_label_cut_page(zvx_label* label, unsigned int count);
/** Command "U": prints the configuration.
 * Appends the bytes ZVX_PrintConfigunation sends.
 * @param label the label
 * @return 0, or the code ZVX_PrintConfigunation returns for these arguments (nothing is
 *   appended); its send code when the label cannot grow. */
ZVX_PUBLIC int ZVX_CDECL zvx_label_print_configunation(zvx_label* label);
/** Command "?": the values of the variables and counters follow, a line each.
 * Appends the bytes ZVX_Download sends.
 * @param label the label
 * @return 0, or the code ZVX_Download returns for these arguments (nothing is
 *   appended); its send code when the label cannot grow. */
ZVX_PUBLIC int ZVX_CDECL zvx_label_download(zvx_label* label);
/** Command "^@": resets the printer.
 * Appends the bytes ZVX_Reset sends.
 * @param label the label
 * @return 0, or the code ZVX_Reset returns for these arguments (nothing is
 *   appended); its send code when the label cannot grow. */
ZVX_PUBLIC int ZVX_CDECL zvx_label_reset(zvx_label* label);
/** Command "^ee": asks for the printer's status.
 * Appends the bytes ZVX_FeedBack sends.
 * @param label the label
 * @return 0, or the code ZVX_FeedBack returns for these arguments (nothing is
 *   appended); its send code when the label cannot grow. */
ZVX_PUBLIC int ZVX_CDECL zvx_label_feed_back(zvx_label* label);
/** Command "EI": lists the soft fonts.
 * Appends the bytes ZVX_SoftFontList sends.
 * @param label the label
 * @return 0, or the code ZVX_SoftFontList returns for these arguments (nothing is
 *   appended); its send code when the label cannot grow. */
ZVX_PUBLIC int ZVX_CDECL zvx_label_soft_font_list(zvx_label* label);
/** Command "EK": deletes a soft font.
 * Appends the bytes ZVX_SoftFontDel sends.
 * @param label the label
 * @param font the font, A..Z, or '*' for all
 * @return 0, or the code ZVX_SoftFontDel returns for these arguments (nothing is
 *   appended); its send code when the label cannot grow. */
ZVX_PUBLIC int ZVX_CDECL zvx_label_soft_font_del(zvx_label* label, char font);
/** Command "FI": lists the stored forms.
 * Appends the bytes ZVX_FormList sends.
 * @param label the label
 * @return 0, or the code ZVX_FormList returns for these arguments (nothing is
 *   appended); its send code when the label cannot grow. */
ZVX_PUBLIC int ZVX_CDECL zvx_label_form_list(zvx_label* label);
/** Command "FE": ends a form download.
 * Appends the bytes ZVX_FormEnd sends.
 * @param label the label
 * @return 0, or the code ZVX_FormEnd returns for these arguments (nothing is
 *   appended); its send code when the label cannot grow. */
ZVX_PUBLIC int ZVX_CDECL zvx_label_form_end(zvx_label* label);
/** Command "T": a text field.
 * Appends the bytes ZVX_DrawText sends.
 * @param label the label
 * @param x the text's left edge in dots, unchecked
 * @param y its top edge in dots, unchecked
 * @param rotation 0..3 (see @ref zvxlab_rotations "the rotations")
 * @param font a resident font 1..5 (the numbers, not the digits '1'..'5'),
 *     or a soft font 'A'..'Z' or 'a'
 * @param hMultiplier the horizontal multiplier of the font's cell, 1..24
 * @param vMultiplier the vertical multiplier, 1..24
 * @param style N normal, R reverse (white on black)
 * @param text at most 100 characters without CR or LF
 * @return 0, or the code ZVX_DrawText returns for these arguments (nothing is
 *   appended); its send code when the label cannot grow. */
ZVX_PUBLIC int ZVX_CDECL zvx_label_draw_text(zvx_label* label, int x, int y, int rotation,
                                             char font, int hMultiplier, int vMultiplier,
                                             char style, const char* text);
/** Command "B": a barcode field.
 * Appends the bytes ZVX_DrawBarcode sends.
 * @param label the label
 * @param x the barcode's left edge in dots, unchecked
 * @param y its top edge in dots, unchecked
 * @param rotation 0..3 (see @ref zvxlab_rotations "the rotations")
 * @param barcodeType the symbology (see the table above), written
 *     unquoted, without CR or LF
 * @param narrow the narrow bar's (the module's) width in dots, unchecked
 * @param wide the wide bar's width in dots, for the symbologies of two bar
 *     widths; unchecked
 * @param height the bars' height in dots, unchecked
 * @param readable B: the human-readable line printed under the bars; N: not
 * @param data as for ZVX_DrawText: at most 100 characters without CR or LF
 * @return 0, or the code ZVX_DrawBarcode returns for these arguments (nothing is
 *   appended); its send code when the label cannot grow. */
ZVX_PUBLIC int ZVX_CDECL zvx_label_draw_barcode(zvx_label* label, int x, int y, int rotation,
                                                const char* barcodeType, int narrow, int wide,
                                                int height, char readable, const char* data);
/** Command "b...P": a PDF417 symbol.
 * Appends the bytes ZVX_DrawBar2D_Pdf417 sends.
 * @param label the label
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
 * @return 0, or the code ZVX_DrawBar2D_Pdf417 returns for these arguments (nothing is
 *   appended); its send code when the label cannot grow. */
ZVX_PUBLIC int ZVX_CDECL zvx_label_draw_bar2d_pdf417(zvx_label* label, int x, int y, int maxWidth,
                                                     int maxHeight, int security, int compaction,
                                                     int moduleWidth, int rowHeight, int rows,
                                                     int columns, int truncated, int orientation,
                                                     const char* data);
/** Command "FS": starts a form download; ZVX_FormEnd ends it.
 * Appends the bytes ZVX_FormDownload sends.
 * @param label the label
 * @param name the form's name: at most 16 characters, without CR or LF (the
 *     empty name passes)
 * @return 0, or the code ZVX_FormDownload returns for these arguments (nothing is
 *   appended); its send code when the label cannot grow. */
ZVX_PUBLIC int ZVX_CDECL zvx_label_form_download(zvx_label* label, const char* name);
/** Command "FK": deletes a stored form.
 * Appends the bytes ZVX_FormDel sends.
 * @param label the label
 * @param name the form's name, as for ZVX_FormDownload ("*": every form)
 * @return 0, or the code ZVX_FormDel returns for these arguments (nothing is
 *   appended); its send code when the label cannot grow. */
ZVX_PUBLIC int ZVX_CDECL zvx_label_form_del(zvx_label* label, const char* name);
/** Command "FR": runs a stored form: it replaces the image buffer.
 * Appends the bytes ZVX_ExecForm sends.
 * @param label the label
 * @param name the form's name, as for ZVX_FormDownload
 * @return 0, or the code ZVX_ExecForm returns for these arguments (nothing is
 *   appended); its send code when the label cannot grow. */
ZVX_PUBLIC int ZVX_CDECL zvx_label_exec_form(zvx_label* label, const char* name);
/** Command "V": defines a variable, then a line with its prompt quoted.
 * Appends the bytes ZVX_DefineVariable sends.
 * @param label the label
 * @param number the variable, 0..99
 * @param length its length in characters, 1..99
 * @param justification L, C, R or N
 * @param prompt the prompt, at most 100 characters, without CR or LF (-3063)
 * @return 0, or the code ZVX_DefineVariable returns for these arguments (nothing is
 *   appended); its send code when the label cannot grow. */
ZVX_PUBLIC int ZVX_CDECL zvx_label_define_variable(zvx_label* label, unsigned int number,
                                                   unsigned int length, char justification,
                                                   const char* prompt);
/** Command "C": defines a counter.
 * Appends the bytes ZVX_DefineCounter sends.
 * @param label the label
 * @param number the counter, 0..9
 * @param length its length in characters, 1..40
 * @param justification L, C, R or N
 * @param step the step, written unquoted ("+1", "-5"); at most 100
 *     characters without CR or LF
 * @param prompt the prompt, written quoted; at most 100 characters without CR
 *     or LF
 * @return 0, or the code ZVX_DefineCounter returns for these arguments (nothing is
 *   appended); its send code when the label cannot grow. */
ZVX_PUBLIC int ZVX_CDECL zvx_label_define_counter(zvx_label* label, int number, int length,
                                                  char justification, const char* step,
                                                  const char* prompt);
/** Command "GI": list the stored graphics.
 * Appends the bytes ZVX_PcxGraphicsList sends.
 * @param label the label
 * @return 0, or the code ZVX_PcxGraphicsList returns for these arguments (nothing is
 *   appended); its send code when the label cannot grow. */
ZVX_PUBLIC int ZVX_CDECL zvx_label_pcx_graphics_list(zvx_label* label);
/** Command "GK": delete a stored graphic.
 * Appends the bytes ZVX_PcxGraphicsDel sends.
 * @param label the label
 * @param name the graphic's name ("*": every graphic)
 * @return 0, or the code ZVX_PcxGraphicsDel returns for these arguments (nothing is
 *   appended); its send code when the label cannot grow. */
ZVX_PUBLIC int ZVX_CDECL zvx_label_pcx_graphics_del(zvx_label* label, const char* name);
/** Command "GM": store the PCX file at `path` under `name`.
 * Appends the bytes ZVX_PcxGraphicsDownload sends.
 * @param label the label
 * @param name the name to store it under
 * @param path the PCX file
 * @return 0, or the code ZVX_PcxGraphicsDownload returns for these arguments (nothing is
 *   appended); its send code when the label cannot grow. */
ZVX_PUBLIC int ZVX_CDECL zvx_label_pcx_graphics_download(zvx_label* label, const char* name,
                                                         const char* path);
/** Command "GG": place a stored graphic.
 * Appends the bytes ZVX_DrawPcxGraphics sends.
 * @param label the label
 * @param x the graphic's left edge in dots, unchecked
 * @param y its top edge in dots, unchecked
 * @param name the graphic's name
 * @return 0, or the code ZVX_DrawPcxGraphics returns for these arguments (nothing is
 *   appended); its send code when the label cannot grow. */
ZVX_PUBLIC int ZVX_CDECL zvx_label_draw_pcx_graphics(zvx_label* label, int x, int y,
                                                     const char* name);
/** Command "GW": a bitmap placed on the label.
 * Appends the bytes ZVX_DrawBinGraphics sends.
 * @param label the label
 * @param x the bitmap's left edge in dots
 * @param y its top edge in dots
 * @param width bytes a row (8 dots each)
 * @param height rows
 * @param data width * height bytes
 * @return 0, or the code ZVX_DrawBinGraphics returns for these arguments (nothing is
 *   appended); its send code when the label cannot grow. */
ZVX_PUBLIC int ZVX_CDECL zvx_label_draw_bin_graphics(zvx_label* label, int x, int y, int width,
                                                     int height, const void* data);
/** Stores the PCX file at `path` and places it.
 * Appends the bytes ZVX_PrintPCX sends.
 * @param label the label
 * @param x the graphic's left edge in dots
 * @param y its top edge in dots
 * @param path the PCX file
 * @return 0, or the code ZVX_PrintPCX returns for these arguments (nothing is
 *   appended); its send code when the label cannot grow. */
ZVX_PUBLIC int ZVX_CDECL zvx_label_print_pcx(zvx_label* label, int x, int y, const char* path);
/** Draws `text` in an installed font and places it on the label.
 * Appends the bytes ZVX_DrawTextTrueTypeW sends.
 * @param label the label
 * @param x the image's left edge in dots
 * @param y its top edge in dots
 * @param height in printer dots: > 0 the cell height, < 0 the character
 *     height, 0 a default
 * @param width in printer dots: the characters' average width; 0 the font's
 *     own proportions
 * @param face the font's face name ("DejaVu Sans")
 * @param direction 2, 3, 4 turn the text by 90, 180, 270 degrees
 *     counter-clockwise, any other value draws it unrotated
 * @param weight 100..900 (400 normal, 700 bold); <= 0 means 400
 * @param italic not 0: italic
 * @param underline not 0: underlined
 * @param strikeOut not 0: struck out
 * @param name the stored graphic's name (at most 16 characters)
 * @param text the text
 * @return 0, or the code ZVX_DrawTextTrueTypeW returns for these arguments (nothing is
 *   appended); its send code when the label cannot grow. */
ZVX_PUBLIC int ZVX_CDECL zvx_label_draw_truetype(zvx_label* label, int x, int y, int height,
                                                 int width, const char* face, int direction,
                                                 int weight, int italic, int underline,
                                                 int strikeOut, const char* name, const char* text);

/** @} */

/* ---- printers ------------------------------------------------------------------ */

/** @defgroup zvx_printers Printers
 * @brief Open targets that labels, bytes and files are sent to, many at a time.
 *
 * Targets: a path (a device, a named pipe or a regular file), `tcp://HOST:PORT`,
 * `cups://QUEUE`, `usblp:` and `usb://` (Linux); `COMn`, `LPTn`, a file and
 * `tcp://HOST:PORT` (Windows). Opening shows no dialog and does not wait for a
 * watch window.
 * @{ */

/** A failed call's code and, in words, its target and reason. */
typedef struct zvx_error { /* NOLINT(readability-identifier-naming): C names */
  /** The result code (zvxlab_codes.h); 0 when the call succeeded. */
  int code;
  /** The target and the reason, NUL-terminated; empty when the call succeeded. */
  char detail[512];
} zvx_error;

/** How a printer writes. A zeroed struct (or NULL) gives the defaults. */
typedef struct zvx_printer_options { /* NOLINT(readability-identifier-naming): C names */
  /** How long one write may wait, in milliseconds; 0: the default. */
  int write_timeout_ms;
  /** How long the target may take no bytes before a send fails, in seconds;
   * 0: the default. */
  int stall_seconds;
  /** Called during a send with the bytes sent so far and the send's total;
   * may be NULL. Runs on the sending thread. */
  void (*progress)(void* user, unsigned long long sent, unsigned long long total);
  /** Handed to `progress` unchanged. */
  void* user;
} zvx_printer_options;

/** An open target. */
typedef struct zvx_printer zvx_printer;

/** Opens a target.
 * @param target what to open (see @ref zvx_printers)
 * @param options the write time-out, stall limit and progress callback; NULL:
 *   the defaults
 * @param error set to the code and detail when the open fails; may be NULL
 * @return the printer, or NULL on failure. */
ZVX_PUBLIC zvx_printer* ZVX_CDECL zvx_printer_open(const char* target,
                                                   const zvx_printer_options* options,
                                                   zvx_error* error);
/** Sends the label's bytes.
 * @param printer the printer
 * @param label the label (unchanged)
 * @param error set to the code and detail on failure; may be NULL
 * @return 0, or a negative result code. */
ZVX_PUBLIC int ZVX_CDECL zvx_printer_send(zvx_printer* printer, const zvx_label* label,
                                          zvx_error* error);
/** Sends the caller's bytes unchanged.
 * @param printer the printer
 * @param data the bytes
 * @param size how many
 * @param error set to the code and detail on failure; may be NULL
 * @return 0, or a negative result code. */
ZVX_PUBLIC int ZVX_CDECL zvx_printer_send_data(zvx_printer* printer, const void* data, size_t size,
                                               zvx_error* error);
/** Sends the whole file at `path` unchanged.
 * @param printer the printer
 * @param path the file
 * @param error set to the code and detail on failure; may be NULL
 * @return 0, or a negative result code. */
ZVX_PUBLIC int ZVX_CDECL zvx_printer_send_file(zvx_printer* printer, const char* path,
                                               zvx_error* error);
/** Cancels the printer's send in progress and every later one; from any
 * thread, also during a send.
 * @param printer the printer */
ZVX_PUBLIC void ZVX_CDECL zvx_printer_cancel(zvx_printer* printer);
/** Closes the target and frees the printer.
 * @param printer the printer (NULL: nothing happens) */
ZVX_PUBLIC void ZVX_CDECL zvx_printer_close(zvx_printer* printer);

/** @} */

#ifdef __cplusplus
}
#endif

#endif /* ZVX_H */
