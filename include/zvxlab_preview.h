/** @file zvxlab_preview.h
 * @brief The preview from C (libzvxpreview.so.1, Linux).
 *
 * The preview is a model label printer: it reads a command stream (the
 * capture file PBuffi.txt, or any stored job) and draws each label set it
 * prints as a monochrome picture, with a report of what it could not draw
 * exactly. These calls render a stream held in memory to PNG, PDF or SVG,
 * into memory or into files, and give the report as JSON text; or check
 * each label (fields off the label, quiet zones, overlaps, module sizes)
 * and give the findings as JSON text.
 *
 * @code
 *     zvxp_result* r = NULL;
 *     size_t n = 0;
 *     if (zvxp_render(bytes, size, NULL, &r) == ZVXP_OK) {  // PNG at 203 dpi
 *       const unsigned char* png = zvxp_result_output(r, 0, &n);   // label 1
 *       ...
 *     }
 *     zvxp_result_free(r);
 * @endcode
 *
 * Conventions of every call:
 * - Nothing is thrown across these calls and none ends the process: every
 *   failure, memory running out included, is a result code (ZVXP_E_...).
 * - A call keeps no state between calls: renders are independent, and any
 *   number may run at once on different threads (the font face and glyphs
 *   they share are guarded inside). A result belongs to its caller; it may be
 *   read from any thread, but not freed while another thread reads it.
 * - Texts given out are NUL-terminated, ASCII (JSON escapes every other
 *   byte), and stay valid until the result is freed.
 * - The render's work and memory are bounded by the options' max_ fields;
 *   a bound met is a warning in the report, not a failure.
 *
 * The library shares the version of zvxlab.h; it is built where the
 * preview is (not for Windows). */
#ifndef ZVXLAB_PREVIEW_H
#define ZVXLAB_PREVIEW_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- result codes ------------------------------------------------------- */

/** Success. */
#define ZVXP_OK 0
/** A pointer the call needs is NULL, or data is NULL with size > 0. */
#define ZVXP_E_ARGUMENT (-1)
/** The options' size is not one this library knows, or a value is out of
 * range (format, dpi, scale, rotate, a bound). */
#define ZVXP_E_OPTIONS (-2)
/** zvxp_render_to_file: the path is empty, or the format is ZVXP_FORMAT_AUTO
 * and the path ends in none of .png, .pdf, .svg. */
#define ZVXP_E_PATH (-3)
/** Memory ran out (below the options' bounds: a limit of the process).
 * Nothing is given back; lower max_input, max_dots or max_labels. */
#define ZVXP_E_NO_MEMORY (-4)
/** A label could not be encoded (such as one too large for the format at this
 * scale). The result is given, with the report and zvxp_result_message. */
#define ZVXP_E_ENCODE (-5)
/** A file could not be written. The result is given, with the report and
 * zvxp_result_message (each file that failed, and why); the other files
 * are written. */
#define ZVXP_E_WRITE (-6)
/** Anything else that went wrong inside; nothing is given back. */
#define ZVXP_E_INTERNAL (-7)
/** zvxp_check: the check ran and a label fails it (an error, or with
 * `strict` a warning). The result is given, with the findings. */
#define ZVXP_CHECK_FAILED 1

/** The code's name.
 * @param code a result of a zvxp_ function
 * @return "ZVXP_E_OPTIONS", "ZVXP_CHECK_FAILED", ... as a static text;
 *   "ZVXP_E_UNKNOWN" for a code not listed above. */
const char* zvxp_error_name(int code);
/** What the code means.
 * @param code a result of a zvxp_ function
 * @return a static text; for a code not listed above, a text saying so. */
const char* zvxp_error_text(int code);

/* ---- options ------------------------------------------------------------ */

/** The file format AUTO: for zvxp_render_to_file, from the path's ending
 * (.png, .pdf, .svg); for zvxp_render, PNG. */
#define ZVXP_FORMAT_AUTO 0
/** PNG: one picture a label, monochrome. */
#define ZVXP_FORMAT_PNG 1
/** PDF: one document, a page a label. */
#define ZVXP_FORMAT_PDF 2
/** SVG: one picture a label. */
#define ZVXP_FORMAT_SVG 3

/** What a render or check is asked for; zvxp_options_init sets the defaults. */
typedef struct zvxp_options { /* NOLINT(readability-identifier-naming): C names */
  /** sizeof(zvxp_options) as the caller was built with it; set by
   * zvxp_options_init. Later versions add fields at the end only. */
  size_t size;
  /** ZVXP_FORMAT_...; default AUTO. */
  int format;
  /** The printer's resolution: 203, 300 or 600 dots per inch; default 203.
   * The stream's positions and sizes are in its dots; the label without a
   * size command (4 x 6 inches), the resident fonts' cells and the size the
   * files state follow it. */
  int dpi;
  /** Pixels per dot in each direction, 1..16 (a PNG at scale s: s x s pixels
   * a dot); default 1. */
  int scale;
  /** Quarter turns clockwise of each picture: 0, 90, 180 or 270; default 0. */
  int rotate;
  /** Label sets drawn at most, >= 0; later sets are counted, not drawn.
   * Default 1000. */
  int max_labels;
  /** Dots drawn at most, > 0 (each label its dots times scale * scale, each
   * field the dots it covers); past it drawing stops. Default 2^31. */
  long long max_dots;
  /** Bytes of the stream read at most; the rest is not read. Default 64 MiB. */
  size_t max_input;
  /** zvxp_check: nonzero, a warning fails the check as an error does;
   * default 0. (A later field: a caller built with the struct before it
   * passes the smaller size, and is checked as with 0.) */
  int strict;
} zvxp_options;

