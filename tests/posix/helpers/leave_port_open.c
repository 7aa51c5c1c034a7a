/* A program that ends with a port still open: it loads the library given as
 * its first argument, opens port 0 in the current directory (or the port
 * given as third argument), realises a font (an empty text measures and
 * sends nothing; the font stays kept) and then either returns from main
 * ("exit") or unloads the library first ("dlclose"). It must end promptly
 * either way, the kept font freed. A fourth argument is a process that it
 * stops (SIGSTOP) before it ends: a server that then answers nothing.
 * "fork-exit" and "fork-close": a child made after the open ends (exit, or
 * ClosePort and exit) while the parent's connection stays open; the parent
 * then sends once more (exit status 9 when the child did not end). */
#include <dlfcn.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

/* Waits up to 5 s for the child; 0 when it ended with status 0. */
static int ChildEnded(pid_t pid) {
  for (int i = 0; i < 250; ++i) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid)
      return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
    const struct timespec pause = {0, 20 * 1000 * 1000};
    nanosleep(&pause, NULL);
  }
  kill(pid, SIGKILL);
  waitpid(pid, NULL, 0);
  return 1;
}

int main(int argc, char** argv) {
  if (argc < 3 || argc > 5) return 2;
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
  const int port = argc > 3 ? atoi(argv[3]) : 0;
  if (!open_port || !clear_buffer || !draw_text || open_port(port) != 0 || clear_buffer() != 0 ||
      draw_text(0, 0, 48, 0, "DejaVu Sans", 0, 400, 0, 0, 0, "t", "") != 0) {
    return 4;
  }
  if (strncmp(argv[2], "fork-", 5) == 0) {
    void (*close_port)(void) = (void (*)(void))dlsym(lib, "ClosePort");
    const pid_t pid = fork();
    if (pid < 0 || !close_port) return 7;
    if (pid == 0) {
      if (strcmp(argv[2], "fork-close") == 0) close_port();
      return 0; /* exit: the unload hook runs in the child */
    }
    if (ChildEnded(pid) != 0) return 9;
    return clear_buffer() == 0 ? 0 : 8;
  }
  if (argc > 4 && kill(atoi(argv[4]), SIGSTOP) != 0) return 6;
  if (strcmp(argv[2], "dlclose") == 0 && dlclose(lib) != 0) return 5;
  return 0;
}
