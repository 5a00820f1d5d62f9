#pragma once
// The gnuplot commands that draw a response. The script is built from the
// program's own words and numbers only: the title never enters it but is
// handed to gnuplot as the script's first argument (ARG1), which gnuplot
// keeps as a string value and never reads as commands, so no title can
// start a system() call, a backquote substitution or a macro.
#include <optional>
#include <string>
#include <vector>

#include "tools/listing_bands.h"
#include "tools/response_points.h"

namespace filterdesign::detail {

enum class PictureFormat { Png, Svg };

struct PlotRequest {
  PictureFormat format = PictureFormat::Png;
  int width = 800;  // pixels
  int height = 500;
  bool decibels = true;
  std::vector<ResponsePoint> points;
  // The design's listing: its band edges are drawn, its allowed regions
  // shaded, and the frequency axis runs from 0 to half the sampling
  // frequency (further when the points do).
  std::optional<ListedSpecification> requirements;
  // The passbands alone, on a scale their ripple fills (needs a
  // requirements with a passband).
  bool zoomPassband = false;
};

// The picture goes to gnuplot's standard output.
std::string gnuplotScript(const PlotRequest& request);

}  // namespace filterdesign::detail
