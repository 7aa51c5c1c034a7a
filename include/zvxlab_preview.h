/* zvxlab_preview.h: the preview from C (libzvxpreview.so.1, Linux).
 *
 * The preview is a model label printer: it reads a command stream (the
 * capture file PBuffi.txt, or any stored job) and draws each label set it
 * prints as a monochrome picture, with a report of what it could not draw
 * exactly. These calls render a stream held in memory to PNG, PDF or SVG,
 * into memory or into files, and give the report as JSON text.
 *
 *     zvxp_result* r = NULL;
 *     size_t n = 0;
 *     if (zvxp_render(bytes, size, NULL, &r) == ZVXP_OK) {  // PNG at 203 dpi
 *       const unsigned char* png = zvxp_result_output(r, 0, &n);   // label 1
 *       ...
 *     }
 *     zvxp_result_free(r);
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

#define ZVXP_OK 0
/* A pointer the call needs is NULL, or data is NULL with size > 0. */
#define ZVXP_E_ARGUMENT (-1)
/* The options' size is not one this library knows, or a value is out of
 * range (format, dpi, scale, rotate, a bound). */
#define ZVXP_E_OPTIONS (-2)
/* zvxp_render_to_file: the path is empty, or the format is ZVXP_FORMAT_AUTO
 * and the path ends in none of .png, .pdf, .svg. */
#define ZVXP_E_PATH (-3)
/* Memory ran out (below the options' bounds: a limit of the process).
 * Nothing is given back; lower max_input, max_dots or max_labels. */
#define ZVXP_E_NO_MEMORY (-4)
/* A label could not be encoded (e.g. too large for the format at this
 * scale). The result is given, with the report and zvxp_result_message. */
#define ZVXP_E_ENCODE (-5)
/* A file could not be written. The result is given, with the report and
 * zvxp_result_message (each file that failed, and why); the other files
 * are written. */
#define ZVXP_E_WRITE (-6)
/* Anything else that went wrong inside; nothing is given back. */
#define ZVXP_E_INTERNAL (-7)

/* The code's name ("ZVXP_E_OPTIONS") and what it means, as static texts;
 * "ZVXP_E_UNKNOWN" and a text saying so for a code not listed above. */
const char* zvxp_error_name(int code);
const char* zvxp_error_text(int code);

/* ---- options ------------------------------------------------------------ */

/* The file format. AUTO: for zvxp_render_to_file, from the path's ending
 * (.png, .pdf, .svg); for zvxp_render, PNG. */
#define ZVXP_FORMAT_AUTO 0
#define ZVXP_FORMAT_PNG 1
#define ZVXP_FORMAT_PDF 2
#define ZVXP_FORMAT_SVG 3

typedef struct zvxp_options { /* NOLINT(readability-identifier-naming): C names */
  /* sizeof(zvxp_options) as the caller was built with it; set by
   * zvxp_options_init. Later versions add fields at the end only. */
  size_t size;
  /* ZVXP_FORMAT_...; default AUTO. */
  int format;
  /* The printer's resolution: 203, 300 or 600 dots per inch; default 203.
   * The stream's positions and sizes are in its dots; the label without a
   * size command (4 x 6 inches), the resident fonts' cells and the size the
   * files state follow it. */
  int dpi;
  /* Pixels per dot in each direction, 1..16 (a PNG at scale s: s x s pixels
   * a dot); default 1. */
  int scale;
  /* Quarter turns clockwise of each picture: 0, 90, 180 or 270; default 0. */
  int rotate;
  /* Label sets drawn at most, >= 0; later sets are counted, not drawn.
   * Default 1000. */
  int max_labels;
  /* Dots drawn at most, > 0 (each label its dots times scale * scale, each
   * field the dots it covers); past it drawing stops. Default 2^31. */
  long long max_dots;
  /* Bytes of the stream read at most; the rest is not read. Default 64 MiB. */
  size_t max_input;
} zvxp_options;

/* Sets `*options` to the defaults, its size field to `size` (pass
 * sizeof(zvxp_options)). ZVXP_E_ARGUMENT for NULL, ZVXP_E_OPTIONS for a
 * size this library does not know (nothing is written then). */
int zvxp_options_init(zvxp_options* options, size_t size);

/* ---- rendering ---------------------------------------------------------- */

/* What one call made; freed with zvxp_result_free. */
typedef struct zvxp_result zvxp_result;

/* Renders the `size` bytes at `data` (NULL with size 0: an empty stream)
 * with `options` (NULL: the defaults) into memory: PNG and SVG one output
 * per label drawn, PDF one document with a page per label (no output when
 * no label was drawn). Each label is encoded as it is drawn; the pictures
 * are not kept.
 * `*result` is set on ZVXP_OK, ZVXP_E_ENCODE and ZVXP_E_WRITE and must then
 * be freed; it is NULL after every other code. `result` itself must not be
 * NULL. The stream is read, never kept or changed. */
int zvxp_render(const void* data, size_t size, const zvxp_options* options, zvxp_result** result);

/* As zvxp_render, and writes each output to a file named after `path`
 * (UTF-8 or the file system's bytes): one label, or a PDF, is `path`
 * itself; several labels are NAME-1.EXT, NAME-2.EXT, ... in print order
 * ("out/label.png" gives "out/label-1.png"). Each file is made new beside
 * its name and renamed over it: a file or a link standing under that name
 * is replaced, never written through, and a write that fails leaves no
 * partial file. The result holds the files' paths (not their bytes), and
 * the report names each label's file. */
int zvxp_render_to_file(const void* data, size_t size, const zvxp_options* options,
                        const char* path, zvxp_result** result);

/* ---- the result --------------------------------------------------------- */

/* Label sets drawn (the report's "labels"). 0 for NULL. */
size_t zvxp_result_labels(const zvxp_result* result);

/* Outputs made: for PNG and SVG one per label drawn, for PDF one (none
 * when no label was drawn). 0 for NULL. */
size_t zvxp_result_outputs(const zvxp_result* result);

/* Output `index`'s bytes (zvxp_render), their count in `*size` (size may
 * be NULL). NULL, and *size 0, for an index out of range and for the
 * outputs of zvxp_render_to_file. */
const unsigned char* zvxp_result_output(const zvxp_result* result, size_t index, size_t* size);

/* The path output `index` was written to (zvxp_render_to_file); NULL for
 * an index out of range and for the outputs of zvxp_render. */
const char* zvxp_result_path(const zvxp_result* result, size_t index);

/* The report as a JSON object: "labels" (index, copies, width and height in
 * dots, and "file" for zvxp_render_to_file), "labelsNotDrawn", and the
 * notes by line: "warnings", "approximations", "noEffect", "listings".
 * "" for NULL. */
const char* zvxp_result_json(const zvxp_result* result);

/* What failed (ZVXP_E_ENCODE, ZVXP_E_WRITE), one line each; "" when
 * nothing did, and for NULL. */
const char* zvxp_result_message(const zvxp_result* result);

/* Frees a result and everything it gave out. NULL is ignored. */
void zvxp_result_free(zvxp_result* result);

#ifdef __cplusplus
}
#endif

#endif /* ZVXLAB_PREVIEW_H */
