/* A program of a library user: the headers and the library come from the
 * zvxlab target or the pkg-config flags alone. Opens the capture file, sends
 * one command and checks what arrived. */
#include <stdio.h>
#include <string.h>

#include "zvxlab.h"
#include "zvxlab_codes.h"

#if !defined(ZVXLAB_VERSION_MAJOR) || ZVXLAB_VERSION_MAJOR < 1
#error "zvxlab.h carries no version"
#endif

int main(void) {
  if (OpenPort(0) != ZVX_OK) return 1;
  int sent = ZVX_ClearBuffer();
  int again = OpenPort(0);
  ClosePort();
  char got[8] = {0};
  FILE* f = fopen("PBuffi.txt", "rb");
  if (!f || fread(got, 1, sizeof got - 1, f) != 3) return 2;
  fclose(f);
  if (sent != 0 || strcmp(got, "N\r\n") != 0 || again != ZVX_E_ALREADY_OPEN) return 3;
  printf("zvxlab %d.%d.%d: a command sent; a second OpenPort gave %s\n", ZVXLAB_VERSION_MAJOR,
         ZVXLAB_VERSION_MINOR, ZVXLAB_VERSION_PATCH, zvx_result_name(again));
  return 0;
}
