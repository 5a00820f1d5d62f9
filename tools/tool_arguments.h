#pragma once
// Command-line reading shared by firexport and firplot: options with a
// value given as "--opt VALUE" or "--opt=VALUE", "--" before a file name
// that begins with a dash, and one-line complaints.
#include <string>
#include <string_view>

class ToolArguments {
 public:
  ToolArguments(int argc, char** argv) : argc_(argc), argv_(argv) {}

  bool done() const { return next_ >= argc_; }
  // The next argument; sets `optionsEnded` after a "--".
  std::string_view take();
  bool optionsEnded() const { return optionsEnded_; }

  // Whether `argument` is `option`, taking its value from "=VALUE" or the
  // next argument; `missing` is set when the value is absent.
  bool matches(std::string_view argument, std::string_view option, std::string& value, bool& missing);

 private:
  int argc_;
  char** argv_;
  int next_ = 1;
  bool optionsEnded_ = false;
};

// The whole text of `name` as a decimal integer within [low, high].
bool readWholeNumber(std::string_view text, long low, long high, long& value);

// The last part of a path ("dir/lowpass.cof" gives "lowpass.cof").
std::string_view baseName(std::string_view path);

// "program: text" and a line end on standard error.
void complain(std::string_view program, std::string_view text);
