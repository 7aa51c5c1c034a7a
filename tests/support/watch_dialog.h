// The watch dialog of the open connection, for tests that press its buttons.
#pragma once

#include "transport/connection.h"
#include "watch/watch_dialog.h"

namespace zvx::test {

// The dialog while a connection is open, else null.
inline watch::WatchDialog* CurrentWatchDialog() { return transport::Conn().dialog; }

}  // namespace zvx::test
