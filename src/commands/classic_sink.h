// The classic connection as a format step's sink: the command buffer, one
// send per command, failures recorded in the error register. For the
// classic exports and the PCX writer, which hold the module-state guard.
#pragma once

#include "commands/sink.h"

namespace zvx::commands {

Sink& Classic();

}  // namespace zvx::commands
