/** @file zvxlab_codes.h
 * @brief ZVXLAB result codes: every code the library returns, with its name,
 * the functions that return it and what it means. Header only: include it
 * beside zvxlab.h.
 *
 * Every function but ClosePort returns 0 (ZVX_OK) or one of these. Pulse,
 * OurSendFile and the builders' sends can also come back as minus the
 * number of bytes sent before a Cancel (1 to 10239): a value that is no code
 * of that function reads as such.
 *
 * ZVXLAB_RESULT_CODES(X) calls X(value, name, functions, meaning) once per
 * code, in descending order. A value appears once: where two functions share
 * it, or one value has two meanings, the meaning says so.
 *
 * To add a code: one X row below, in its place by value, giving the value,
 * its name (ZVX_E_ and what failed), the functions that return it and what it
 * means. The constant, zvx_result_name, zvx_result_text and
 * zvx_result_functions, `zvxlab codes` and the bindings' constants
 * (bindings/generate.py) all follow from the row; the code that returns it
 * uses the constant. */
#ifndef ZVXLAB_CODES_H
#define ZVXLAB_CODES_H

/** The table of codes: calls X(value, name, functions, meaning) once per code,
 * in descending order (`zvxlab codes` prints it). */
/* clang-format off */
#define ZVXLAB_RESULT_CODES(X) \
  X(-1, ZVX_E_PORT_CLOSED, "ClosePort", "ClosePort was called (recorded in the register only, never returned)") \
  X(-1001, ZVX_E_OPEN_GAVE_UP, "OpenPort", "the port cannot be opened (missing, refused or held by another program; on Linux GetErrDetail says which), or its retry was given up") \
  X(-1005, ZVX_E_BAD_PORT_NUMBER, "OpenPort", "port number outside 0 to 6") \
  X(-1010, ZVX_E_GET_COMM_STATE, "OpenPort", "GetCommState failed") \
  X(-1011, ZVX_E_SET_COMM_STATE, "OpenPort", "SetCommState failed") \
  X(-1012, ZVX_E_GET_COMM_TIMEOUTS, "OpenPort", "GetCommTimeouts failed") \
  X(-1013, ZVX_E_SET_COMM_TIMEOUTS, "OpenPort", "SetCommTimeouts failed") \
  X(-1015, ZVX_E_NO_DONE_EVENT, "SendBuffer", "the done event cannot be created") \
  X(-1016, ZVX_E_CANCELLED_AT_END, "SendBuffer", "every byte written, but the transfer was cancelled as the last write ended") \
  X(-1018, ZVX_E_OVERLONG_WRITE, "SendBuffer", "the system reported more bytes written than asked") \
  X(-1019, ZVX_E_NO_COMMAND_BUFFER, "OpenPort", "the command buffer cannot be allocated") \
  X(-1020, ZVX_E_CANCELLED, "SendBuffer", "the transfer was cancelled: nothing, or everything, was written") \
  X(-1021, ZVX_E_NO_WORK_BUFFER, "OpenPort", "the work buffer cannot be allocated") \
  X(-1022, ZVX_E_NO_DIALOG_OBJECT, "OpenPort", "the dialog object cannot be created") \
  X(-1023, ZVX_E_NO_THREAD_OBJECT, "OpenPort", "the thread object cannot be created") \
  X(-1024, ZVX_E_NO_THREAD, "OpenPort", "the thread cannot be created") \
  X(-1025, ZVX_E_RESUME_FAILED, "OpenPort", "resuming the thread failed") \
  X(-1026, ZVX_E_NO_READY_EVENT, "OpenPort", "the ready event cannot be created") \
  X(-1027, ZVX_E_NO_CLOSED_EVENT, "OpenPort", "the closed event cannot be created") \
  X(-1028, ZVX_E_WATCHER_ENDED_EARLY, "OpenPort", "the closed event was set before the ready event") \
  X(-1029, ZVX_E_CONNECTION_CLOSED, "SendBuffer", "the connection was closed or reset by the other end (Linux: a TCP printer, a pipe whose reader left); the send ended at once, never as a Cancel") \
  X(-1099, ZVX_E_PASS_THROUGH_CLOSED, "Pulse, OurSendFile, ChangeCopies", "no port open (shared by the three: each has no code of its own for it)") \
  X(-1100, ZVX_E_TOO_LONG_OR_NO_JOB_MARKER, "ChangeCopies, Pulse", "two meanings: Pulse: more than 10240 bytes, or a negative length or null data; ChangeCopies: the file does not begin with \"#BD#\"") \
  X(-1101, ZVX_E_NO_COPIES_MARKER, "ChangeCopies", "the four bytes after \"#BD#\" are not \"#CP#\"") \
  X(-2222, ZVX_E_FILE_NOT_OPENED, "OurSendFile, ChangeCopies", "the file cannot be opened for reading (shared by the two file functions)") \
  X(-2223, ZVX_E_TEMP_FILE_NOT_CREATED, "ChangeCopies", "the temporary file cannot be created") \
  X(-2224, ZVX_E_FILE_READ, "OurSendFile", "a read of the file failed part-way") \
  X(-2225, ZVX_E_TEMP_FILE_WRITE, "ChangeCopies", "writing or flushing the temporary file failed") \
  X(-2226, ZVX_E_JOB_NOT_REPLACED, "ChangeCopies", "the rewritten file cannot replace the original (or the job is read-only)") \
  X(-3001, ZVX_E_GET_INFO_SEND, "ZVX_GetInfo", "the send failed") \
  X(-3002, ZVX_E_DRAW_TEXT_SEND, "ZVX_DrawText", "the send failed") \
  X(-3003, ZVX_E_DRAW_TEXT_INVALID, "ZVX_DrawText", "an argument is out of range or the text too long") \
  X(-3008, ZVX_E_BARCODE_OR_PDF417_SEND, "ZVX_DrawBar2D_Pdf417, ZVX_DrawBarcode", "the send failed (shared by the two barcode builders)") \
  X(-3009, ZVX_E_DRAW_BARCODE_INVALID, "ZVX_DrawBarcode", "an argument is out of range or the data too long") \
  X(-3010, ZVX_E_DEFINE_COUNTER_SEND, "ZVX_DefineCounter", "the send failed") \
  X(-3011, ZVX_E_DEFINE_COUNTER_INVALID, "ZVX_DefineCounter", "an argument is out of range or a text too long") \
  X(-3012, ZVX_E_SET_DARKNESS_SEND, "ZVX_SetDarkness", "the send failed") \
  X(-3014, ZVX_E_SOFT_FONT_LIST_SEND, "ZVX_SoftFontList", "the send failed") \
  X(-3015, ZVX_E_SOFT_FONT_DEL_INVALID, "ZVX_SoftFontDel", "an argument is out of range") \
  X(-3016, ZVX_E_SOFT_FONT_DEL_SEND, "ZVX_SoftFontDel", "the send failed") \
  X(-3017, ZVX_E_FORM_END_SEND, "ZVX_FormEnd", "the send failed") \
  X(-3018, ZVX_E_FORM_LIST_SEND, "ZVX_FormList", "the send failed") \
  X(-3019, ZVX_E_FORM_DEL_NO_MEMORY, "ZVX_FormDel", "no working memory") \
  X(-3020, ZVX_E_FORM_DEL_BAD_NAME, "ZVX_FormDel", "the name is longer than 16 characters") \
  X(-3021, ZVX_E_FORM_DEL_SEND, "ZVX_FormDel", "the send failed") \
  X(-3022, ZVX_E_EXEC_FORM_NO_MEMORY, "ZVX_ExecForm", "no working memory") \
  X(-3023, ZVX_E_EXEC_FORM_BAD_NAME, "ZVX_ExecForm", "the name is longer than 16 characters") \
  X(-3024, ZVX_E_EXEC_FORM_SEND, "ZVX_ExecForm", "the send failed") \
  X(-3025, ZVX_E_FORM_DOWNLOAD_NO_MEMORY, "ZVX_FormDownload", "no working memory") \
  X(-3026, ZVX_E_FORM_DOWNLOAD_BAD_NAME, "ZVX_FormDownload", "the name is longer than 16 characters") \
  X(-3027, ZVX_E_FORM_DOWNLOAD_SEND, "ZVX_FormDownload", "the send failed") \
  X(-3028, ZVX_E_DRAW_PCX_GRAPHICS_NO_MEMORY, "ZVX_DrawPcxGraphics", "no working memory") \
  X(-3029, ZVX_E_DRAW_PCX_GRAPHICS_BAD_NAME, "ZVX_DrawPcxGraphics", "the name is longer than 16 characters") \
  X(-3030, ZVX_E_DRAW_PCX_GRAPHICS_SEND, "ZVX_DrawPcxGraphics", "the send failed") \
  X(-3031, ZVX_E_PCX_GRAPHICS_LIST_SEND, "ZVX_PcxGraphicsList", "the send failed") \
  X(-3032, ZVX_E_PCX_GRAPHICS_DEL_NO_MEMORY, "ZVX_PcxGraphicsDel", "no working memory") \
  X(-3033, ZVX_E_PCX_GRAPHICS_DEL_BAD_NAME, "ZVX_PcxGraphicsDel", "the name is longer than 16 characters") \
  X(-3034, ZVX_E_PCX_GRAPHICS_DEL_SEND, "ZVX_PcxGraphicsDel", "the send failed") \
  X(-3035, ZVX_E_PCX_GRAPHICS_DOWNLOAD_NO_MEMORY, "ZVX_PcxGraphicsDownload", "no working memory") \
  X(-3036, ZVX_E_PCX_DOWNLOAD_FILE_NOT_OPENED, "ZVX_PcxGraphicsDownload", "the file cannot be opened") \
  X(-3037, ZVX_E_PCX_DOWNLOAD_SEND, "ZVX_PcxGraphicsDownload", "a send failed") \
  X(-3038, ZVX_E_BIN_GRAPHICS_HEADER_SEND, "ZVX_DrawBinGraphics", "the header's send failed") \
  X(-3039, ZVX_E_BIN_GRAPHICS_DATA_SEND, "ZVX_DrawBinGraphics", "a data block's send failed") \
  X(-3040, ZVX_E_PCX_DOWNLOAD_BAD_NAME, "ZVX_PcxGraphicsDownload", "the name is longer than 16 characters") \
  X(-3041, ZVX_E_DISABLE_BACK_FEED_SEND, "ZVX_DisableBackFeed", "the send failed") \
  X(-3042, ZVX_E_ENABLE_BACK_FEED_SEND, "ZVX_EnableBackFeed", "the send failed") \
  X(-3043, ZVX_E_DRAW_LINE_XOR_SEND, "ZVX_DrawLineXor", "the send failed") \
  X(-3044, ZVX_E_DRAW_LINE_OR_SEND, "ZVX_DrawLineOr", "the send failed") \
  X(-3045, ZVX_E_DRAW_DIAGONAL_SEND, "ZVX_DrawDiagonal", "the send failed") \
  X(-3046, ZVX_E_DRAW_WHITE_LINE_SEND, "ZVX_DrawWhiteLine", "the send failed") \
  X(-3047, ZVX_E_CLEAR_BUFFER_SEND, "ZVX_ClearBuffer", "the send failed") \
  X(-3048, ZVX_E_SET_PRINTER_STATE_SEND, "ZVX_SetPrinterState", "the send failed") \
  X(-3049, ZVX_E_SET_PRINTER_STATE_INVALID, "ZVX_SetPrinterState", "an argument is out of range") \
  X(-3050, ZVX_E_PRINT_LABEL_SEND, "ZVX_PrintLabel", "the send failed") \
  X(-3051, ZVX_E_PRINT_LABEL_INVALID, "ZVX_PrintLabel", "an argument is out of range") \
  X(-3052, ZVX_E_PRINT_LABEL_AUTO_SEND, "ZVX_PrintLabelAuto", "the send failed") \
  X(-3053, ZVX_E_PRINT_LABEL_AUTO_INVALID, "ZVX_PrintLabelAuto", "an argument is out of range") \
  X(-3054, ZVX_E_SET_LABEL_HEIGHT_SEND, "ZVX_SetLabelHeight", "the send failed") \
  X(-3055, ZVX_E_SET_LABEL_WIDTH_SEND, "ZVX_SetLabelWidth", "the send failed") \
  X(-3056, ZVX_E_SET_COORDINATE_ORIGIN_SEND, "ZVX_SetCoordinateOrigin", "the send failed") \
  X(-3057, ZVX_E_SET_PRINT_SPEED_SEND, "ZVX_SetPrintSpeed", "the send failed") \
  X(-3058, ZVX_E_SET_PRINT_SPEED_INVALID, "ZVX_SetPrintSpeed", "an argument is out of range") \
  X(-3059, ZVX_E_PRINT_CONFIGUNATION_SEND, "ZVX_PrintConfigunation", "the send failed") \
  X(-3060, ZVX_E_DISABLE_ERROR_REPORT_SEND, "ZVX_DisableErrorReport", "the send failed") \
  X(-3061, ZVX_E_ENABLE_ERROR_REPORT_SEND, "ZVX_EnableErrorReport", "the send failed") \
  X(-3062, ZVX_E_DEFINE_VARIABLE_SEND, "ZVX_DefineVariable", "the send failed") \
  X(-3063, ZVX_E_DEFINE_VARIABLE_BAD_PROMPT, "ZVX_DefineVariable", "the prompt is longer than 100 characters") \
  X(-3064, ZVX_E_DEFINE_VARIABLE_INVALID, "ZVX_DefineVariable", "the number, length or justification is out of range") \
  X(-3065, ZVX_E_DRAW_RECTANGLE_SEND, "ZVX_DrawRectangle", "the send failed") \
  X(-3068, ZVX_E_SET_DIRECTION_SEND, "ZVX_SetDirection", "the send failed") \
  X(-3069, ZVX_E_SET_DIRECTION_INVALID, "ZVX_SetDirection", "an argument is out of range") \
  X(-3070, ZVX_E_ENABLE_FLASH_SEND, "ZVX_EnableFlASH", "the send failed") \
  X(-3071, ZVX_E_DISABLE_FLASH_SEND, "ZVX_DisableFLASH", "the send failed") \
  X(-3072, ZVX_E_DOWNLOAD_SEND, "ZVX_Download", "the send failed") \
  X(-3073, ZVX_E_RESET_SEND, "ZVX_Reset", "the send failed") \
  X(-3074, ZVX_E_FEED_BACK_SEND, "ZVX_FeedBack", "the send failed") \
  X(-3075, ZVX_E_PCX_NO_HEADER_BLOCK, "StoreBitmapAsPcx", "the header block cannot be allocated") \
  X(-3076, ZVX_E_PCX_NO_ROW_BUFFER, "StoreBitmapAsPcx", "the row buffer cannot be allocated") \
  X(-3077, ZVX_E_PCX_WRITE, "StoreBitmapAsPcx", "writing the temporary PCX file failed") \
  X(-3078, ZVX_E_PCX_FILE_NOT_CREATED, "StoreBitmapAsPcx", "the temporary PCX file cannot be created") \
  X(-3079, ZVX_E_PCX_TOO_LARGE, "StoreBitmapAsPcx", "an image too large for a PCX file") \
  X(-3080, ZVX_E_PRINT_PCX_FAILED, "ZVX_PrintPCX", "the delete, download or placement failed") \
  X(-3081, ZVX_E_TRUETYPE_NO_DEVICE, "ZVX_DrawTextTrueTypeW", "no device to draw the text on") \
  X(-3082, ZVX_E_TRUETYPE_NO_IMAGE, "ZVX_DrawTextTrueTypeW", "no memory for the image") \
  X(-3091, ZVX_E_BIN_GRAPHICS_BAD_SIZE, "ZVX_DrawBinGraphics", "a negative or too large size, or no data") \
  X(-3092, ZVX_E_PCX_DOWNLOAD_SHORT_FILE, "ZVX_PcxGraphicsDownload", "the file ended early or a read failed (the rest was sent as zero bytes)") \
  X(-3100, ZVX_E_SETTINGS_REFUSED, "SetPCComPort", "the port refused the settings") \
  X(-3101, ZVX_E_CUT_PAGE_SEND, "ZVX_CutPage", "the send failed") \
  X(-3200, ZVX_E_FEED_BACK_CLOSED, "ZVX_FeedBack", "no port open") \
  X(-3201, ZVX_E_CLEAR_BUFFER_CLOSED, "ZVX_ClearBuffer", "no port open") \
  X(-3202, ZVX_E_DEFINE_COUNTER_CLOSED, "ZVX_DefineCounter", "no port open") \
  X(-3203, ZVX_E_DEFINE_VARIABLE_CLOSED, "ZVX_DefineVariable", "no port open") \
  X(-3204, ZVX_E_DISABLE_BACK_FEED_CLOSED, "ZVX_DisableBackFeed", "no port open") \
  X(-3205, ZVX_E_DISABLE_ERROR_REPORT_CLOSED, "ZVX_DisableErrorReport", "no port open") \
  X(-3206, ZVX_E_DISABLE_FLASH_CLOSED, "ZVX_DisableFLASH", "no port open") \
  X(-3207, ZVX_E_DOWNLOAD_CLOSED, "ZVX_Download", "no port open") \
  X(-3208, ZVX_E_DRAW_BARCODE_CLOSED, "ZVX_DrawBarcode", "no port open") \
  X(-3209, ZVX_E_DRAW_BIN_GRAPHICS_CLOSED, "ZVX_DrawBinGraphics", "no port open") \
  X(-3210, ZVX_E_DRAW_DIAGONAL_CLOSED, "ZVX_DrawDiagonal", "no port open") \
  X(-3211, ZVX_E_DRAW_LINE_OR_CLOSED, "ZVX_DrawLineOr", "no port open") \
  X(-3212, ZVX_E_DRAW_LINE_XOR_CLOSED, "ZVX_DrawLineXor", "no port open") \
  X(-3213, ZVX_E_DRAW_PCX_GRAPHICS_CLOSED, "ZVX_DrawPcxGraphics", "no port open") \
  X(-3214, ZVX_E_DRAW_RECTANGLE_CLOSED, "ZVX_DrawRectangle", "no port open") \
  X(-3215, ZVX_E_DRAW_TEXT_CLOSED, "ZVX_DrawText", "no port open") \
  X(-3216, ZVX_E_TRUETYPE_CLOSED, "ZVX_DrawTextTrueTypeW", "no port open") \
  X(-3217, ZVX_E_DRAW_WHITE_LINE_CLOSED, "ZVX_DrawWhiteLine", "no port open") \
  X(-3219, ZVX_E_ENABLE_BACK_FEED_CLOSED, "ZVX_EnableBackFeed", "no port open") \
  X(-3220, ZVX_E_ENABLE_ERROR_REPORT_CLOSED, "ZVX_EnableErrorReport", "no port open") \
  X(-3221, ZVX_E_ENABLE_FLASH_CLOSED, "ZVX_EnableFlASH", "no port open") \
  X(-3222, ZVX_E_EXEC_FORM_CLOSED, "ZVX_ExecForm", "no port open") \
  X(-3223, ZVX_E_FORM_DEL_CLOSED, "ZVX_FormDel", "no port open") \
  X(-3224, ZVX_E_FORM_DOWNLOAD_CLOSED, "ZVX_FormDownload", "no port open") \
  X(-3225, ZVX_E_FORM_END_CLOSED, "ZVX_FormEnd", "no port open") \
  X(-3226, ZVX_E_FORM_LIST_CLOSED, "ZVX_FormList", "no port open") \
  X(-3227, ZVX_E_GET_INFO_CLOSED, "ZVX_GetInfo", "no port open") \
  X(-3228, ZVX_E_PCX_GRAPHICS_DEL_CLOSED, "ZVX_PcxGraphicsDel", "no port open") \
  X(-3229, ZVX_E_PCX_GRAPHICS_DOWNLOAD_CLOSED, "ZVX_PcxGraphicsDownload", "no port open") \
  X(-3230, ZVX_E_PCX_GRAPHICS_LIST_CLOSED, "ZVX_PcxGraphicsList", "no port open") \
  X(-3231, ZVX_E_PRINT_CONFIGUNATION_CLOSED, "ZVX_PrintConfigunation", "no port open") \
  X(-3234, ZVX_E_PRINT_LABEL_CLOSED, "ZVX_PrintLabel", "no port open") \
  X(-3235, ZVX_E_PRINT_LABEL_AUTO_CLOSED, "ZVX_PrintLabelAuto", "no port open") \
  X(-3236, ZVX_E_PRINT_PCX_CLOSED, "ZVX_PrintPCX", "no port open") \
  X(-3237, ZVX_E_RESET_CLOSED, "ZVX_Reset", "no port open") \
  X(-3238, ZVX_E_SET_COORDINATE_ORIGIN_CLOSED, "ZVX_SetCoordinateOrigin", "no port open") \
  X(-3239, ZVX_E_SET_DARKNESS_CLOSED, "ZVX_SetDarkness", "no port open") \
  X(-3240, ZVX_E_SET_DIRECTION_CLOSED, "ZVX_SetDirection", "no port open") \
  X(-3241, ZVX_E_SET_LABEL_HEIGHT_CLOSED, "ZVX_SetLabelHeight", "no port open") \
  X(-3242, ZVX_E_SET_LABEL_WIDTH_CLOSED, "ZVX_SetLabelWidth", "no port open") \
  X(-3243, ZVX_E_SET_PRINTER_STATE_CLOSED, "ZVX_SetPrinterState", "no port open") \
  X(-3244, ZVX_E_SET_PRINT_SPEED_CLOSED, "ZVX_SetPrintSpeed", "no port open") \
  X(-3245, ZVX_E_SOFT_FONT_DEL_CLOSED, "ZVX_SoftFontDel", "no port open") \
  X(-3246, ZVX_E_SOFT_FONT_LIST_CLOSED, "ZVX_SoftFontList", "no port open") \
  X(-3248, ZVX_E_PCX_CLOSED, "StoreBitmapAsPcx", "no port open") \
  X(-3249, ZVX_E_COM_PORT_CLOSED, "SetPCComPort", "no port open") \
  X(-3250, ZVX_E_CUT_PAGE_CLOSED_OR_PDF417_INVALID, "ZVX_CutPage, ZVX_DrawBar2D_Pdf417", "two meanings: ZVX_CutPage: no port open; ZVX_DrawBar2D_Pdf417: an argument is out of range, or the data missing or longer than 2710 characters (also with no port open)") \
  X(-4000, ZVX_E_ALREADY_OPEN, "OpenPort", "a port is already open")
