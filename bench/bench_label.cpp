// A label composed in memory: the sample label's 13 commands through the
// headless library's zvx_label_* calls (the label emptied between rounds),
// against snprintf of the same commands into a buffer. Both sides make the
// same bytes, checked once before the clock.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench_support.h"
#include "zvx.h"

namespace zvx::bench {
namespace {

// The label's numbers, read through a volatile so that neither side is
// folded into constants.
struct Fields {
  int height, gap, width, speed, darkness, x, y, serial;
};
volatile int kBase = 0;
Fields Read() {
  const int b = kBase;
  return {400 + b, 24 + b, 832 + b, 4 + b, 12 + b, 30 + b, 20 + b, 42 + b};
}

// One label through the library; 0 or the first failing call's code.
int Compose(zvx_label* label, const Fields& f, const char* ship) {
  int r = zvx_label_clear_buffer(label);
  r = r ? r : zvx_label_set_label_height(label, f.height, f.gap);
  r = r ? r : zvx_label_set_label_width(label, f.width);
  r = r ? r : zvx_label_set_coordinate_origin(label, 0, 0);
  r = r ? r : zvx_label_set_print_speed(label, f.speed);
  r = r ? r : zvx_label_set_darkness(label, f.darkness);
  r = r ? r : zvx_label_define_counter(label, 0, 6, 'L', "+1", "Serial");
  r = r ? r : zvx_label_draw_text(label, f.x, f.y, 0, 3, 1, 1, 'N', "ZORVEX Logistics");
  r = r ? r : zvx_label_draw_barcode(label, 34, 70, 0, "1", 2, 4, 80, 'B', ship);
  r = r ? r
        : zvx_label_draw_bar2d_pdf417(label, 520, 70, 240, 160, 0, 0, 0, 6, 0, 0, 0, 0,
                                      "TO:Dock 7;ORDER:42;QTY:12");
  r = r ? r : zvx_label_draw_rectangle(label, 10, 10, 4, 810, 380);
  r = r ? r : zvx_label_draw_line_or(label, 14, 190, 792, 4);
  r = r ? r : zvx_label_print_label(label, 1, 1);
  return r;
}

// The same commands written with snprintf, one call each, into `out`; the
// length written.
size_t Format(char* out, size_t size, const Fields& f, const char* ship) {
  size_t n = 0;
  auto put = [&](int written) {
    if (written > 0) n = std::min(size, n + static_cast<size_t>(written));
  };
  put(std::snprintf(out + n, size - n, "N\r\n"));
  put(std::snprintf(out + n, size - n, "Q%d,%d\r\n", f.height, f.gap));
  put(std::snprintf(out + n, size - n, "q%d\r\n", f.width));
  put(std::snprintf(out + n, size - n, "R%d,%d\r\n", 0, 0));
  put(std::snprintf(out + n, size - n, "S%d\r\n", f.speed));
  put(std::snprintf(out + n, size - n, "H%d\r\n", f.darkness));
  put(std::snprintf(out + n, size - n, "C%d,%d,%c,%s\r\n,\"%s\"\r\n\r\n", 0, 6, 'L', "+1",
                    "Serial"));
  put(std::snprintf(out + n, size - n, "T%d,%d,%d,%d,%d,%d,%c,\"%s\"\r\n", f.x, f.y, 0, 3, 1, 1,
                    'N', "ZORVEX Logistics"));
  put(std::snprintf(out + n, size - n, "B%d,%d,%d,%s,%d,%d,%d,%c,\"%s\"\r\n", 34, 70, 0, "1", 2, 4,
                    80, 'B', ship));
  put(std::snprintf(out + n, size - n, "b%d,%d,P,%d,%d,s%d,c%d,x%d,y%d,r%d,l%d,t%d,o%d,\"%s\"\r\n",
                    520, 70, 240, 160, 0, 0, 0, 6, 0, 0, 0, 0, "TO:Dock 7;ORDER:42;QTY:12"));
  put(std::snprintf(out + n, size - n, "X%d,%d,%d,%d,%d\r\n", 10, 10, 4, 810, 380));
  put(std::snprintf(out + n, size - n, "LE%d,%d,%d,%d\r\n", 14, 190, 792, 4));
  put(std::snprintf(out + n, size - n, "W%d,%d\r\n", 1, 1));
  return n;
}

}  // namespace
}  // namespace zvx::bench

int main(int argc, char** argv) {
  using namespace zvx::bench;
  const long labels = argc > 1 ? std::atol(argv[1]) : 200000;
  if (labels < 1) {
    std::fprintf(stderr, "usage: bench_label [labels]\n");
    return 2;
  }
  zvx_label* label = zvx_label_new();
  char buffer[1024];
  const Fields f = Read();
  char ship[32];
  std::snprintf(ship, sizeof ship, "SHIP-%04d", f.serial);

  // Both sides make the same bytes.
  if (Compose(label, f, ship) != 0) {
    std::fprintf(stderr, "a label call failed\n");
    return 1;
  }
  size_t size = 0;
  const unsigned char* data = zvx_label_data(label, &size);
  const size_t formatted = Format(buffer, sizeof buffer, f, ship);
  if (formatted != size || std::memcmp(buffer, data, size) != 0) {
    std::fprintf(stderr, "the two sides differ:\nlabel:    %.*s\nsnprintf: %.*s\n",
                 static_cast<int>(size), reinterpret_cast<const char*>(data),
                 static_cast<int>(formatted), buffer);
    return 1;
  }

  // Five rounds of each in turns, the best kept.
  double best_label = 0, best_format = 0;
  volatile size_t sink = 0;
  for (int round = 0; round < 5; ++round) {
    auto start = Clock::now();
    for (long i = 0; i < labels; ++i) {
      zvx_label_clear(label);
      Compose(label, f, ship);
      zvx_label_data(label, &size);
      sink = sink + size;
    }
    best_label = std::max(best_label, labels / Seconds(Clock::now() - start));
    start = Clock::now();
    for (long i = 0; i < labels; ++i) sink = sink + Format(buffer, sizeof buffer, f, ship);
    best_format = std::max(best_format, labels / Seconds(Clock::now() - start));
  }
  zvx_label_free(label);
  std::printf("label in memory (13 calls): %.0f labels/s\n", best_label);
  std::printf("snprintf of the same:       %.0f labels/s\n", best_format);
  std::printf("ratio (snprintf time / label time): %.2f (target: 1/1.2 = 0.83 or more)\n",
              best_label / best_format);
  return 0;
}
