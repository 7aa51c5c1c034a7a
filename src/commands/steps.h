// The builders' format steps, one per row of the builders' list: each takes
// the sink, then the export's arguments, and returns the export's result.
#pragma once

#include "commands/builder_list.h"
#include "commands/sink.h"

// (a, b) -> (Sink& sink, a, b), and (a, b) -> (sink, a, b): a row's
// parameters and arguments with the sink first.
#define ZVX_SINK_PARAMS(...) (::zvx::commands::Sink & sink __VA_OPT__(, ) __VA_ARGS__)
#define ZVX_SINK_ARGS(...) (sink __VA_OPT__(, ) __VA_ARGS__)

namespace zvx::commands::steps {

#define ZVX_DECLARE_STEP(classic, call, params, args) int classic ZVX_SINK_PARAMS params;
ZVX_BUILDERS(ZVX_DECLARE_STEP)
#undef ZVX_DECLARE_STEP

}  // namespace zvx::commands::steps