/* clang-format on */

/* The codes as constants: plain ints in C++, so that they compare and mix
 * with the functions' int results; enumerators (of type int) in C. */
#ifdef __cplusplus
static const int ZVX_OK = 0;
#define ZVX_RESULT_CONSTANT(value, name, functions, meaning) static const int name = value;
ZVXLAB_RESULT_CODES(ZVX_RESULT_CONSTANT)
#undef ZVX_RESULT_CONSTANT
#else
/** The result codes: ZVX_OK and a ZVX_E_ constant for each row of
 * ZVXLAB_RESULT_CODES. */
enum zvx_result {
  ZVX_OK = 0, /**< success */
#define ZVX_RESULT_ENUM(value, name, functions, meaning) name = value,
  ZVXLAB_RESULT_CODES(ZVX_RESULT_ENUM)
#undef ZVX_RESULT_ENUM
};
#endif

/** The largest byte count a cancelled send reports: such a send returns minus
 * the bytes that went out, -1 to -10239. */
#define ZVX_CANCELLED_AFTER_MAX_BYTES 10239

/** The name of a code.
 * @param code a result of a ZVXLAB function
 * @return its name ("ZVX_E_CLEAR_BUFFER_SEND"); "ZVX_OK" for 0,
 *   "ZVX_CANCELLED_AFTER_BYTES" for another value between -1 and -10239, and
 *   "ZVX_UNKNOWN" for anything else. */
