#pragma once
// "--help" and "--version" given as a program's only argument. Any other
// argument, these two words included when more arguments follow, keeps its
// role as a file name for a blank answer; a file really named --help is
// given as ./--help.
#include <string_view>

namespace filterdesign::detail {

// Whether the arguments are exactly one information request.
bool isInformationRequest(int argc, char** argv);

// Writes `usage` for "--help", or the program's name and the suite's
// version for "--version", to standard output. Opens nothing and reads
// nothing. Returns the exit code: 0, or 1 when standard output fails.
int answerInformationRequest(std::string_view argument, std::string_view programName, std::string_view usage);

}  // namespace filterdesign::detail
