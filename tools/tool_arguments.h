#pragma once
// Command-line reading shared by firexport and firplot: options with a
// value given as "--opt VALUE" or "--opt=VALUE", "--" before a file name
// that begins with a dash, the one FILE each reads, and one-line complaints
// that begin with the tool's name.
#include <exception>
#include <new>
#include <string>
#include <string_view>

namespace filterdesign::detail {

class ToolArguments {
 public:
  ToolArguments(std::string_view program, int argc, char** argv) : program_(program), argc_(argc), argv_(argv) {}

  // Whether every argument is taken; a "--" that ends the options is taken
  // here, so that one at the very end names no file.
  bool done();
  // The next argument (after `done` gave false).
  std::string_view take() { return argv_[next_++]; }
  bool optionsEnded() const { return optionsEnded_; }
  // Whether `argument` is an option rather than FILE: a dash and more,
  // before any "--".
  bool isOption(std::string_view argument) const;

  // Whether `argument` is `option`, taking its value from "=VALUE" or the
  // next argument; `missing` is set when the value is absent.
  bool matches(std::string_view argument, std::string_view option, std::string& value, bool& missing);

  // Complains about an option the tool does not take ("--help" and
  // "--version" are taken only on their own); always false.
  bool refuseOption(std::string_view argument) const;

  // Takes `argument` as FILE into `file`; false after a complaint when FILE
  // was given already.
  bool takeFile(std::string_view argument, std::string& file);
  // Whether FILE was given; false after a complaint when it was not.
  bool requireFile() const;

 private:
  std::string_view program_;
  int argc_;
  char** argv_;
  int next_ = 1;
  bool optionsEnded_ = false;
  bool fileTaken_ = false;
};

// The whole text of `name` as a decimal integer within [low, high].
bool readWholeNumber(std::string_view text, long low, long high, long& value);

// The last part of a path ("dir/lowpass.cof" gives "lowpass.cof").
std::string_view baseName(std::string_view path);

// "program: text" and a line end on standard error.
void complain(std::string_view program, std::string_view text);

// A tool's main work, `body()`, with its failures reported as one line: an
// allocation failure is "out of memory", any other exception its text; both
// exit 2.
template <class Body>
int reportingFailures(std::string_view program, Body body) {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    complain(program, "out of memory");
    return 2;
  } catch (const std::exception& failure) {
    complain(program, failure.what());
    return 2;
  }
}

}  // namespace filterdesign::detail