static inline const char* zvx_result_name(int code) {
  /* The listed codes are matched first and the byte-count range is tried only in the default
     branch. That order matters because most codes also lie between -1 and -10239: -1020 gives
     "ZVX_E_CANCELLED", not a count of 1020 bytes, while -500 matches no row and falls through to
     the range test. Each row becomes a case label, so two rows with the same value stop the build
     with a duplicate case error. */
  switch (code) {
    /* Zero needs its own case: it has no row, and the default branch accepts only negative values,
       so without this it would come back as "ZVX_UNKNOWN". */
    case 0:
      /* Like every other return in the three lookups, this is a string literal. It lasts for the
         whole run, must not be changed or freed by the caller, and is never null, so the result
         can go straight to printf. */
      return "ZVX_OK";
/* The # operator turns the constant's name into a string exactly as it is spelled in the row, so
   renaming a constant in the list also changes the text returned here. For -1005 the expansion is
   case -1005: return "ZVX_E_BAD_PORT_NUMBER"; and since each case returns, none runs on into the
   next. */
#define ZVX_RESULT_NAME(value, name, functions, meaning) \
  case value:                                            \
    return #name;
      /* The lookup receives only the number, not the function that returned it. If Pulse is
         cancelled after 3001 bytes it returns -3001, and this switch answers "ZVX_E_GET_INFO_SEND"
         because that row has the value. A caller who knows which function was called can compare
         it with the list from zvx_result_functions to tell a code from a byte count. */
      ZVXLAB_RESULT_CODES(ZVX_RESULT_NAME)
#undef ZVX_RESULT_NAME
    default:
      /* The upper limit follows from Pulse taking at most 10240 bytes: a cancel after all of them
         is reported as -1020, so a partial count ends at 10239. Both ends are included: -10239 is
         still a byte count, while -10240 and every positive number are unknown. The limit is
         negated rather than the code, because negating the lowest int would overflow. */
      return code < 0 && code >= -ZVX_CANCELLED_AFTER_MAX_BYTES ? "ZVX_CANCELLED_AFTER_BYTES"
                                                                : "ZVX_UNKNOWN";
  }
}