/** Sets `*options` to the defaults, its size field to `size`.
 *
 * A size of an earlier version of the struct is known too, and only the
 * fields it has are written.
 * @param options the options to set
 * @param size pass sizeof(zvxp_options)
 * @return ZVXP_OK; ZVXP_E_ARGUMENT for NULL, ZVXP_E_OPTIONS for a size this
 *   library does not know (nothing is written then). */
int zvxp_options_init(zvxp_options* options, size_t size);

/* ---- rendering ---------------------------------------------------------- */

/** What one call made; freed with zvxp_result_free. */
typedef struct zvxp_result zvxp_result;

/** Renders a command stream into memory.
 *
 * PNG and SVG give one output per label drawn, PDF one document with a page
 * per label (no output when no label was drawn). Each label is encoded as it
 * is drawn; the pictures are not kept. The stream is read, never kept or
 * changed.
 * @param data the stream's bytes (NULL with size 0: an empty stream)
 * @param size their count
 * @param options the options (NULL: the defaults)
 * @param result set on ZVXP_OK, ZVXP_E_ENCODE and ZVXP_E_WRITE, and must then
 *   be freed; NULL after every other code. Must not itself be NULL.
 * @return ZVXP_OK or a ZVXP_E_ code. */
int zvxp_render(const void* data, size_t size, const zvxp_options* options, zvxp_result** result);

/** As zvxp_render, and writes each output to a file named after `path`.
 *
 * One label, or a PDF, is `path` itself; several labels are NAME-1.EXT,
 * NAME-2.EXT, ... in print order ("out/label.png" gives "out/label-1.png").
 * Each file is made new beside its name and renamed over it: a file or a
 * link standing under that name is replaced, never written through, and a
 * write that fails leaves no partial file. The result holds the files' paths
 * (not their bytes), and the report names each label's file.
 * @param data the stream's bytes (NULL with size 0: an empty stream)
 * @param size their count
 * @param options the options (NULL: the defaults)
 * @param path the file (UTF-8 or the file system's bytes)
 * @param result as for zvxp_render
 * @return ZVXP_OK or a ZVXP_E_ code (ZVXP_E_PATH, ZVXP_E_WRITE among them). */
int zvxp_render_to_file(const void* data, size_t size, const zvxp_options* options,
                        const char* path, zvxp_result** result);

/** Checks each label a command stream prints.
 *
 * The labels are drawn as zvxp_render draws them at the options' dpi and
 * within their bounds (format, scale and rotate are checked for range, and
 * not used): per label and field, what will not print or scan as meant. The
 * result has no outputs; zvxp_result_json gives the findings (see there) and
 * zvxp_result_labels the labels checked. Barcodes are not read back from the
 * picture here (the JSON's "readBack" is false); `zvxlab check` does that.
 * @param data the stream's bytes (NULL with size 0: an empty stream)
 * @param size their count
 * @param options the options (NULL: the defaults)
 * @param result set for ZVXP_OK and ZVXP_CHECK_FAILED, and must then be
 *   freed; NULL after every other code
 * @return ZVXP_OK when no label fails, ZVXP_CHECK_FAILED when one does (an
 *   error, or with `strict` a warning), or a ZVXP_E_ code. */
int zvxp_check(const void* data, size_t size, const zvxp_options* options, zvxp_result** result);

/* ---- the result --------------------------------------------------------- */

/** Label sets drawn (the report's "labels").
 * @param result a result, or NULL
 * @return their count; 0 for NULL. */
size_t zvxp_result_labels(const zvxp_result* result);

/** Outputs made: for PNG and SVG one per label drawn, for PDF one (none
 * when no label was drawn).
 * @param result a result, or NULL
 * @return their count; 0 for NULL. */
size_t zvxp_result_outputs(const zvxp_result* result);

/** Output `index`'s bytes (zvxp_render).
 * @param result a result
 * @param index the output, from 0
 * @param size receives the bytes' count (may be NULL)
 * @return the bytes; NULL, and *size 0, for an index out of range and for
 *   the outputs of zvxp_render_to_file. */
const unsigned char* zvxp_result_output(const zvxp_result* result, size_t index, size_t* size);

/** The path output `index` was written to (zvxp_render_to_file).
 * @param result a result
 * @param index the output, from 0
 * @return the path; NULL for an index out of range and for the outputs of
 *   zvxp_render. */
const char* zvxp_result_path(const zvxp_result* result, size_t index);

/** The report as a JSON object.
 *
 * The report: "labels" (index, copies, width and height in
 * dots, and "file" for zvxp_render_to_file), "labelsNotDrawn", and the
 * notes by line: "warnings", "approximations", "noEffect", "listings".
 * For zvxp_check, the findings as `zvxlab check --json` gives them:
 * "passed", "strict", "readBack", the counts "errors", "warnings" and
 * "advice", "findings" (each with "label", "line", "field", "symbology",
 * "severity", "check", "text") and the render's "report" as above.
 * @param result a result, or NULL
 * @return the JSON text; "" for NULL. */
const char* zvxp_result_json(const zvxp_result* result);

/** What failed (ZVXP_E_ENCODE, ZVXP_E_WRITE), one line each.
 * @param result a result, or NULL
 * @return the lines; "" when nothing failed, and for NULL. */
const char* zvxp_result_message(const zvxp_result* result);

/** Frees a result and everything it gave out.
 * @param result the result; NULL is ignored */
void zvxp_result_free(zvxp_result* result);

#ifdef __cplusplus
}
#endif

#endif /* ZVXLAB_PREVIEW_H */
