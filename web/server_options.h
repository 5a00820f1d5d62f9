#pragma once
// The command line of firdesign-web.
#include <string>

namespace firdesign_web {

struct ServerOptions {
  std::string address = "127.0.0.1";  // an IPv4 or IPv6 address as given (without brackets)
  int port = 8765;                    // 0: any free port
  double timeLimit = 30.0;            // seconds a design may run
  int workers = 4;                    // designs computed at once
};

// Reads --listen ADDR:PORT, --time-limit SECONDS and --workers N into
// `options`; false after a complaint on standard error.
bool readServerOptions(int argc, char** argv, ServerOptions& options);

// Whether `address` is a loopback address (127.0.0.0/8 or ::1).
bool isLoopback(const std::string& address);

}  // namespace firdesign_web
