/*
 * Decides from a request's headers and path whether to answer it. objection runs its tests in
 * order, Host, then Origin, then the browser's fetch headers, and returns the text of the first
 * that fails. allowsHost splits Host into name and port and compares both with the listening
 * address, after canonical has given equal IPv6 addresses one spelling.
 */
#include "web/host_check.h"

#include <arpa/inet.h>

#include <cctype>

#include "web/server_options.h"

namespace firdesign_web {

namespace {

// The cast to unsigned char is needed because std::tolower is undefined for negative values other
// than EOF.
std::string lowerCase(std::string_view text) {
  std::string out;
  for (const char c : text) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// IPv6 counts only inside brackets and IPv4 only without them. The 16 bytes hold either kind.
bool isAddressLiteral(const std::string& name) {
  unsigned char bytes[16];
  if (name.size() > 2 && name.front() == '[' && name.back() == ']') {
    return inet_pton(AF_INET6, name.substr(1, name.size() - 2).c_str(), bytes) == 1;
  }
  return inet_pton(AF_INET, name.c_str(), bytes) == 1;
}

// The canonical text of an address literal ("[::1]" for "[0:0::1]"), or the
// name itself.
std::string canonical(const std::string& name) {
  unsigned char bytes[16];
  char text[INET6_ADDRSTRLEN];
  if (name.size() > 2 && name.front() == '[' && name.back() == ']' &&
      inet_pton(AF_INET6, name.substr(1, name.size() - 2).c_str(), bytes) == 1 &&
      inet_ntop(AF_INET6, bytes, text, sizeof text) != nullptr) {
    std::string out(1, '[');
    out.append(text).push_back(']');
    return out;
  }
  return name;
}

}  // namespace

bool HostCheck::allowsHost(std::string_view header) const {
  const std::string host = lowerCase(header);
  // The name and the port: a port after the last colon outside brackets.
  std::string name = host;
  std::string port;
  const std::size_t bracket = host.rfind(']');
  const std::size_t colon = host.rfind(':');
  // In "[::1]:8765" the last colon follows the bracket and starts the port. In "[::1]" it lies
  // inside the brackets, so the whole text stays the name.
  if (colon != std::string::npos && (bracket == std::string::npos || colon > bracket)) {
    name = host.substr(0, colon);
    port = host.substr(colon + 1);
  }
  // A Host without a port means port 80, the default of http.
  if (port.empty() ? port_ != 80 : port != std::to_string(port_)) return false;
  name = canonical(name);
  const bool six = address_.find(':') != std::string::npos;
  std::string own = address_;
  if (six) own.insert(0, 1, '[').push_back(']');
  own = canonical(own);
  if (name == own) return true;
  if (isLoopback(address_)) return name == "localhost" || name == "127.0.0.1" || name == "[::1]";
  if (address_ == "0.0.0.0" || address_ == "::") return name == "localhost" || isAddressLiteral(name);
  return false;
}

std::string HostCheck::objection(std::string_view host, std::string_view origin, std::string_view fetchSite,
                                 std::string_view fetchMode, std::string_view path) const {
  if (host.empty()) return "the request has no Host header";
  if (!allowsHost(host)) {
    return "this server answers only to its own address, not to the host name \"" + std::string(host.substr(0, 100)) +
           "\"";
  }
  // Host has passed by now, so matching Origin against it also ties Origin to this server.
  if (!origin.empty() && lowerCase(origin) != "http://" + lowerCase(host)) {
    return "requests from other origins are refused";
  }
  const bool api = path.substr(0, 5) == "/api/";
  const bool elsewhere = fetchSite == "cross-site" || fetchSite == "same-site";
  // A link on another site may open the page, but the same navigation to a path under /api/ is
  // refused. Without a fetchSite value this test does not apply.
  if (elsewhere && (api || fetchMode != "navigate")) return "requests from other sites are refused";
  return "";
}

}  // namespace firdesign_web
