// The web page as `zvxlab emulate --http` starts it (run.h's WebPage): a
// server on the address named, a warning on stderr when that address is
// not this machine's loopback (the page has no login), its address told as
// a "web" event.
#pragma once

#include "emulator/run.h"

namespace zvx::emulator::web {

WebPage MakeWebPage();

}  // namespace zvx::emulator::web