/** What a code means, in words.
 * @param code a result of a ZVXLAB function
 * @return a static text (for a value that is no code, a text saying so). */
static inline const char* zvx_result_text(int code) {
  /* Built from the same rows as zvx_result_name and tested in the same order, so for any number
     the two agree on whether it is success, a listed code, a byte count or unknown. A change to
     the case order or the range in one has to be made in the other two lookups as well. */
  switch (code) {
    /* Handwritten for the same reason as in zvx_result_name: without it, success would be
       described as not being a result code. */
    case 0:
      return "success";
/* The meaning is returned word for word, without the function it belongs to. Many rows read just
   "the send failed", so a useful message combines this text with the name or the function list.
   For a value with two meanings, such as -1100, the text holds both, each led by its function's
   name. */
#define ZVX_RESULT_TEXT(value, name, functions, meaning) \
  case value:                                            \
    return meaning;
      /* Codes with the same meaning ("the send failed") share a text. */
      ZVXLAB_RESULT_CODES(ZVX_RESULT_TEXT) /* NOLINT(bugprone-branch-clone) */
#undef ZVX_RESULT_TEXT
    default:
      /* The text is fixed and cannot contain the count itself, so it refers to the value's
         magnitude; a caller who wants to show the number prints it separately, for example 500 for
         -500. */
      return code < 0 && code >= -ZVX_CANCELLED_AFTER_MAX_BYTES
                 ? "a send was cancelled after as many bytes as the value's magnitude had gone out"
                 : "not a result code of this library";
  }
}

