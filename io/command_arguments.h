#pragma once
// The command-line arguments, kept for the opens whose file name is blank.
#include <string_view>

namespace filterdesign::detail {

void keepCommandArguments(int argc, char** argv);

// The next argument not yet used for a blank name (its first 80 characters,
// blanks around them removed), or an empty view when none is left. A blank
// argument is used up like any other and gives an empty view too, so that
// open falls back to the console prompt.
std::string_view takeArgumentForBlankName();

}  // namespace filterdesign::detail
