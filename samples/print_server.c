/* Print-server example: one process drives every printer named on the
 * command line, each from a thread of its own fed by a queue of labels.
 *
 *   print_server [-n LABELS] TARGET...
 *
 * TARGET is what zvx_printer_open takes (a path, tcp://HOST:PORT, cups://QUEUE,
 * usblp:..., usb://...; on Windows COMn, LPTn, a file). The main thread
 * composes LABELS shipping labels (10 unless given) in memory for each printer
 * and queues them; each printer's thread sends what its queue holds. A
 * printer whose open or send fails takes no more labels: what is left in its
 * queue is counted as not sent. At the end one line per printer gives the
 * labels sent, failed and not sent, with the detail of each failure below it.
 * Exit status 0 when every label was sent, 1 otherwise, 2 for a usage error. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "zvx.h"

/* ---- threads: Windows' own, else POSIX threads ------------------------------------ */
#if defined(_WIN32)
#include <windows.h>
typedef HANDLE thread_t;
typedef CRITICAL_SECTION mutex_t;
typedef CONDITION_VARIABLE cond_t;
#define THREAD_RESULT DWORD WINAPI
static int thread_start(thread_t* t, LPTHREAD_START_ROUTINE run, void* arg) {
  *t = CreateThread(NULL, 0, run, arg, 0, NULL);
  return *t ? 0 : -1;
}
static void thread_join(thread_t t) {
  WaitForSingleObject(t, INFINITE);
  CloseHandle(t);
}
static void mutex_init(mutex_t* m) { InitializeCriticalSection(m); }
static void mutex_destroy(mutex_t* m) { DeleteCriticalSection(m); }
static void mutex_lock(mutex_t* m) { EnterCriticalSection(m); }
static void mutex_unlock(mutex_t* m) { LeaveCriticalSection(m); }
static void cond_init(cond_t* c) { InitializeConditionVariable(c); }
static void cond_destroy(cond_t* c) { (void)c; }
static void cond_wait(cond_t* c, mutex_t* m) { SleepConditionVariableCS(c, m, INFINITE); }
static void cond_broadcast(cond_t* c) { WakeAllConditionVariable(c); }
#else
#include <pthread.h>
typedef pthread_t thread_t;
typedef pthread_mutex_t mutex_t;
typedef pthread_cond_t cond_t;
#define THREAD_RESULT void*
static int thread_start(thread_t* t, void* (*run)(void*), void* arg) {
  return pthread_create(t, NULL, run, arg);
}
static void thread_join(thread_t t) { pthread_join(t, NULL); }
static void mutex_init(mutex_t* m) { pthread_mutex_init(m, NULL); }
static void mutex_destroy(mutex_t* m) { pthread_mutex_destroy(m); }
static void mutex_lock(mutex_t* m) { pthread_mutex_lock(m); }
static void mutex_unlock(mutex_t* m) { pthread_mutex_unlock(m); }
static void cond_init(cond_t* c) { pthread_cond_init(c, NULL); }
static void cond_destroy(cond_t* c) { pthread_cond_destroy(c); }
static void cond_wait(cond_t* c, mutex_t* m) { pthread_cond_wait(c, m); }
static void cond_broadcast(cond_t* c) { pthread_cond_broadcast(c); }
#endif

/* ---- one printer: its queue, its thread and what became of its labels ------------- */

/* Labels waiting at most per printer: the main thread waits while a queue is
 * full, so a slow printer holds only this many composed labels. */
#define QUEUE_SIZE 16

typedef struct failure {
  int label; /* the label's number; 0: the open */
  zvx_error error;
  struct failure* next;
} failure;

typedef struct printer {
  const char* target;
  mutex_t lock;
  cond_t changed;
  zvx_label* queue[QUEUE_SIZE]; /* a ring: `count` labels from `head` */
  int numbers[QUEUE_SIZE];      /* each queued label's number */
  int head, count;
  int closed; /* no more labels will be queued */
  int broken; /* the open or a send failed: queued labels are dropped */
  /* Written by the printer's thread, read after it ended. */
  int sent, failed, not_sent;
  failure *failures, **last_failure;
  thread_t thread;
} printer;

static void note_failure(printer* p, int label, const zvx_error* error) {
  failure* f = malloc(sizeof *f);
  if (f) {
    f->label = label;
    f->error = *error;
    f->next = NULL;
    *p->last_failure = f;
    p->last_failure = &f->next;
  }
  ++p->failed;
}

/* Queues a label for the printer, waiting while its queue is full; a broken
 * printer's label is freed and counted as not sent at once. */
static void enqueue(printer* p, zvx_label* label, int number) {
  mutex_lock(&p->lock);
  while (p->count == QUEUE_SIZE && !p->broken) cond_wait(&p->changed, &p->lock);
  if (p->broken) {
    ++p->not_sent;
    mutex_unlock(&p->lock);
    zvx_label_free(label);
    return;
  }
  const int slot = (p->head + p->count) % QUEUE_SIZE;
  p->queue[slot] = label;
  p->numbers[slot] = number;
  ++p->count;
  cond_broadcast(&p->changed);
  mutex_unlock(&p->lock);
}

static void close_queue(printer* p) {
  mutex_lock(&p->lock);
  p->closed = 1;
  cond_broadcast(&p->changed);
  mutex_unlock(&p->lock);
}

/* The next queued label (its number in *number), or NULL once the queue is
 * closed and empty. */
static zvx_label* dequeue(printer* p, int* number) {
  mutex_lock(&p->lock);
  while (p->count == 0 && !p->closed) cond_wait(&p->changed, &p->lock);
  zvx_label* label = NULL;
  if (p->count > 0) {
    label = p->queue[p->head];
    *number = p->numbers[p->head];
    p->head = (p->head + 1) % QUEUE_SIZE;
    --p->count;
    cond_broadcast(&p->changed);
  }
  mutex_unlock(&p->lock);
  return label;
}

