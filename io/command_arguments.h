#pragma once
// The command-line arguments, kept for the opens whose file name is blank.
#include <string_view>

void keepCommandArguments(int argc, char** argv);

// The next argument not yet used for a blank name (at most 80 characters,
// blanks around it removed; blank arguments are passed over), or an empty
// view when none is left.
std::string_view takeArgumentForBlankName();
