#include "tools/gnuplot_script.h"

#include "tools/float_text.h"

namespace filterdesign::detail {

std::string gnuplotScript(const PlotRequest& request) {
  const std::string size = std::to_string(request.width) + "," + std::to_string(request.height);
  std::string script;
  if (request.format == PictureFormat::Png) {
    script += "set terminal pngcairo size " + size + " noenhanced font \"sans,10\"\n";
  } else {
    script += "set terminal svg size " + size + " noenhanced font \"sans,10\" background \"white\"\n";
  }
  script +=
      "set title ARG1\n"
      "set xlabel \"Frequency (Hz)\"\n";
  script += request.decibels ? "set ylabel \"Response (dB)\"\n" : "set ylabel \"Gain\"\n";
  script +=
      "set grid\n"
      "set key off\n"
      "set autoscale xfix\n"
      "$points << EOD\n";
  for (const ResponsePoint& point : request.points) {
    script += shortestText(point.frequency) + " " + shortestText(point.value) + "\n";
  }
  script += "EOD\n";
  // A single point has no line to draw.
  script += request.points.size() > 1 ? "plot $points using 1:2 with lines linewidth 1.5 linecolor rgb \"#1f4e9c\"\n"
                                      : "plot $points using 1:2 with points pointtype 7 linecolor rgb \"#1f4e9c\"\n";
  return script;
}

}  // namespace filterdesign::detail
