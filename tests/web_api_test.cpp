// firdesign-web's API over loopback, with the server run as a process: the
// designs of the bundled examples against the programs' files and the
// library, the refusals, the time limit, and many clients at once.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "io/render.h"
#include "library/extended_design.h"
#include "library/filter_design.h"
#include "library/filter_length.h"
#include "tests/test_support.h"
#include "web/host_check.h"
#include "web/server_options.h"

namespace {

using Json = nlohmann::json;
using filterdesign::detail::appendExponent;
using filterdesign::detail::renderListDirected;

// Every wait is bounded, and long enough that a loaded machine only makes
// a test slower.
constexpr int clientTimeoutSeconds = 120;

// firdesign-web on a free loopback port, ended with SIGTERM (and checked to
// end cleanly) when the object goes.
class WebServer {
 public:
  explicit WebServer(std::vector<std::string> args = {}) {
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe");
    const std::string path = programPath("firdesign-web");
    // The sanitizer build's quarantine would hold freed memory for long,
    // hiding what the memory test looks for; a small one keeps its checks.
    std::string asan = getenv("ASAN_OPTIONS") ? getenv("ASAN_OPTIONS") : "";
    if (!asan.empty()) asan.push_back(':');
    asan.append("quarantine_size_mb=4:thread_local_quarantine_size_kb=64");
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork");
    if (pid_ == 0) {
      dup2(out[1], 1);
      close(out[0]);
      close(out[1]);
      resetChildProcess();
      setenv("ASAN_OPTIONS", asan.c_str(), 1);
      std::vector<char*> argv{const_cast<char*>(path.c_str()), const_cast<char*>("--listen"),
                              const_cast<char*>("127.0.0.1:0")};
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(path.c_str(), argv.data());
      _exit(127);
    }
    close(out[1]);
    std::string line;
    char c = 0;
    while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
    output_ = out[0];
    const std::size_t at = line.find("127.0.0.1:");
    if (at == std::string::npos) throw std::runtime_error("no address printed: " + line);
    port_ = std::atoi(line.c_str() + at + 10);
  }
  ~WebServer() {
    if (pid_ > 0) stop();
    close(output_);
  }
  WebServer(const WebServer&) = delete;
  WebServer& operator=(const WebServer&) = delete;

  int port() const { return port_; }
  pid_t pid() const { return pid_; }

