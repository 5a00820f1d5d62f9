#pragma once
// Running gnuplot without a shell: the script on its standard input, the
// title as the script's argument, the picture on its standard output.
#include <string>
#include <string_view>

namespace filterdesign::detail {

// Runs "gnuplot -d -c /dev/stdin TITLE" (found through PATH, no init files
// read, no display needed) with its standard output on `pictureFd`. True
// when gnuplot ran and ended with exit status 0; otherwise `error` says why.
bool runGnuplot(std::string_view script, const std::string& title, int pictureFd, std::string& error);

}  // namespace filterdesign::detail
