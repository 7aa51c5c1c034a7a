/* Sample program: opens the capture file (port 0), sends a command and shows
 * what reached the capture file "PBuffi.txt" in the current directory. */
#include <stdio.h>

#include "zvxlab.h"

static int check(const char* what, int result) {
  printf("%-24s -> %d\n", what, result);
  return result;
}

int main(void) {
  if (check("OpenPort(0)", OpenPort(0)) != 0) return 1;
  check("ZVX_ClearBuffer()", ZVX_ClearBuffer());
  ClosePort();
  printf("GetErrState()            -> %d\n", GetErrState());

  FILE* f = fopen("PBuffi.txt", "rb");
  if (!f) {
    printf("PBuffi.txt is missing\n");
    return 1;
  }
  printf("PBuffi.txt holds:\n");
  int c;
  while ((c = fgetc(f)) != EOF) {
    if (c == '\r') {
      fputs("\\r", stdout);
    } else if (c == '\n') {
      fputs("\\n\n", stdout);
    } else if (c < 32 || c > 126) {
      printf("\\x%02X", c);
    } else {
      putchar(c);
    }
  }
  fclose(f);
  return 0;
}
