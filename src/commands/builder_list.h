// The builders' one list: X(export, label call, parameters, arguments) once
// per builder that formats commands. The classic exports (zvxlab.h) and the
// label calls (zvx.h) are both made from it: each runs the builder's format
// step, zvx::commands::steps::EXPORT, into its own sink.
#pragma once

// clang-format off
#define ZVX_BUILDERS(X) \
  X(ZVX_ClearBuffer, clear_buffer, (), ()) \
  X(ZVX_GetInfo, get_info, (), ()) \
  X(ZVX_SetDarkness, set_darkness, (unsigned int darkness), (darkness)) \
  X(ZVX_SetPrintSpeed, set_print_speed, (unsigned int speed), (speed)) \
  X(ZVX_SetPrinterState, set_printer_state, (char state), (state)) \
  X(ZVX_SetDirection, set_direction, (char direction), (direction)) \
  X(ZVX_SetLabelHeight, set_label_height, (unsigned int height, unsigned int gap), (height, gap)) \
  X(ZVX_SetLabelWidth, set_label_width, (int width), (width)) \
  X(ZVX_SetCoordinateOrigin, set_coordinate_origin, (int x, int y), (x, y)) \
  X(ZVX_DisableBackFeed, disable_back_feed, (), ()) \
  X(ZVX_EnableBackFeed, enable_back_feed, (int feed), (feed)) \
  X(ZVX_DisableErrorReport, disable_error_report, (), ()) \
  X(ZVX_EnableErrorReport, enable_error_report, (), ()) \
  X(ZVX_EnableFlASH, enable_flash, (), ()) \
  X(ZVX_DisableFLASH, disable_flash, (), ()) \
  X(ZVX_DrawLineXor, draw_line_xor, (int x, int y, int width, int height), (x, y, width, height)) \
  X(ZVX_DrawLineOr, draw_line_or, (int x, int y, int width, int height), (x, y, width, height)) \
  X(ZVX_DrawWhiteLine, draw_white_line, (int x, int y, int width, int height), (x, y, width, height)) \
  X(ZVX_DrawDiagonal, draw_diagonal, (int x1, int y1, int thickness, int x2, int y2), (x1, y1, thickness, x2, y2)) \
  X(ZVX_DrawRectangle, draw_rectangle, (int x1, int y1, int thickness, int x2, int y2), (x1, y1, thickness, x2, y2)) \
  X(ZVX_PrintLabel, print_label, (unsigned int sets, unsigned int copies), (sets, copies)) \
  X(ZVX_PrintLabelAuto, print_label_auto, (unsigned int sets, unsigned int copies), (sets, copies)) \
  X(ZVX_CutPage, cut_page, (unsigned int count), (count)) \
  X(ZVX_PrintConfigunation, print_configunation, (), ()) \
  X(ZVX_Download, download, (), ()) \
  X(ZVX_Reset, reset, (), ()) \
  X(ZVX_FeedBack, feed_back, (), ()) \
  X(ZVX_SoftFontList, soft_font_list, (), ()) \
  X(ZVX_SoftFontDel, soft_font_del, (char font), (font)) \
  X(ZVX_FormList, form_list, (), ()) \
  X(ZVX_FormEnd, form_end, (), ()) \
  X(ZVX_DrawText, draw_text, (int x, int y, int rotation, char font, int hMultiplier, int vMultiplier, char style, const char* text), (x, y, rotation, font, hMultiplier, vMultiplier, style, text)) \
  X(ZVX_DrawBarcode, draw_barcode, (int x, int y, int rotation, const char* barcodeType, int narrow, int wide, int height, char readable, const char* data), (x, y, rotation, barcodeType, narrow, wide, height, readable, data)) \
  X(ZVX_DrawBar2D_Pdf417, draw_bar2d_pdf417, (int x, int y, int maxWidth, int maxHeight, int security, int compaction, int moduleWidth, int rowHeight, int rows, int columns, int truncated, int orientation, const char* data), (x, y, maxWidth, maxHeight, security, compaction, moduleWidth, rowHeight, rows, columns, truncated, orientation, data)) \
  X(ZVX_FormDownload, form_download, (const char* name), (name)) \
  X(ZVX_FormDel, form_del, (const char* name), (name)) \
  X(ZVX_ExecForm, exec_form, (const char* name), (name)) \
  X(ZVX_DefineVariable, define_variable, (unsigned int number, unsigned int length, char justification, const char* prompt), (number, length, justification, prompt)) \
  X(ZVX_DefineCounter, define_counter, (int number, int length, char justification, const char* step, const char* prompt), (number, length, justification, step, prompt)) \
  X(ZVX_PcxGraphicsList, pcx_graphics_list, (), ()) \
  X(ZVX_PcxGraphicsDel, pcx_graphics_del, (const char* name), (name)) \
  X(ZVX_PcxGraphicsDownload, pcx_graphics_download, (const char* name, const char* path), (name, path)) \
  X(ZVX_DrawPcxGraphics, draw_pcx_graphics, (int x, int y, const char* name), (x, y, name)) \
  X(ZVX_DrawBinGraphics, draw_bin_graphics, (int x, int y, int width, int height, const void* data), (x, y, width, height, data)) \
  X(ZVX_PrintPCX, print_pcx, (int x, int y, const char* path), (x, y, path)) \
  X(ZVX_DrawTextTrueTypeW, draw_truetype, (int x, int y, int height, int width, const char* face, int direction, int weight, int italic, int underline, int strikeOut, const char* name, const char* text), (x, y, height, width, face, direction, weight, italic, underline, strikeOut, name, text))
// clang-format on
