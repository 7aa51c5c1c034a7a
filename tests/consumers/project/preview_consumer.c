/* A program of a library user of the preview: the header and the library
 * come from the zvxlab::zvxpreview target or zvxpreview.pc alone. Renders
 * the sample's label to a PNG in memory and checks the bytes and the report. */
#include <stdio.h>
#include <string.h>

#include "zvxlab_preview.h"

/* What the sample program sends (README: "What the sample writes"). */
static const char kSample[] =
    "N\r\nQ400,24\r\nq832\r\nR0,0\r\nS4\r\nH12\r\nC0,6,L,+1\r\n,\"Serial\"\r\n\r\n"
    "T30,20,0,3,1,1,N,\"ZORVEX Logistics\"\r\n"
    "B30,70,0,1,2,4,80,B,\"SHIP-0042\"\r\n"
    "b520,70,P,240,160,s0,c0,x0,y4,r0,l0,t0,o0,\"TO:Dock 7;ORDER:42;QTY:12\"\r\n"
    "X10,10,4,810,380\r\nLE14,190,792,4\r\nW1,1\r\n";

int main(void) {
  zvxp_options options;
  zvxp_result* result = NULL;
  size_t size = 0;
  if (zvxp_options_init(&options, sizeof options) != ZVXP_OK) return 1;
  options.format = ZVXP_FORMAT_PNG;
  int code = zvxp_render(kSample, sizeof kSample - 1, &options, &result);
  if (code != ZVXP_OK) {
    printf("zvxp_render: %s\n", zvxp_error_name(code));
    return 2;
  }
  const unsigned char* png = zvxp_result_output(result, 0, &size);
  const char* json = zvxp_result_json(result);
  int ok = zvxp_result_labels(result) == 1 && zvxp_result_outputs(result) == 1 && size > 8 &&
           memcmp(png, "\x89PNG\r\n\x1a\n", 8) == 0 &&
           strstr(json, "{\"index\": 1, \"copies\": 1, \"width\": 832, \"height\": 400}") != NULL;
  if (ok)
    printf("zvxpreview: the sample label as a PNG of %zu bytes\n", size);
  else
    printf("zvxpreview: unexpected result:\n%s", json);
  zvxp_result_free(result);
  return ok ? 0 : 3;
}