  // The signal (SIGTERM or SIGINT); the exit status.
  int stop(int signal = SIGTERM) {
    kill(pid_, signal);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  std::unique_ptr<httplib::Client> client() const {
    auto client = std::make_unique<httplib::Client>("127.0.0.1", port_);
    client->set_connection_timeout(clientTimeoutSeconds, 0);
    client->set_read_timeout(clientTimeoutSeconds, 0);
    client->set_write_timeout(clientTimeoutSeconds, 0);
    return client;
  }

  // The server's resident memory in KiB.
  long residentKib() const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    std::string line;
    while (std::getline(status, line)) {
      if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    }
    return -1;
  }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
  int output_ = -1;
};

struct Reply {
  int status = 0;  // 0: no answer
  std::string body;
  Json json;
};

Reply post(httplib::Client& client, const std::string& route, const std::string& body,
           const std::string& type = "application/json") {
  Reply reply;
  const auto result = client.Post(route.c_str(), body, type.c_str());
  if (!result) return reply;
  reply.status = result->status;
  reply.body = result->body;
  reply.json = Json::parse(reply.body, nullptr, false);
  return reply;
}

Reply get(httplib::Client& client, const std::string& route, const httplib::Headers& headers = {}) {
  Reply reply;
  const auto result = client.Get(route.c_str(), headers);
  if (!result) return reply;
  reply.status = result->status;
  reply.body = result->body;
  reply.json = Json::parse(reply.body, nullptr, false);
  return reply;
}

// A bundled example: its answer file, and the same design as an API body.
struct Example {
  const char* file;  // under examples/
  const char* coefficients;
  std::int32_t numtaps;
  filterdesign::FilterType type;
  std::vector<double> edges;
  std::vector<double> desired;
  std::vector<double> weights;
};

const std::vector<Example>& examples() {
  using T = filterdesign::FilterType;
  static const std::vector<Example> table = {
      {"lowpass.txt", "lowpass.cof", 32, T::Multiband, {0, 1000, 1500, 4000}, {1, 0}, {1, 10}},
      {"bandpass.txt", "bandpass.cof", 41, T::Multiband, {0, 800, 1200, 2000, 2400, 4000}, {0, 1, 0}, {10, 1, 10}},
      {"differentiator.txt", "differentiator.cof", 32, T::Differentiator, {0, 4000}, {0.00025}, {1}},
      {"hilbert.txt", "hilbert.cof", 31, T::Hilbert, {200, 3800}, {1}, {1}},
      {"bandstop.txt", "bandstop.cof", 33, T::Multiband, {0, 1000, 1400, 2200, 2600, 4000}, {1, 0, 1}, {1, 10, 1}},
  };
  return table;
}

const char* typeName(filterdesign::FilterType type) {
  return type == filterdesign::FilterType::Differentiator ? "differentiator"
         : type == filterdesign::FilterType::Hilbert      ? "hilbert"
                                                          : "bandpass";
}

Json designBody(const Example& example) {
  return {{"numtaps", example.numtaps},
          {"bands", example.edges},
          {"desired", example.desired},
          {"weight", example.weights},
          {"type", typeName(example.type)},
          {"fs", 8000},
          {"exact", true}};
}

filterdesign::DesignResult libraryDesign(const Example& example) {
  filterdesign::DesignRequest request;
  request.filterLength = example.numtaps;
  request.type = example.type;
  request.bandCount = static_cast<std::int32_t>(example.desired.size());
  for (std::size_t j = 0; j < example.edges.size(); ++j) request.edges[j] = example.edges[j];
  for (std::size_t b = 0; b < example.desired.size(); ++b) {
    request.desired[b] = example.desired[b];
    request.weights[b] = example.weights[b];
  }
  request.samplingFrequency = 8000;
  return filterdesign::designFilter(request);
}

// The design of every example equals the library's bit for bit, and its
// taps written as the coefficient file writes them are that file's records;
// its export is the file firexport writes from the coefficient file.
TEST(WebApi, ExamplesEqualTheProgramsAndTheLibrary) {
  WebServer server;
  auto client = server.client();
  ScratchDir scratch;
  for (const Example& example : examples()) {
    SCOPED_TRACE(example.file);
    const std::string answers = readFile(std::string(TEST_SOURCE_DIR) + "/../examples/" + example.file);
    ASSERT_EQ(runProgram("firdesign", scratch.path(), answers).exitCode, 0);
    const Reply reply = post(*client, "/api/design", designBody(example).dump());
    ASSERT_EQ(reply.status, 200) << reply.body;
    const std::vector<double> taps = reply.json["taps"].get<std::vector<double>>();

    const auto library = std::make_unique<filterdesign::DesignResult>(libraryDesign(example));
    ASSERT_EQ(taps.size(), static_cast<std::size_t>(library->tapCount));
    for (std::size_t k = 0; k < taps.size(); ++k) EXPECT_EQ(taps[k], static_cast<double>(library->taps[k])) << k;
    for (std::size_t b = 0; b < example.desired.size(); ++b) {
      EXPECT_EQ(reply.json["band_deviations"][b].get<double>(), static_cast<double>(library->bandDeviation[b]));
    }
    EXPECT_EQ(reply.json["outcome"], "converged");
    EXPECT_EQ(reply.json["response"]["frequencies"].back().get<double>(), 4000.0);

    // The extended path's design is the library's, bit for bit, with its
    // certificate.
    Json extendedBody = designBody(example);
    extendedBody["exact"] = false;
    const Reply extended = post(*client, "/api/design", extendedBody.dump());
    ASSERT_EQ(extended.status, 200) << extended.body;
    filterdesign::FilterSpec filterSpec;
    filterSpec.numtaps = example.numtaps;
    filterSpec.type = example.type;
    filterSpec.fs = 8000;
    for (std::size_t b = 0; b < example.desired.size(); ++b) {
      filterSpec.bands.push_back(filterdesign::Band::constant(example.edges[2 * b], example.edges[2 * b + 1],
                                                              example.desired[b], example.weights[b]));
    }
    const filterdesign::Design libraryExtended = filterdesign::designExtended(filterSpec);
    EXPECT_EQ(extended.json["taps"].get<std::vector<double>>(), libraryExtended.taps);
    EXPECT_EQ(extended.json["outcome"], filterdesign::to_string(libraryExtended.status));
    EXPECT_EQ(extended.json["certificate"]["gap"].get<double>(), libraryExtended.certificate.gap);
    EXPECT_EQ(extended.json["measured_band_deviations"].get<std::vector<double>>(), libraryExtended.bandDeviations);

    const std::vector<std::string> records = fileRecords(scratch.file(example.coefficients));
    ASSERT_EQ(records.size(), taps.size() + 1);
    for (std::size_t k = 0; k < taps.size(); ++k) {
      std::string record(1, ' ');
      appendExponent(record, static_cast<float>(taps[k]), 22, 8);
      EXPECT_EQ(record, records[k + 1]) << k;
    }

    // The export of each format is firexport's, from a coefficient file
    // named as the API names its source.
    writeFile(scratch.file("firdesign-web"), readFile(scratch.file(example.coefficients)));
    for (const char* format : {"c", "csv", "json", "text"}) {
      const Json body = {{"taps", taps}, {"format", format}, {"exact", true}};
      const Reply exported = post(*client, "/api/export", body.dump());
      ASSERT_EQ(exported.status, 200) << exported.body;
      const ProgramRun firexport = runProgram("firexport", scratch.path(), "", {"firdesign-web", "--format", format});
      EXPECT_EQ(exported.body, firexport.out) << format;
    }
  }

  // The pulse generators' example answers (FS 2400, M 4, L 3, ALPHA 0.35).
  for (const char* kind : {"srrc", "rc"}) {
    SCOPED_TRACE(kind);
    const Json body = {{"kind", kind}, {"fs", 2400}, {"m", 4}, {"l", 3}, {"alpha", 0.35}};
    const Reply reply = post(*client, "/api/pulse", body.dump());
    ASSERT_EQ(reply.status, 200) << reply.body;
    filterdesign::PulseRequest request{2400, 4, 3, 0.35};
    const auto library = std::make_unique<filterdesign::PulseTaps>(
        std::string(kind) == "srrc" ? filterdesign::squareRootRaisedCosineTaps(request)
                                    : filterdesign::raisedCosineTaps(request));
    const std::vector<double> taps = reply.json["taps"].get<std::vector<double>>();
    ASSERT_EQ(taps.size(), static_cast<std::size_t>(library->tapCount));
    for (std::size_t k = 0; k < taps.size(); ++k) EXPECT_EQ(taps[k], library->g[k]) << k;
    EXPECT_EQ(reply.json["subfilters"].size(), 4u);
    EXPECT_EQ(reply.json["subfilters"][0].size(), 6u);
    const std::string program = std::string(kind) + "pulse";
    const std::string answers = readFile(std::string(TEST_SOURCE_DIR) + "/../examples/" +
                                         (std::string(kind) == "srrc" ? "srrcpulse.txt" : "rcpulse.txt"));
    ASSERT_EQ(runProgram(program, scratch.path(), answers).exitCode, 0);
    // Each record of the list file shows the tap as the program writes it:
    // list-directed, 64-bit for srrc and 32-bit for rc.
    const std::vector<std::string> records = fileRecords(scratch.file(std::string(kind) + ".lst"));
    ASSERT_EQ(records.size(), taps.size());
    for (std::size_t k = 0; k < taps.size(); ++k) {
      const std::string shown =
          std::string(kind) == "srrc" ? renderListDirected(taps[k]) : renderListDirected(static_cast<float>(taps[k]));
      EXPECT_EQ(records[k].substr(records[k].size() - shown.size()), shown) << k;
    }
  }
  EXPECT_EQ(server.stop(), 0);
}

// The shortest length is the library's search's, on either path, with the
// design it found; a requirement no length meets says how close it came.
TEST(WebApi, MinimumLengthIsTheLibrarys) {
  WebServer server;
  auto client = server.client();
  filterdesign::LengthRequirement requirement;
  requirement.bands = {filterdesign::Band::constant(0, 1000, 1), filterdesign::Band::constant(1500, 4000, 0)};
  requirement.maxDeviation = {0.01, 0.001};
  requirement.fs = 8000;
  for (const bool exact : {true, false}) {
    SCOPED_TRACE(exact ? "exact" : "extended");
    const Json body = {{"bands", {0, 1000, 1500, 4000}},
                       {"desired", {1, 0}},
                       {"max_deviation", {0.01, 0.001}},
                       {"fs", 8000},
                       {"exact", exact}};
    const Reply reply = post(*client, "/api/minimum-length", body.dump());
    ASSERT_EQ(reply.status, 200) << reply.body;
    filterdesign::LengthSearchOptions options;
    options.exact = exact;
    const filterdesign::MinimumLength found = filterdesign::minimumLength(requirement, options);
    ASSERT_EQ(found.status, filterdesign::LengthStatus::Found);
    EXPECT_EQ(reply.json["numtaps"].get<int>(), found.length);
    std::vector<double> taps = found.design.taps;
    if (exact) taps.assign(found.exact->taps, found.exact->taps + found.exact->tapCount);
    EXPECT_EQ(reply.json["taps"].get<std::vector<double>>(), taps);
    for (std::size_t b = 0; b < 2; ++b) {
      EXPECT_LE(reply.json["measured_band_deviations"][b].get<double>(), requirement.maxDeviation[b]);
    }
  }
  const Json narrow = {{"bands", {0, 1000, 1010, 4000}},
                       {"desired", {1, 0}},
                       {"max_deviation", {0.0001, 0.00001}},
                       {"fs", 8000},
                       {"exact", true}};
  const Reply refused = post(*client, "/api/minimum-length", narrow.dump());
  EXPECT_EQ(refused.status, 400);
  EXPECT_TRUE(refused.json["error"].is_string());
  EXPECT_EQ(server.stop(), 0);
}

// Each bad request gets its 4xx status and a message, and names its field
// where it has one.
TEST(WebApi, RefusalsAnswerWithAMessage) {
  WebServer server;
  auto client = server.client();
  const std::string lowpass = designBody(examples()[0]).dump();
  const auto with = [&](const char* field, const Json& value) {
    Json body = Json::parse(lowpass);
    body[field] = value;
    return body.dump();
  };
  struct Case {
    const char* what;
    std::string route;
    std::string body;
    int status;
    const char* field;  // nullptr: the answer's field is null
    const char* words;  // in the message
  };
  const std::vector<Case> cases = {
      {"malformed JSON", "/api/design", "{\"numtaps\": 32,", 400, nullptr, "not valid JSON"},
      {"NaN edges", "/api/design", R"({"numtaps": 32, "bands": [0, NaN, 1500, 4000], "desired": [1, 0]})", 400, nullptr,
       "not valid JSON"},
      {"an edge beyond any real", "/api/design", R"({"numtaps": 32, "bands": [0, 1e999, 1500, 4000]})", 400, nullptr,
       "overflow"},
      {"a body that is a list", "/api/design", "[1, 2]", 400, nullptr, "JSON object"},
      {"deep nesting", "/api/design", std::string(40, '[') + std::string(40, ']'), 400, nullptr, "nested"},
      {"a length of 10^9", "/api/design", with("numtaps", 1000000000), 400, "numtaps", "FILTER LENGTH TOO LARGE"},
      {"a length beyond 32 bits", "/api/design", with("numtaps", 1e12), 400, "numtaps", "out of range"},
      {"a fractional length", "/api/design", with("numtaps", 32.5), 400, "numtaps", "whole number"},
      {"an unknown field", "/api/design", with("bandz", 1), 400, "bandz", "unknown field"},
      {"an edge out of bounds", "/api/design", with("bands", {0, 1000, 1500, 5000}), 400, "bands", "OUT OF BOUNDS"},
      {"an odd edge count", "/api/design", with("bands", {0, 1000, 1500}), 400, "bands", "even number"},
      {"a desired value too few", "/api/design", with("desired", {1}), 400, "desired", "one value"},
      {"text for a weight", "/api/design", with("weight", {"1", 10}), 400, "weight", "must be a number"},
      {"an unknown type", "/api/design", with("type", "lowpass"), 400, "type", "bandpass"},
      {"fs of 0", "/api/design", with("fs", 0), 400, "fs", "greater than 0"},
      {"eleven bands", "/api/design",
       Json({{"numtaps", 32},
             {"bands", std::vector<double>(22, 0.0)},
             {"desired", std::vector<double>(11, 0.0)},
             {"exact", true}})
           .dump(),
       400, "bands", "NUMBER OF BANDS MUST NOT EXCEED 10"},
      {"a grid beyond the extended path's", "/api/design",
       R"({"numtaps": 301, "bands": [0, 0.1, 0.2, 0.5], "desired": [1, 0], "grid_density": 2000000000})", 400,
       "grid_density", "grid points"},
      {"overlapping bands on the extended path", "/api/design",
       R"({"numtaps": 31, "bands": [0, 0.2, 0.15, 0.5], "desired": [1, 0]})", 400, "bands", "overlap"},
      {"a length search without limits", "/api/minimum-length", R"({"bands": [0, 0.1, 0.2, 0.5], "desired": [1, 0]})",
       400, "max_deviation", "max_deviation or ripple_db"},
      {"a limit of 0", "/api/minimum-length",
       R"({"bands": [0, 0.1, 0.2, 0.5], "desired": [1, 0], "max_deviation": [0.01, 0]})", 400, "max_deviation",
       "greater than 0"},
      {"a limit rounding decides", "/api/minimum-length",
       R"({"bands": [0, 0.1, 0.2, 0.5], "desired": [1, 0], "max_deviation": [1e-20, 0.001]})", 400, "max_deviation",
       "rounding"},
      {"a desired pair on the exact path", "/api/design", with("desired", Json::parse("[[1, 1.1], 0]")), 400, "desired",
       "pair"},
      {"a pulse M above 512", "/api/pulse", R"({"kind": "srrc", "fs": 2400, "m": 600, "l": 0, "alpha": 0.35})", 400,
       "m", "512"},
      {"an unknown pulse kind", "/api/pulse", R"({"kind": "gauss", "fs": 2400, "m": 4, "l": 3, "alpha": 0.35})", 400,
       "kind", "srrc"},
      {"an export name no C name can be", "/api/export", R"({"taps": [1, 2], "format": "c", "name": "int"})", 400,
       "name", "bad name"},
      {"coe without bits", "/api/export", R"({"taps": [1, 2], "format": "coe"})", 400, "fixed", "integers"},
      {"a source that is a path", "/api/export", R"({"taps": [1], "format": "c", "source": "../../etc/passwd"})", 400,
       "source", "plain name"},
      {"an export of no taps", "/api/export", R"({"taps": [], "format": "text"})", 400, "taps", "at least one"},
      {"a 100 KiB body", "/api/design", "{\"pad\": \"" + std::string(100 * 1024, 'x') + "\"}", 413, nullptr, "64 KiB"},
      {"a body of another type", "/api/design", lowpass, 415, nullptr, "application/json"},
      {"a route that does not exist", "/api/remez", lowpass, 404, nullptr, "no such"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Reply reply = post(*client, c.route, c.body, c.status == 415 ? "text/plain" : "application/json");
    EXPECT_EQ(reply.status, c.status) << reply.body;
    ASSERT_TRUE(reply.json.is_object()) << reply.body;
    ASSERT_TRUE(reply.json["error"].is_string());
    EXPECT_NE(reply.json["error"].get<std::string>().find(c.words), std::string::npos) << reply.body;
    if (c.field == nullptr) {
      EXPECT_TRUE(reply.json["field"].is_null()) << reply.body;
    } else {
      EXPECT_EQ(reply.json["field"], c.field) << reply.body;
    }
  }
  // A body without its length (chunked) is refused on its headers alone,
  // before any of it is read (its size could not be checked first). The
  // headers go by hand, so that no body is in flight when the answer comes.
  {
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(socket, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(server.port()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const std::string headers = "POST /api/design HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.port()) +
                                "\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n";
    ASSERT_EQ(write(socket, headers.data(), headers.size()), static_cast<ssize_t>(headers.size()));
    std::string answer;
    char buffer[4096];
    // Up to the end of the JSON body (the server may keep the connection).
    for (ssize_t n; answer.find('}') == std::string::npos && (n = read(socket, buffer, sizeof buffer)) > 0;) {
      answer.append(buffer, static_cast<std::size_t>(n));
    }
    close(socket);
    EXPECT_EQ(answer.rfind("HTTP/1.1 411", 0), 0u) << answer;
    EXPECT_NE(answer.find("Content-Length"), std::string::npos) << answer;
  }
  // The server answers as before.
  EXPECT_EQ(post(*client, "/api/design", lowpass).status, 200);
  EXPECT_EQ(server.stop(), 0);
}

// Only this server's own address is answered, and only its own page may
// call the API.
TEST(WebApi, OtherHostsAndOriginsAreRefused) {
  WebServer server;
  auto client = server.client();
  const std::string own = "127.0.0.1:" + std::to_string(server.port());
  const std::string port = std::to_string(server.port());
  struct Case {
    httplib::Headers headers;
    int status;
  };
  const std::vector<Case> cases = {
      {{{"Host", "attacker.example:" + port}}, 403},
      {{{"Host", "127.0.0.1:1"}}, 403},
      {{{"Host", "localhost:" + port}}, 200},
      {{{"Host", "[::1]:" + port}}, 200},
      {{{"Origin", "http://attacker.example"}}, 403},
      {{{"Origin", "http://" + own}}, 200},
      {{{"Sec-Fetch-Site", "cross-site"}, {"Sec-Fetch-Mode", "cors"}}, 403},
      {{{"Sec-Fetch-Site", "same-site"}, {"Sec-Fetch-Mode", "cors"}}, 403},
      {{{"Sec-Fetch-Site", "cross-site"}, {"Sec-Fetch-Mode", "navigate"}}, 403},  // the API, even by a link
      {{{"Sec-Fetch-Site", "same-origin"}, {"Sec-Fetch-Mode", "cors"}}, 200},
  };
  for (const Case& c : cases) {
    const Reply reply = get(*client, "/api/version", c.headers);
    EXPECT_EQ(reply.status, c.status) << c.headers.begin()->second;
    if (c.status == 403) {
      EXPECT_TRUE(reply.json["error"].is_string());
    }
  }
  // A link from elsewhere still opens the page; its answer carries the
  // policy that forbids inline scripts and eval, and no cross-origin grant.
  const auto page = client->Get("/", {{"Sec-Fetch-Site", "cross-site"}, {"Sec-Fetch-Mode", "navigate"}});
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  const std::string policy = page->get_header_value("Content-Security-Policy");
  EXPECT_NE(policy.find("script-src 'self'"), std::string::npos);
  EXPECT_EQ(policy.find("unsafe-inline"), std::string::npos);
  EXPECT_EQ(policy.find("unsafe-eval"), std::string::npos);
  EXPECT_FALSE(page->has_header("Access-Control-Allow-Origin"));
  // But another site's page may not load its parts.
  const auto embedded = client->Get("/app.js", {{"Sec-Fetch-Site", "cross-site"}, {"Sec-Fetch-Mode", "no-cors"}});
  ASSERT_TRUE(embedded);
  EXPECT_EQ(embedded->status, 403);
  EXPECT_NE(page->body.find("<script src=\"/app.js\""), std::string::npos);
  EXPECT_EQ(page->body.find("<script>"), std::string::npos);
  for (const char* asset : {"/app.js", "/plot.js", "/style.css"}) {
    const auto file = client->Get(asset);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->status, 200) << asset;
    EXPECT_EQ(file->body.find("http://"), std::string::npos) << asset << " loads from elsewhere";
    EXPECT_EQ(file->body.find("https://"), std::string::npos) << asset << " loads from elsewhere";
  }
  EXPECT_EQ(server.stop(), 0);
}

// A design that runs past the limit is answered 503 and abandoned, while
// the server answers other requests meanwhile.
TEST(WebApi, DesignPastItsTimeLimitAnswers503) {
  WebServer server({"--time-limit", "3", "--workers", "2"});
  // 20,000 taps on the extended path: minutes of work, far past the limit.
  const Json slow = {{"numtaps", 20000}, {"bands", {0, 0.01, 0.0105, 0.5}}, {"desired", {1, 0}}};
  const std::string shortDesign = designBody(examples()[0]).dump();
  std::atomic<bool> slowDone{false};
  Reply slowReply;
  std::thread slowClient([&] {
    auto client = server.client();
    slowReply = post(*client, "/api/design", slow.dump());
    slowDone = true;
  });
  auto client = server.client();
  // Short requests, round after round, until the long design is answered;
  // those answered while it ran are counted.
  int meanwhile = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(clientTimeoutSeconds);
  for (int round = 0; !slowDone && std::chrono::steady_clock::now() < deadline; ++round) {
    const Reply version = get(*client, "/api/version");
    ASSERT_EQ(version.status, 200);
    EXPECT_EQ(version.json["name"], "firdesign-web");
    const Reply pulse = post(*client, "/api/pulse", R"({"kind": "rc", "fs": 1, "m": 2, "l": 2, "alpha": 0.5})");
    ASSERT_EQ(pulse.status, 200);
    if (round % 5 == 0) {
      const Reply design = post(*client, "/api/design", shortDesign);
      ASSERT_EQ(design.status, 200) << design.body;
    }
    if (!slowDone) ++meanwhile;
  }
  slowClient.join();
  EXPECT_GT(meanwhile, 0);
  EXPECT_EQ(slowReply.status, 503) << slowReply.body;
  EXPECT_NE(slowReply.json["error"].get<std::string>().find("time limit"), std::string::npos);
  // The abandoned design's process is gone: the server has no child left.
  std::string children;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(server.pid()) + "/task")) {
    children += readFile(task.path().string() + "/children");
  }
  EXPECT_EQ(children, "");
  EXPECT_EQ(server.stop(), 0);
}

// Eight clients of 200 requests each, all at once: every answer right, the
// server answering afterwards, its memory not growing with the requests.
TEST(WebApi, EightClientsAtOnce) {
  WebServer server({"--workers", "4"});
  const Example& lowpass = examples()[0];
  const auto expected = std::make_unique<filterdesign::DesignResult>(libraryDesign(lowpass));
  const std::vector<double> expectedTaps(expected->taps, expected->taps + expected->tapCount);
  const std::string designBodyText = designBody(lowpass).dump();
  const Json exportBody = {{"taps", expectedTaps}, {"format", "text"}, {"exact", true}};
  const std::string exportText = post(*server.client(), "/api/export", exportBody.dump()).body;
  ASSERT_FALSE(exportText.empty());

  constexpr int clients = 8;
  constexpr int requests = 200;
  std::atomic<int> wrong{0}, unanswered{0}, done{0};
  std::atomic<long> warmMemory{0};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(300);
  std::vector<std::thread> threads;
  for (int t = 0; t < clients; ++t) {
    threads.emplace_back([&, t] {
      auto client = server.client();
      for (int i = 0; i < requests && std::chrono::steady_clock::now() < deadline; ++i) {
        Reply reply;
        bool right = false;
        switch ((i + t) % 4) {
          case 0:
            reply = post(*client, "/api/design", designBodyText);
            right = reply.status == 200 && reply.json["taps"].get<std::vector<double>>() == expectedTaps;
            break;
          case 1:
            reply = get(*client, "/api/version");
            right = reply.status == 200 && reply.json["name"] == "firdesign-web";
            break;
          case 2:
            reply = post(*client, "/api/export", exportBody.dump());
            right = reply.status == 200 && reply.body == exportText;
            break;
          default:
            reply = post(*client, "/api/design", R"({"numtaps": 2})");
            right = reply.status == 400 && reply.json["field"] == "bands";
        }
        if (reply.status == 0) ++unanswered;
        if (!right) ++wrong;
        if (++done == clients * requests / 4) warmMemory = server.residentKib();
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(done, clients * requests);
  EXPECT_EQ(unanswered, 0);
  EXPECT_EQ(wrong, 0);
  const Reply after = post(*server.client(), "/api/design", designBodyText);
  EXPECT_EQ(after.status, 200);
  // After the first quarter of the load, the server's memory is what its
  // threads and buffers need; the rest of the requests add nothing lasting.
  const long growth = server.residentKib() - warmMemory;
  EXPECT_LT(growth, 32 * 1024) << "resident memory grew by " << growth << " KiB";
  EXPECT_EQ(server.stop(), 0);
}

}  // namespace

namespace {

// The command line: the information requests, refused arguments, an
// address in use, and both signals ending the server cleanly.
TEST(WebServerProgram, CommandLine) {
  ScratchDir scratch;
  const ProgramRun help = runProgram("firdesign-web", scratch.path(), "", {"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("--listen ADDR:PORT"), std::string::npos);
  const ProgramRun version = runProgram("firdesign-web", scratch.path(), "", {"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_NE(version.out.find("firdesign-web"), std::string::npos);
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"--listen", "8765"},
                                             {"--listen", "example.com:8765"},
                                             {"--listen", "127.0.0.1:65536"},
                                             {"--listen"},
                                             {"--time-limit", "0"},
                                             {"--time-limit", "nan"},
                                             {"--workers", "0"},
                                             {"--workers", "65"},
                                             {"--bogus"},
                                             {"file.txt"},
                                             {"--help", "--listen", "127.0.0.1:0"}}) {
    const ProgramRun run = runProgram("firdesign-web", scratch.path(), "", args);
    EXPECT_EQ(run.exitCode, 2) << args[0];
    EXPECT_EQ(run.err.rfind("firdesign-web: ", 0), 0u) << run.err;
    EXPECT_EQ(run.out, "");
  }
  WebServer first;
  const ProgramRun taken =
      runProgram("firdesign-web", scratch.path(), "", {"--listen", "127.0.0.1:" + std::to_string(first.port())});
  EXPECT_EQ(taken.exitCode, 1);
  EXPECT_NE(taken.err.find("cannot listen"), std::string::npos);
  EXPECT_EQ(first.stop(SIGINT), 0);
  WebServer second;
  EXPECT_EQ(second.stop(SIGTERM), 0);
}

// Which addresses are loopback (no warning) and which Host headers name
// the server.
TEST(WebServerProgram, LoopbackAndHostNames) {
  using firdesign_web::isLoopback;
  for (const char* address : {"127.0.0.1", "127.255.0.9", "::1"}) EXPECT_TRUE(isLoopback(address)) << address;
  for (const char* address : {"0.0.0.0", "::", "10.1.2.3", "128.0.0.1", "::2", "localhost", ""}) {
    EXPECT_FALSE(isLoopback(address)) << address;
  }
  struct Case {
    const char* address;
    int port;
    const char* host;
    bool allowed;
  };
  const Case cases[] = {
      {"127.0.0.1", 8765, "127.0.0.1:8765", true},
      {"127.0.0.1", 8765, "LOCALHOST:8765", true},
      {"127.0.0.1", 8765, "[0:0::1]:8765", true},
      {"127.0.0.1", 8765, "127.0.0.1", false},
      {"127.0.0.1", 8765, "127.0.0.1:876", false},
      {"127.0.0.1", 8765, "evil.example:8765", false},
      {"127.0.0.1", 8765, "127.0.0.1.evil:8765", false},
      {"127.0.0.1", 80, "localhost", true},
      {"10.0.0.5", 8765, "10.0.0.5:8765", true},
      {"10.0.0.5", 8765, "localhost:8765", false},
      {"0.0.0.0", 8765, "192.168.1.9:8765", true},
      {"0.0.0.0", 8765, "my-machine:8765", false},
      {"::1", 8765, "[::1]:8765", true},
      {"::", 8765, "[fe80::1]:8765", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(firdesign_web::HostCheck(c.address, c.port).allowsHost(c.host), c.allowed) << c.address << " " << c.host;
  }
}

}  // namespace