/** The functions that return a code.
 * @param code a result of a ZVXLAB function
 * @return their names, comma-separated ("ZVX_ClearBuffer"), or "" when none. */
static inline const char* zvx_result_functions(int code) {
  /* There is no case for 0 here: it reaches the default branch, fails the test for a negative
     value and gives the empty string, the same answer as for an unknown number. An empty result
     therefore does not by itself mean that the code is invalid. */
  switch (code) {
/* Where several functions share a code, the row's string names them all, separated by a comma and
   a space: -1100 gives "ChangeCopies, Pulse". A caller looking for one function has to search
   within the string rather than compare the whole of it. */
#define ZVX_RESULT_FUNCTIONS(value, name, functions, meaning) \
  case value:                                                 \
    return functions;
    /* Codes of the same functions share their list. */
    ZVXLAB_RESULT_CODES(ZVX_RESULT_FUNCTIONS) /* NOLINT(bugprone-branch-clone) */
#undef ZVX_RESULT_FUNCTIONS
    default:
      /* A byte count has no row, so its senders are named here by hand, and a new function that
         can return one has to be added to this string. "the builders" is a phrase for a group, not
         a function name, so the result is meant for display and not for splitting into names to
         look up. -10240 is just outside the range and gives the empty string. */
      return code < 0 && code >= -ZVX_CANCELLED_AFTER_MAX_BYTES ? "Pulse, OurSendFile, the builders"
                                                                : "";
  }
}

#endif /* ZVXLAB_CODES_H */
