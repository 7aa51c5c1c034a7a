/* A program that ends with a port still open: it loads the library given as
 * its first argument, opens port 0 in the current directory and then either
 * returns from main ("exit") or unloads the library first ("dlclose").
 * It must end promptly either way. */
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
  if (!open_port || !clear_buffer || open_port(0) != 0 || clear_buffer() != 0) return 4;
  if (strcmp(argv[2], "dlclose") == 0 && dlclose(lib) != 0) return 5;
  return 0;
}
