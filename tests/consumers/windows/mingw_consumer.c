/* A MinGW program linked against the installed MinGW import library. */
#include <stdio.h>

#include "zvxlab.h"
#include "zvxlab_codes.h"

int main(void) {
  if (OpenPort(0) != ZVX_OK) return 1;
  int sent = ZVX_ClearBuffer();
  ClosePort();
  printf("ZVX_ClearBuffer -> %s\n", zvx_result_name(sent));
  return sent == 0 ? 0 : 2;
}
