#pragma once
// The HTTP server of firdesign-web: the page, the API and the checks every
// request passes.
#include "web/server_options.h"

namespace firdesign_web {

// Serves until SIGINT or SIGTERM. Prints the address to open on standard
// output (and a warning on standard error for an address other than
// loopback). Returns the exit status: 0 after a signal, 1 when the address
// cannot be bound. SIGINT and SIGTERM must be blocked in the calling
// thread before it starts any other thread.
int serve(const ServerOptions& options);

}  // namespace firdesign_web