/* Marks the printer broken and drops what its queue holds. */
static void give_up(printer* p) {
  mutex_lock(&p->lock);
  p->broken = 1;
  for (; p->count > 0; --p->count) {
    zvx_label_free(p->queue[p->head]);
    p->head = (p->head + 1) % QUEUE_SIZE;
    ++p->not_sent;
  }
  cond_broadcast(&p->changed);
  mutex_unlock(&p->lock);
}

static THREAD_RESULT run_printer(void* arg) {
  printer* p = arg;
  zvx_error error;
  zvx_printer* out = zvx_printer_open(p->target, NULL, &error);
  if (!out) {
    note_failure(p, 0, &error);
    give_up(p);
    return 0;
  }
  int number;
  zvx_label* label;
  while ((label = dequeue(p, &number)) != NULL) {
    const int result = zvx_printer_send(out, label, &error);
    zvx_label_free(label);
    if (result == 0) {
      ++p->sent;
    } else {
      note_failure(p, number, &error);
      give_up(p);
      break;
    }
  }
  zvx_printer_close(out);
  return 0;
}

/* ---- the labels ---------------------------------------------------------------- */

/* Shipping label `number`: size, origin, speed, darkness, a counter, a text, a
 * Code 128 barcode and a PDF417 symbol that carry the number, a box, a line,
 * print. NULL when a call fails (after saying which). */
static zvx_label* compose_label(int number) {
  char ship[32], order[64];
  snprintf(ship, sizeof ship, "SHIP-%05d", number);
  snprintf(order, sizeof order, "TO:Dock 7;ORDER:%d;QTY:12", number);
  zvx_label* label = zvx_label_new();
  if (!label) return NULL;
  /* One call after another, stopping at the first that fails. */
  int result = 0;
  const char* failed = NULL;
#define STEP(call) \
  if (result == 0 && (result = (call)) != 0) failed = #call
  STEP(zvx_label_clear_buffer(label));
  STEP(zvx_label_set_label_height(label, 400, 24));
  STEP(zvx_label_set_label_width(label, 832));
  STEP(zvx_label_set_coordinate_origin(label, 0, 0));
  STEP(zvx_label_set_print_speed(label, 4));
  STEP(zvx_label_set_darkness(label, 12));
  STEP(zvx_label_define_counter(label, 0, 6, 'L', "+1", "Serial"));
  STEP(zvx_label_draw_text(label, 30, 20, 0, 3, 1, 1, 'N', "ZORVEX Logistics"));
  STEP(zvx_label_draw_barcode(label, 34, 70, 0, "1", 2, 4, 80, 'B', ship));
  STEP(zvx_label_draw_bar2d_pdf417(label, 520, 70, 240, 160, 0, 0, 0, 6, 0, 0, 0, 0, order));
  STEP(zvx_label_draw_rectangle(label, 10, 10, 4, 810, 380));
  STEP(zvx_label_draw_line_or(label, 14, 190, 792, 4));
  STEP(zvx_label_print_label(label, 1, 1));
#undef STEP
  if (failed) {
    fprintf(stderr, "label %d: %s -> %d\n", number, failed, result);
    zvx_label_free(label);
    return NULL;
  }
  return label;
}

/* ---- the server ---------------------------------------------------------------- */

static int usage(void) {
  fprintf(stderr, "usage: print_server [-n LABELS] TARGET...\n");
  return 2;
}

int main(int argc, char** argv) {
  int labels = 10;
  int first = 1;
  if (argc > 2 && strcmp(argv[1], "-n") == 0) {
    char* end;
    const long n = strtol(argv[2], &end, 10);
    if (*argv[2] == '\0' || *end != '\0' || n < 1 || n > 1000000) return usage();
    labels = (int)n;
    first = 3;
  }
  const int count = argc - first;
  if (count < 1) return usage();

  printer* printers = calloc((size_t)count, sizeof *printers);
  if (!printers) return 1;
  int started = 0;
  for (; started < count; ++started) {
    printer* p = &printers[started];
    p->target = argv[first + started];
    p->last_failure = &p->failures;
    mutex_init(&p->lock);
    cond_init(&p->changed);
    if (thread_start(&p->thread, run_printer, p) != 0) {
      fprintf(stderr, "%s: no thread\n", p->target);
      mutex_destroy(&p->lock);
      cond_destroy(&p->changed);
      break;
    }
  }

  /* Each label is composed once per printer: a label is used by one thread
   * at a time, and the printer's thread frees it once sent. */
  int unbuilt = 0;
  for (int n = 1; n <= labels; ++n) {
    for (int i = 0; i < started; ++i) {
      zvx_label* label = compose_label(n);
      if (label) {
        enqueue(&printers[i], label, n);
      } else {
        ++unbuilt;
      }
    }
  }
  for (int i = 0; i < started; ++i) close_queue(&printers[i]);

  int complete = started == count && unbuilt == 0;
  for (int i = 0; i < started; ++i) {
    printer* p = &printers[i];
    thread_join(p->thread);
    printf("%s: %d sent, %d failed, %d not sent\n", p->target, p->sent, p->failed, p->not_sent);
    for (failure* f = p->failures; f;) {
      if (f->label == 0) {
        printf("  open: %d %s\n", f->error.code, f->error.detail);
      } else {
        printf("  label %d: %d %s\n", f->label, f->error.code, f->error.detail);
      }
      failure* next = f->next;
      free(f);
      f = next;
    }
    if (p->sent != labels) complete = 0;
    mutex_destroy(&p->lock);
    cond_destroy(&p->changed);
  }
  free(printers);
  return complete ? 0 : 1;
}
