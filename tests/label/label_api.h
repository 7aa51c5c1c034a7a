// The label's calls under the names of the mixed run's Api (mixed_calls.h),
// one per row of the builders' list. The two classic calls that are no
// builders stay classic.
#pragma once

#include <cstddef>

#include "commands/builder_list.h"
#include "mixed_calls.h"
#include "zvx.h"

namespace zvx::test {

struct LabelApi {
  zvx_label* label;

#define ZVX_LABEL_ARGS(...) (label __VA_OPT__(, ) __VA_ARGS__)
#define ZVX_LABEL_CALL(classic, call, params, args) \
  int call params { return zvx_label_##call ZVX_LABEL_ARGS args; }
  ZVX_BUILDERS(ZVX_LABEL_CALL)
#undef ZVX_LABEL_CALL
#undef ZVX_LABEL_ARGS
  int raw(const void* data, std::size_t size) { return zvx_label_raw(label, data, size); }
  int file(const char* path) { return zvx_label_file(label, path); }
  static int set_pc_com_port(int baud, int handshaking) {
    return bench::ClassicApi::set_pc_com_port(baud, handshaking);
  }
  static int change_copies(const char* path, int copies) {
    return bench::ClassicApi::change_copies(path, copies);
  }
};

}  // namespace zvx::test
