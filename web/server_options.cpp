/*
 * Turns the command line into a ServerOptions and tells loopback addresses from others.
 * readServerOptions walks the arguments once, storing each value as soon as it passes its check,
 * so a later repeat overrides an earlier one and a refusal leaves the earlier options already
 * changed. Addresses are checked as numeric text by inet_pton, with no name lookup.
 */
#include "web/server_options.h"

#include <arpa/inet.h>

#include <cmath>
#include <cstdlib>

#include "tools/tool_arguments.h"

namespace firdesign_web {

// The suite's own helpers: the tools' readers and writers, the narrowing rules.
using namespace filterdesign::detail;

namespace {

constexpr const char* program = "firdesign-web";

// ADDR:PORT, ADDR an IPv4 address, "localhost", or an IPv6 address in
// brackets.
bool readListen(const std::string& value, ServerOptions& options) {
  // The last colon splits off the port, since IPv6 addresses hold colons themselves: "[::1]:8765"
  // gives "[::1]" and "8765". Without brackets, "::1:80" leaves "::1", which fails the IPv4 test
  // below.
  const std::size_t colon = value.rfind(':');
  if (colon == std::string::npos) return false;
  std::string address = value.substr(0, colon);
  long port = 0;
  if (!readWholeNumber(value.substr(colon + 1), 0, 65535, port)) return false;
  if (address == "localhost") address = "127.0.0.1";
  unsigned char bytes[16];
  if (address.size() > 2 && address.front() == '[' && address.back() == ']') {
    address = address.substr(1, address.size() - 2);
    if (inet_pton(AF_INET6, address.c_str(), bytes) != 1) return false;
  } else if (inet_pton(AF_INET, address.c_str(), bytes) != 1) {
    return false;
  }
  // Stored only once both parts have passed, so a refused value leaves the address and port as
  // they were.
  options.address = address;
  options.port = static_cast<int>(port);
  return true;
}

}  // namespace

bool isLoopback(const std::string& address) {
  unsigned char bytes[16];
  if (inet_pton(AF_INET, address.c_str(), bytes) == 1) return bytes[0] == 127;
  if (inet_pton(AF_INET6, address.c_str(), bytes) == 1) {
    for (int i = 0; i < 15; ++i) {
      if (bytes[i] != 0) return false;
    }
    return bytes[15] == 1;
  }
  return false;
}

bool readServerOptions(int argc, char** argv, ServerOptions& options) {
  ToolArguments arguments(program, argc, argv);
  while (!arguments.done()) {
    const std::string_view argument = arguments.take();
    std::string value;
    bool missing = false;
    if (arguments.matches(argument, "--listen", value, missing)) {
      if (missing || !readListen(value, options)) {
        return complain(program,
                        "--listen needs ADDR:PORT: an IPv4 address, localhost or [IPv6], and a port 0 to "
                        "65535 (for example 127.0.0.1:8765)"),
               false;
      }
    } else if (arguments.matches(argument, "--time-limit", value, missing)) {
      char* end = nullptr;
      const double seconds = missing ? 0.0 : std::strtod(value.c_str(), &end);
      // The missing test comes first because end is then still null. "30s" stops at the s and is
      // refused; the negated range also refuses NaN, which fails every comparison.
      if (missing || value.empty() || *end != '\0' || !(seconds > 0.0 && seconds <= 86400.0)) {
        return complain(program, "--time-limit needs a number of seconds above 0, at most 86400"), false;
      }
      options.timeLimit = seconds;
    } else if (arguments.matches(argument, "--workers", value, missing)) {
      long workers = 0;
      if (missing || !readWholeNumber(value, 1, 64, workers)) {
        return complain(program, "--workers needs a number from 1 to 64"), false;
      }
      options.workers = static_cast<int>(workers);
    } else if (arguments.isOption(argument)) {
      return arguments.refuseOption(argument);
    } else {
      return complain(program, "unexpected argument \"" + std::string(argument) + "\": see firdesign-web --help"),
             false;
    }
  }
  return true;
}

}  // namespace firdesign_web
