#include "firdesign/response_plot.h"

#include <algorithm>
#include <cstring>

#include "io/format.h"
#include "io/narrowing.h"
#include "remez/design_spec.h"

namespace filterdesign::detail {

namespace {
constexpr int plotWidth = 60;
}

float plotResponse(const float* frequencies, const float* values, std::int32_t count, std::int32_t unit, char scale) {
  float plotMax = -1.0E20f;
  const bool dbScale = isDbScale(scale);
  writeFormatted(unit, dbScale ? "(/'    F    ',60X,'      DB')" : "(/'    F    ',60X,'     GAIN')");

  for (int I = 1; I <= count; ++I) {
    if (!(values[I] < plotMax)) plotMax = values[I];
  }
  float plotMin = -80.0f;
  if (isLinearScale(scale)) plotMin = 0.0f;

  char plotLine[plotWidth + 1];  // columns 1..60
  for (int I = 1; I <= count; I += 2) {
    const bool ruleRow = I == 1 || I == count || (I - 1) % 10 == 0;
    std::memset(plotLine + 1, ruleRow ? '-' : ' ', plotWidth);
    plotLine[1] = 'I';
    plotLine[plotWidth] = 'I';

    // A value below the frame is drawn at its edge, as an X.
    float plotted = values[I];
    char mark = '*';
    if (values[I] < plotMin) {
      plotted = plotMin;
      mark = 'X';
    }
    // Rounded to the nearest column, halves away from zero. Equal plotMax and
    // plotMin divide zero by zero: the arithmetic fault ends the run.
    const long double position =
        (static_cast<long double>(plotted) - plotMin) * 60.0f / (static_cast<long double>(plotMax) - plotMin);
    const int column = std::clamp(roundToInt32(position), 1, plotWidth);
    plotLine[column] = mark;

    WriteStatement line(unit, "(F7.2,1X,60A1,1X,F10.4)");
    line.add(frequencies[I]);
    for (int c = 1; c <= plotWidth; ++c) line.add(std::string_view(plotLine + c, 1));
    line.add(values[I]);
    line.finish();
  }
  return plotMax;
}

}  // namespace filterdesign::detail
