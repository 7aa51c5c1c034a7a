/* A program that ends with a port still open: it loads the library given as
 * its first argument, opens port 0 in the current directory, realises a font
 * (an empty text measures and sends nothing; the font stays kept) and then
 * either returns from main ("exit") or unloads the library first
 * ("dlclose"). It must end promptly either way, the kept font freed. */
#include <dlfcn.h>
#include <stdio.h>
#include <string.h>

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  void* lib = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    fprintf(stderr, "%s\n", dlerror());
    return 3;
  }
  int (*open_port)(int) = (int (*)(int))dlsym(lib, "OpenPort");
  int (*clear_buffer)(void) = (int (*)(void))dlsym(lib, "ZVX_ClearBuffer");
  typedef int (*DrawText)(int, int, int, int, const char*, int, int, int, int, int, const char*,
                          const char*);
  DrawText draw_text = (DrawText)dlsym(lib, "ZVX_DrawTextTrueTypeW");
  if (!open_port || !clear_buffer || !draw_text || open_port(0) != 0 || clear_buffer() != 0 ||
      draw_text(0, 0, 48, 0, "DejaVu Sans", 0, 400, 0, 0, 0, "t", "") != 0) {
    return 4;
  }
  if (strcmp(argv[2], "dlclose") == 0 && dlclose(lib) != 0) return 5;
  return 0;
}
