// firdesign-web: a filter designer served to a browser on this machine.
#include <signal.h>

#include <cstring>

#include "io/information_request.h"
#include "web/compute_pool.h"
#include "web/server_options.h"
#include "web/web_server.h"

namespace {

constexpr const char* program = "firdesign-web";

constexpr const char* usage =
    "Usage: firdesign-web [--listen ADDR:PORT] [--time-limit SECONDS] [--workers N]\n"
    "       firdesign-web --help | --version\n"
    "\n"
    "Serves a filter designer to a browser on this machine: set the bands, see the\n"
    "response against them, and take the taps away as a C header or another\n"
    "export format. Open the address it prints. It ends on Ctrl-C (SIGINT) or\n"
    "SIGTERM.\n"
    "\n"
    "  --listen ADDR:PORT    the address to listen on (default 127.0.0.1:8765);\n"
    "                        ADDR an IPv4 address, localhost or [IPv6]; PORT 0\n"
    "                        picks a free port. Any address other than loopback\n"
    "                        lets other machines in: there is no authentication\n"
    "  --time-limit SECONDS  how long one design may run before it is abandoned\n"
    "                        and answered with 503 (default 30)\n"
    "  --workers N           designs computed at once, 1 to 64 (default 4)\n"
    "\n"
    "The API (JSON over HTTP): POST /api/design, /api/minimum-length, /api/export,\n"
    "/api/pulse; GET /api/version. See firdesign-web(1).\n"
    "Exit status: 0 after SIGINT or SIGTERM; 1 the address cannot be used; 2 a bad\n"
    "argument.\n";

}  // namespace

// Handles the special calls first, then reads the options, sets up the signals and hands over to
// serve, whose result is the exit status.
int main(int argc, char** argv) {
  // The server's own child processes, which compute the designs.
  if (argc == 2 && std::strcmp(argv[1], "--compute") == 0) return firdesign_web::runComputeChild();
  // This comes before the option parser, so a request for information is answered without any
  // server option being read.
  if (filterdesign::detail::isInformationRequest(argc, argv)) {
    return filterdesign::detail::answerInformationRequest(argv[1], program, usage);
  }
  firdesign_web::ServerOptions options;
  // Exit status 2 is the one the usage text promises for a bad argument.
  if (!firdesign_web::readServerOptions(argc, argv, options)) return 2;

  // A design child that ends early must not end the server with SIGPIPE.
  signal(SIGPIPE, SIG_IGN);
  // SIGINT and SIGTERM are blocked before serve runs, because threads created later inherit this
  // mask. A blocked signal stays pending instead of ending the process, so it has to be collected
  // explicitly. The mask and the ignored SIGPIPE also pass to child processes through fork and
  // exec.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  return firdesign_web::serve(options);
}
