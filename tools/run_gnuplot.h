#pragma once
// Running gnuplot without a shell: the script on its standard input, the
// title as the script's argument, the picture read from its standard output
// through a pipe, its messages from its standard error.
#include <functional>
#include <string>
#include <string_view>

namespace filterdesign::detail {

// Takes each piece of the picture as gnuplot writes it; false (with
// `error` set) ends gnuplot and the run.
using PictureSink = std::function<bool(std::string_view piece, std::string& error)>;

// Runs "gnuplot -d -c /dev/stdin TITLE" (found through PATH, no init files
// read, no display needed), handing its standard output to `sink`. Every
// descriptor the child gets is moved above 2 before it becomes its
// standard input, output or error, so a tool started with any of these
// closed still runs gnuplot right. gnuplot is ended after `timeoutSeconds`.
// `messages` receives what gnuplot wrote to its standard error (the first
// 64 KiB). True when gnuplot ran and ended with exit status 0; otherwise
// `error` is one line saying why (gnuplot's own first message when it gave
// one).
bool runGnuplot(std::string_view script, const std::string& title, int timeoutSeconds, const PictureSink& sink,
                std::string& messages, std::string& error);

// The line of gnuplot's messages that says what went wrong: the first that
// names a script line, else the first that is not blank; printable ASCII
// only. Empty when there is none.
std::string firstGnuplotMessage(std::string_view messages);

}  // namespace filterdesign::detail
