/* A program of a headless-library user: zvx.h and libzvx come from the
 * zvxlab::zvx target or zvx.pc alone. Builds a label in memory, sends it to a
 * file printer (a file that exists, as a device would) and checks the file
 * holds the label's bytes. */
#include <stdio.h>
#include <string.h>

#include "zvx.h"

int main(void) {
  zvx_label* label = zvx_label_new();
  if (!label || zvx_label_clear_buffer(label) != 0 || zvx_label_print_label(label, 1, 1) != 0)
    return 1;
  size_t size = 0;
  const unsigned char* data = zvx_label_data(label, &size);
  FILE* f = fopen("label.prn", "wb");
  if (!f) return 2;
  fclose(f);
  zvx_error error;
  zvx_printer* printer = zvx_printer_open("label.prn", NULL, &error);
  if (!printer) {
    printf("open: %d %s\n", error.code, error.detail);
    return 2;
  }
  const int sent = zvx_printer_send(printer, label, &error);
  zvx_printer_close(printer);
  char got[64] = {0};
  f = fopen("label.prn", "rb");
  const size_t read = f ? fread(got, 1, sizeof got, f) : 0;
  if (f) fclose(f);
  if (sent != 0 || read != size || memcmp(got, data, size) != 0) return 3;
  zvx_label_free(label);
  printf("zvx: a label of %zu bytes sent to a file printer\n", size);
  return 0;
}
