#include "web/web_server.h"

#include <httplib.h>
#include <signal.h>
#include <sys/socket.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "web/api_routes.h"
#include "web/compute_pool.h"
#include "web/host_check.h"
#include "web/page_assets.h"

namespace firdesign_web {

namespace {

// The page runs only its own scripts and styles, loads nothing from
// elsewhere, talks only to this server, and may not be framed.
constexpr const char* contentSecurityPolicy =
    "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self' data: blob:; connect-src 'self'; "
    "base-uri 'none'; form-action 'none'; frame-ancestors 'none'";

void send(httplib::Response& response, const Answer& answer) {
  response.status = answer.status;
  for (const auto& [name, value] : answer.headers) response.set_header(name, value);
  response.set_content(answer.body, answer.contentType);
}

void sendError(httplib::Response& response, int status, const std::string& message) {
  send(response, errorAnswer(status, message, ""));
}

bool isJsonType(const std::string& type) {
  std::string lower;
  for (const char c : type) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.rfind("application/json", 0) == 0 && (lower.size() == 16 || lower[16] == ';' || lower[16] == ' ');
}

}  // namespace

int serve(const ServerOptions& options) {
  httplib::Server server;
  ComputePool pool(options.workers, options.timeLimit);
  // Every running or waiting design holds one thread; the rest serve the
  // page and the short requests, so that designs never block them.
  const std::size_t threads = static_cast<std::size_t>(2 * options.workers + 8);
  server.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
  // SO_REUSEADDR alone, so that a restart may bind at once; the library's
  // default adds SO_REUSEPORT, which would let a second server share the
  // port unnoticed.
  server.set_socket_options([](int socket) {
    int yes = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  server.set_payload_max_length(largestBody);
  server.set_keep_alive_max_count(100);
  server.set_keep_alive_timeout(2);
  server.set_read_timeout(10, 0);
  server.set_write_timeout(10, 0);

  HostCheck hosts(options.address, options.port);
  server.set_pre_routing_handler([&](const httplib::Request& request, httplib::Response& response) {
    const std::string objection = hosts.objection(request.get_header_value("Host"), request.get_header_value("Origin"),
                                                  request.get_header_value("Sec-Fetch-Site"),
                                                  request.get_header_value("Sec-Fetch-Mode"), request.path);
    if (!objection.empty()) {
      sendError(response, 403, objection);
      return httplib::Server::HandlerResponse::Handled;
    }
    // A body of unknown length is not taken: its size could not be checked
    // before it is read (the page always sends a Content-Length).
    if (request.has_header("Transfer-Encoding")) {
      sendError(response, 411, "send the body with a Content-Length; chunked bodies are not taken");
      response.set_header("Connection", "close");
      return httplib::Server::HandlerResponse::Handled;
    }
    if (request.method == "POST" && !isJsonType(request.get_header_value("Content-Type"))) {
      sendError(response, 415, "the body of an API request must be sent as application/json");
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });
  server.set_post_routing_handler([](const httplib::Request&, httplib::Response& response) {
    response.set_header("Content-Security-Policy", contentSecurityPolicy);
    response.set_header("X-Content-Type-Options", "nosniff");
    response.set_header("X-Frame-Options", "DENY");
    response.set_header("Referrer-Policy", "no-referrer");
    response.set_header("Cross-Origin-Opener-Policy", "same-origin");
    response.set_header("Cross-Origin-Resource-Policy", "same-origin");
    response.set_header("Cache-Control", "no-store");
  });
  // A status the routes did not answer themselves (413 for a body over
  // 64 KiB, 404, 400 for a malformed request) gets a JSON message too.
  server.set_error_handler([](const httplib::Request&, httplib::Response& response) {
    if (!response.body.empty()) return;
    std::string message = "the request could not be served";
    if (response.status == 400) message = "the request is malformed";
    if (response.status == 404) message = "no such page or API route";
    if (response.status == 413) message = "the request body is larger than 64 KiB";
    if (response.status == 414) message = "the request line is too long";
    send(response, errorAnswer(response.status, message, ""));
  });

  server.Get(R"(/|/style\.css|/app\.js|/plot\.js)", [](const httplib::Request& request, httplib::Response& response) {
    const PageAsset* asset = findPageAsset(request.path);
    if (asset == nullptr) return sendError(response, 404, "no such page");
    response.set_content(std::string(asset->data), std::string(asset->contentType) + "; charset=utf-8");
  });
  server.Get("/api/version", [&](const httplib::Request&, httplib::Response& response) {
    send(response, versionAnswer(options.workers, options.timeLimit));
  });
  for (const char* route : {"/api/design", "/api/minimum-length"}) {
    server.Post(route, [&pool, route](const httplib::Request& request, httplib::Response& response) {
      send(response, pool.run(route, request.body));
    });
  }
  server.Post("/api/pulse", [](const httplib::Request& request, httplib::Response& response) {
    send(response, pulseAnswer(request.body));
  });
  server.Post("/api/export", [](const httplib::Request& request, httplib::Response& response) {
    send(response, exportRouteAnswer(request.body));
  });

  int port = options.port;
  const bool bound =
      port == 0 ? (port = server.bind_to_any_port(options.address)) > 0 : server.bind_to_port(options.address, port);
  if (!bound) {
    std::fprintf(stderr, "firdesign-web: cannot listen on %s port %d\n", options.address.c_str(), options.port);
    return 1;
  }
  hosts.setPort(port);
  const bool six = options.address.find(':') != std::string::npos;
  const std::string url =
      "http://" + (six ? "[" + options.address + "]" : options.address) + ":" + std::to_string(port) + "/";
  if (!isLoopback(options.address)) {
    std::fprintf(stderr,
                 "firdesign-web: warning: %s is not a loopback address; the designer has no authentication, so "
                 "anyone who can reach this machine on port %d can use it\n",
                 options.address.c_str(), port);
  }
  std::printf("firdesign-web: open %s in a browser (Ctrl-C ends the server)\n", url.c_str());
  std::fflush(stdout);

  // SIGINT and SIGTERM are blocked in every thread; this one waits for
  // them and stops the server, which then returns from listening. A signal
  // that comes before the listening loop has begun is not lost: the stop is
  // repeated until listening has ended.
  std::atomic<bool> listening{true};
  std::thread signals([&] {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    int signal = 0;
    sigwait(&set, &signal);
    pool.stop();
    while (listening) {
      server.stop();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  server.listen_after_bind();
  listening = false;
  // Listening ended without a signal only when the socket failed: wake the
  // signal thread so that it ends too.
  pthread_kill(signals.native_handle(), SIGTERM);
  signals.join();
  std::printf("firdesign-web: stopped\n");
  std::fflush(stdout);
  return 0;
}

}  // namespace firdesign_web
