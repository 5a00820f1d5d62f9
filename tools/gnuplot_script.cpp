/*
 * Turns a PlotRequest into the text of a gnuplot script, in the order gnuplot needs it: terminal
 * and axes, then the data blocks $mask and $points, then the one plot command that uses them. When
 * the request holds a design, its bands supply the frequency range, the shaded regions and the
 * dashed edge lines; zooming keeps just what lies in the passbands. The value range is worked out
 * before the data are written, because regions without a lower bound are closed at its bottom.
 */
#include "tools/gnuplot_script.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "tools/float_text.h"
#include "tools/plot_mask.h"

namespace filterdesign::detail {

namespace {

constexpr const char* curveColor = "#1f4e9c";
constexpr const char* maskColor = "#2ca02c";
// Used both for the edge lines and for their sample in the key, which must look alike.
constexpr const char* edgeColor = "#7f7f7f";

std::string number(double value) { return shortestText(value); }

bool within(double frequency, const ListedBand& band) { return frequency >= band.lower && frequency <= band.upper; }

// Every band edge once, by rising frequency.
std::vector<double> bandEdges(const ListedSpecification& requirements) {
  std::vector<double> edges;
  for (const ListedBand& band : requirements.bands) {
    edges.push_back(band.lower);
    edges.push_back(band.upper);
  }
  std::sort(edges.begin(), edges.end());
  // unique() removes equal neighbours only, hence the sort above. Bands 0 to 1000 and 1000 to 2000
  // leave 0, 1000 and 2000, so a shared edge is drawn once.
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  return edges;
}

struct Range {
  double low = std::numeric_limits<double>::infinity();
  double high = -std::numeric_limits<double>::infinity();
  // Skips infinities and NaN: a region open below has a lower bound that is not finite, and it
  // must not stretch the axis. A range that took nothing keeps low above high, which is what
  // empty() tests.
  void take(double value) {
    if (!std::isfinite(value)) return;
    low = std::min(low, value);
    high = std::max(high, value);
  }
  bool empty() const { return !(low <= high); }
};

}  // namespace

std::string gnuplotScript(const PlotRequest& request) {
  const std::string size = std::to_string(request.width) + "," + std::to_string(request.height);
  std::string script;
  if (request.format == PictureFormat::Png) {
    // With noenhanced, gnuplot prints characters such as _ and ^ in the title as they are instead
    // of treating them as markup.
    script += "set terminal pngcairo size " + size + " noenhanced font \"sans,10\"\n";
  } else {
    script += "set terminal svg size " + size + " noenhanced font \"sans,10\" background \"white\"\n";
  }
  script +=
      "set title ARG1\n"
      "set xlabel \"Frequency (Hz)\"\n";
  script += request.decibels ? "set ylabel \"Response (dB)\"\n" : "set ylabel \"Gain\"\n";
  script += "set grid\n";

  const ListedSpecification* requirements = request.requirements ? &*request.requirements : nullptr;
  std::vector<BandMask> masks;
  std::vector<std::size_t> shown;  // the bands drawn when zoomed
  if (requirements != nullptr) {
    masks = bandMasks(*requirements, request.decibels);
    if (request.zoomPassband) {
      shown = passbands(*requirements);
      std::erase_if(masks, [&shown](const BandMask& mask) {
        return std::find(shown.begin(), shown.end(), mask.band) == shown.end();
      });
    }
  }
  // Reads requirements without a null test: shown has entries only when there is a design, and
  // with none the loop does not run.
  auto inShownBand = [&](double frequency) {
    for (const std::size_t b : shown) {
      if (within(frequency, requirements->bands[b])) return true;
    }
    return false;
  };
  const bool zoomed = requirements != nullptr && request.zoomPassband && !shown.empty();

  // The frequency axis, and the value axis where masks need one.
  Range values;
  for (const ResponsePoint& point : request.points) {
    if (!zoomed || inShownBand(point.frequency)) values.take(point.value);
  }
  Range maskValues;
  for (const BandMask& mask : masks) {
    for (const MaskPoint& point : mask.points) {
      maskValues.take(point.low);
      maskValues.take(point.high);
    }
  }
  double bottom = 0.0;  // where a region without a lower bound ends
  if (zoomed) {
    double low = requirements->bands[shown.front()].lower;
    double high = requirements->bands[shown.front()].upper;
    for (const std::size_t b : shown) {
      low = std::min(low, requirements->bands[b].lower);
      high = std::max(high, requirements->bands[b].upper);
    }
    Range y = values;
    y.take(maskValues.low);
    y.take(maskValues.high);
    if (y.empty()) y.take(0.0);
    // Leaves 15% of the span free above and below: values from 0.98 to 1.02 give a margin of 0.006
    // and an axis from 0.974 to 1.026. The second term keeps the range from being empty when the
    // values are all equal.
    const double margin = std::max((y.high - y.low) * 0.15, 1e-9 * std::max(1.0, std::fabs(y.high)));
    bottom = y.low - margin;
    script += "set xrange [" + number(low) + ":" + number(high) + "]\n";
    script += "set yrange [" + number(bottom) + ":" + number(y.high + margin) + "]\n";
  } else if (requirements != nullptr) {
    double low = 0.0;
    // The listing gives the sampling frequency to 0.01 Hz and the edges to
    // 1e-7 Hz: an upper edge that rounding cannot tell from half the
    // sampling frequency is the more exact value of it.
    double high = requirements->samplingFrequency / 2.0;
    for (const ListedBand& band : requirements->bands) {
      // A frequency rounded to 0.01 Hz is off by up to 0.005 Hz, and its half by up to 0.0025 Hz,
      // which is the tolerance here.
      if (std::fabs(band.upper - requirements->samplingFrequency / 2.0) <= 0.0025) high = band.upper;
    }
    // Looks at the first and last point only, and so relies on the points being in order of rising
    // frequency.
    if (!request.points.empty()) {
      low = std::min(low, request.points.front().frequency);
      high = std::max(high, request.points.back().frequency);
    }
    script += "set xrange [" + number(low) + ":" + number(high) + "]\n";
    bool open = false;
    for (const BandMask& mask : masks) {
      for (const MaskPoint& point : mask.points) open = open || !std::isfinite(point.low);
    }
    if (open) {
      // A region open below reaches the bottom of the picture: 10 dB under
      // the lowest value drawn.
      Range y = values;
      y.take(maskValues.low);
      // With a lowest value of -80 the axis starts at -90. Its upper end is left to gnuplot by the
      // * below.
      bottom = (y.empty() ? 0.0 : y.low) - 10.0;
      script += "set yrange [" + number(bottom) + ":*]\n";
    }
  } else {
    // Ends the frequency axis at the first and last point instead of extending it to the next tic
    // mark.
    script += "set autoscale xfix\n";
  }

  if (requirements != nullptr) {
    script += "set key below center horizontal maxcols 3 samplen 3 spacing 1\n";
    const std::vector<double> edges = bandEdges(*requirements);
    for (const double edge : edges) {
      if (zoomed && !inShownBand(edge)) continue;
      // The frequency is in axis units but the height is a fraction of the graph, so the line
      // spans the picture whatever the value range is.
      script += "set arrow from " + number(edge) + ", graph 0 to " + number(edge) +
                ", graph 1 nohead dashtype 2 linewidth 1 linecolor rgb \"" + edgeColor + "\"\n";
    }
  } else {
    script += "set key off\n";
  }

  if (!masks.empty()) {
    script += "$mask << EOD\n";
    for (std::size_t m = 0; m < masks.size(); ++m) {
      // Two blank lines start a new data set in gnuplot; without them the regions of neighbouring
      // bands would be filled as one shape.
      if (m > 0) script += "\n\n";
      for (const MaskPoint& point : masks[m].points) {
        script += number(point.frequency) + " " + number(std::isfinite(point.low) ? point.low : bottom) + " " +
                  number(point.high) + "\n";
      }
    }
    script += "EOD\n";
  }
  script += "$points << EOD\n";
  bool gap = false;
  std::size_t drawn = 0;
  for (const ResponsePoint& point : request.points) {
    if (zoomed && !inShownBand(point.frequency)) {
      // Points skipped before the first one drawn leave no gap, so the block does not begin with a
      // blank line; points skipped after the last band set the flag, but nothing more is written.
      gap = drawn > 0;
      continue;
    }
    // A blank line between passbands: no line across what lies between.
    if (gap) script += "\n";
    gap = false;
    script += number(point.frequency) + " " + number(point.value) + "\n";
    ++drawn;
  }
  script += "EOD\n";

  std::string plots;
  if (!masks.empty()) {
    // Listed first so that the curve is drawn over the shading. The text ends in a comma because
    // the curve's entry follows in either case.
    plots += std::string("$mask using 1:2:3 with filledcurves fillcolor rgb \"") + maskColor +
             "\" fillstyle transparent solid 0.2 noborder title \"allowed: desired +/- deviation\", ";
  }
  const std::string title = requirements != nullptr ? " title \"response\"" : "";
  // A single point has no line to draw.
  plots += drawn > 1
               ? std::string("$points using 1:2 with lines linewidth 1.5 linecolor rgb \"") + curveColor + "\"" + title
               : std::string("$points using 1:2 with points pointtype 7 linecolor rgb \"") + curveColor + "\"" + title;
  if (requirements != nullptr) {
    // Plotting NaN draws nothing but adds an entry to the key, which the arrows used for the edges
    // cannot do themselves.
    plots += std::string(", NaN with lines dashtype 2 linecolor rgb \"") + edgeColor + "\" title \"band edges\"";
  }
  script += "plot " + plots + "\n";
  return script;
}

}  // namespace filterdesign::detail
