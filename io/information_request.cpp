/*
 * Recognises a lone --help or --version and answers it on descriptor 1, turning the write result
 * into an exit code. Call isInformationRequest first, since answerInformationRequest takes every
 * argument but --version as help.
 */
#include "io/information_request.h"

#include <unistd.h>

#include <cerrno>
#include <string>

#ifndef SUITE_VERSION
#define SUITE_VERSION "unknown"
#endif

namespace filterdesign::detail {

namespace {

bool writeAll(std::string_view text) {
  while (!text.empty()) {
    // One call may write only part of the text, so the rest goes round again; an interrupted call
    // is simply repeated.
    const ssize_t written = write(1, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

bool isInformationRequest(int argc, char** argv) {
  if (argc != 2 || argv[1] == nullptr) return false;
  const std::string_view argument(argv[1]);
  return argument == "--help" || argument == "--version";
}

int answerInformationRequest(std::string_view argument, std::string_view programName, std::string_view usage) {
  std::string text;
  if (argument == "--version") {
    text.append(programName).append(" (filterdesign) ").append(SUITE_VERSION).append("\n");
  } else {
    text.append(usage);
  }
  return writeAll(text) ? 0 : 1;
}

}  // namespace filterdesign::detail
