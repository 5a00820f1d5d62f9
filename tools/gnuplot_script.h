#pragma once
// The gnuplot commands that draw a response. The script is built from the
// program's own words and numbers only: the title never enters it but is
// handed to gnuplot as the script's first argument (ARG1), which gnuplot
// keeps as a string value and never reads as commands, so no title can
// start a system() call, a backquote substitution or a macro.
#include <string>
#include <vector>

#include "tools/response_points.h"

namespace filterdesign::detail {

enum class PictureFormat { Png, Svg };

struct PlotRequest {
  PictureFormat format = PictureFormat::Png;
  int width = 800;  // pixels
  int height = 500;
  bool decibels = true;
  std::vector<ResponsePoint> points;
};

// The picture goes to gnuplot's standard output.
std::string gnuplotScript(const PlotRequest& request);

}  // namespace filterdesign::detail
