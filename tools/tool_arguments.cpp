/*
 * Steps through argv with one cursor that starts past the program name, and reports misuse on
 * standard error without exiting. `done` has to come before each `take`: it consumes the "--" and
 * is the bounds check that `take` lacks. The cursor is shared with `matches`, which may advance it
 * over an option's value.
 */
#include "tools/tool_arguments.h"

#include <unistd.h>

#include <charconv>

namespace filterdesign::detail {

// Only the first "--" is swallowed; a later one comes back from `take` as an ordinary argument and
// can name FILE.
bool ToolArguments::done() {
  if (!optionsEnded_ && next_ < argc_ && std::string_view(argv_[next_]) == "--") {
    optionsEnded_ = true;
    ++next_;
  }
  return next_ >= argc_;
}

// For option "--size", the argument "--size=8" yields "8", "--size" takes the next argument even
// if that starts with a dash, and "--sizes" does not match. A missing value also returns true, so
// callers must test `missing` before using `value`.
bool ToolArguments::matches(std::string_view argument, std::string_view option, std::string& value, bool& missing) {
  missing = false;
  if (optionsEnded_ || argument.substr(0, option.size()) != option) return false;
  const std::string_view rest = argument.substr(option.size());
  if (rest.empty()) {
    if (next_ >= argc_) {
      missing = true;
      return true;
    }
    value = argv_[next_++];
    return true;
  }
  if (rest[0] != '=') return false;
  value = rest.substr(1);
  return true;
}

// A lone "-" is not an option and so is left to be FILE.
bool ToolArguments::isOption(std::string_view argument) const {
  return !optionsEnded_ && argument.size() > 1 && argument[0] == '-';
}

bool ToolArguments::refuseOption(std::string_view argument) const {
  if (argument == "--help" || argument == "--version") {
    complain(program_, std::string(argument) + " stands alone, without other arguments");
  } else {
    complain(program_, "unknown option " + std::string(argument) + " (see " + std::string(program_) + " --help)");
  }
  return false;
}

bool ToolArguments::takeFile(std::string_view argument, std::string& file) {
  if (fileTaken_) return complain(program_, "one FILE only (a second: " + std::string(argument) + ")"), false;
  file = argument;
  fileTaken_ = true;
  return true;
}

bool ToolArguments::requireFile() const {
  if (!fileTaken_) complain(program_, "no FILE given (see " + std::string(program_) + " --help)");
  return fileTaken_;
}

bool readWholeNumber(std::string_view text, long low, long high, long& value) {
  const char* end = text.data() + text.size();
  // from_chars accepts no leading blank or plus sign and reports overflow as an error. `value` may
  // be changed even when the result is false: "12x" stores 12 and then fails the end test.
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && stop == end && !text.empty() && value >= low && value <= high;
}

std::string_view baseName(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

void complain(std::string_view program, std::string_view text) {
  std::string line(program);
  line.append(": ").append(text).append("\n");
  // One write, so that the line stays whole beside other output.
  [[maybe_unused]] const ssize_t written = write(2, line.data(), line.size());
}

}  // namespace filterdesign::detail
