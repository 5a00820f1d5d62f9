#pragma once
// Which requests come from the page of this server. A page of another site
// that points a name of its own at this machine (DNS rebinding) sends that
// name as Host; a page of another site calling the API sends its own
// Origin. Both are refused.
#include <string>
#include <string_view>

namespace firdesign_web {

class HostCheck {
 public:
  HostCheck(std::string address, int port) : address_(std::move(address)), port_(port) {}
  void setPort(int port) { port_ = port; }

  // Why the request is refused, or an empty string. Host must name the
  // listening address and port: the address itself, or for a loopback
  // address localhost, 127.0.0.1 or [::1]; for an address of every
  // interface (0.0.0.0, ::) any address literal or localhost. An Origin,
  // when sent, must be http:// and that Host. An API request (a path under
  // /api/) that the browser marks as coming from another site is refused
  // even without an Origin; opening the page itself from a link elsewhere
  // is not.
  std::string objection(std::string_view host, std::string_view origin, std::string_view fetchSite,
                        std::string_view fetchMode, std::string_view path) const;

  // Whether `host` (a Host header) names this server.
  bool allowsHost(std::string_view host) const;

 private:
  std::string address_;
  int port_;
};

}  // namespace firdesign_web
