/*
 * Asks the questions on the console and stores the answers in DesignSpec, frequencies as fractions
 * of the sampling frequency. The plot scale, the filter numbers and the band edges are each asked
 * in a loop until they pass their check; the other answers are stored without a check here.
 * Earlier answers steer later ones: the sampling frequency scales the start, stop and edge
 * frequencies, the band count sets how many values are read, and the two Y/N answers decide
 * whether desired values and weights are asked for at all.
 */
#include "firdesign/dialogue.h"

#include <string>
#include <string_view>

#include "firdesign/fir_design.h"
#include "io/format.h"
#include "io/narrowing.h"
#include "io/read.h"
#include "io/units.h"

namespace filterdesign::detail {

namespace {

constexpr int console = consoleUnitNumber;

void readLine(char* target, int length) { readFormatted(console, "(A)", target, length); }

// Divides an entered frequency by the sampling frequency in extended
// precision and stores the quotient in the width of its variable.
float normalized(float hz, double samplingFrequency) {
  return round32(static_cast<long double>(hz) / static_cast<long double>(samplingFrequency));
}

void readFileNames(DesignSpec& request) {
  writeFormatted(console, "(' ENTER LISTING FILENAME: ',\\)");
  readLine(request.listingFileName, sizeof request.listingFileName);
  // The name is passed with the full size of its field, so it does not depend on a terminating
  // zero. The unit has to be open before the listing is written to it.
  openUnit(listingUnit, std::string_view(request.listingFileName, sizeof request.listingFileName), OpenStatus::New);

  // Only stored: the coefficient file is created after the design.
  writeFormatted(console, "(' ENTER COEFFICIENT STORAGE FILENAME: ',\\)");
  readLine(request.coefficientFileName, sizeof request.coefficientFileName);
}

void readPlotScale(DesignSpec& request) {
  for (;;) {
    writeFormatted(console, "(' LINEAR OR DB AMPLITUDE SCALE FOR PLOTS? (L OR D): ',\\)");
    readLine(&request.plotScale, 1);
    if (isLinearScale(request.plotScale) || isDbScale(request.plotScale)) return;
  }
}

void readFrequencies(DesignSpec& request) {
  writeFormatted(console, "(' ENTER SAMPLING FREQUENCY (HZ): ',\\)");
  readListDirected(console, {request.samplingFrequency});

  writeFormatted(console, "(A)", {" ENTER START AND STOP FREQUENCIES IN HZ FOR"});
  writeFormatted(console, "(A,\\)", {"   RESPONSE CALCULATION (FSTART,FSTOP): "});
  readListDirected(console, {request.FSTART, request.FSTOP});
  // Needs the sampling frequency read above. The field changes its unit in place: 1000 Hz at a
  // sampling frequency of 8000 Hz becomes 0.125.
  request.FSTART = normalized(request.FSTART, request.samplingFrequency);
  request.FSTOP = normalized(request.FSTOP, request.samplingFrequency);
}

void message(std::string_view text) { writeListDirected(console, {text}); }

// The first failed check of the four numbers, with its message; false when
// all four are acceptable.
bool refuseFilterNumbers(const DesignSpec& request) {
  // Only three of the numbers are checked; the grid density is settled by readFilterNumbers.
  const FilterNumbersObjection objection =
      filterNumbersObjection(request.filterLength, request.filterType, request.bandCount);
  if (objection == FilterNumbersObjection::None) return false;
  const std::string_view text = filterNumbersObjectionText(objection);
  switch (objection) {
    case FilterNumbersObjection::LengthAboveMaximum:
      // A beep, then the text without the error prefix.
      message("\a");
      message(text);
      break;
    case FilterNumbersObjection::LengthZero:
    case FilterNumbersObjection::LengthBelowThree: message(std::string(" ERROR -- ").append(text)); break;
    default:
      // The band and type messages are followed by a line with one blank.
      message(std::string(" ERROR -- ").append(text));
      message(" ");
      break;
  }
  return true;
}

void readFilterNumbers(DesignSpec& request) {
  writeFormatted(console,
                 "(/' FILTER TYPES AVAILABLE:'/'   1 MULTIPLE PASSBAND/STOPBAND FILTER'/"
                 "'   2 DIFFERENTIATOR'/'   3 HILBERT TRANSFORM'/)");
  // One objection brings the whole question back, so all four numbers are entered again. The band
  // count must have passed here before the later steps use it as an element count for their
  // arrays.
  do {
    writeFormatted(console, "(' ENTER: FILTER LENGTH, TYPE, NO. OF BANDS, GRID DENSITY:',\\)");
    readListDirected(console, {request.filterLength, request.filterType, request.bandCount, request.gridDensity});
  } while (refuseFilterNumbers(request));
  // A density of 0 or less is not refused but stands for the default.
  if (request.gridDensity <= 0) request.gridDensity = defaultGridDensity;
}

// Reads all edges and normalizes them in order; the first edge outside 0 to
// 0.5 is reported and all edges are asked for again.
void readBandEdges(DesignSpec& request) {
  const int edgeCount = 2 * request.bandCount;
  for (;;) {
    writeFormatted(console, "(' ENTER THE BAND EDGES (FREQUENCIES IN HERTZ)')");
    readListDirected(console, {ReadTarget::array(&request.EDGE[1], edgeCount)});
    int bad = 0;
    for (int j = 1; j <= edgeCount; ++j) {
      request.EDGE[j] = normalizedEdge(request.EDGE[j], request.samplingFrequency);
      // The upper limit is half the sampling frequency: at 8000 Hz an edge of 4000 Hz gives
      // exactly 0.5 and passes, while 4400 Hz gives 0.55 and is refused. Edges after the refused
      // one stay as entered until the set is read again.
      if (request.EDGE[j] < 0.0 || request.EDGE[j] > 0.5) {
        bad = j;
        break;
      }
    }
    if (bad == 0) break;
    // Shows the normalized edge, not the Hz entered, so the 4400 Hz above appears as 0.55000.
    writeFormatted(console, "(' EDGE(',I4,')=',F10.5,'  OUT OF BOUNDS')", {bad, request.EDGE[bad]});
  }
  // Reached only with every edge accepted and normalized, so the sum is a fraction of the sampling
  // frequency too.
  request.totalBandWidth = sumBandWidths(request.EDGE, request.bandCount);
}

void readBandValues(DesignSpec& request) {
  writeFormatted(console, "(' SPECIAL USER DEFINED AMPLITUDE RESPONSE(Y/N)? ',\\)");
  readLine(&request.userAmplitude, 1);
  writeFormatted(console, "(' SPECIAL USER DEFINED WEIGHTING FUNCTION(Y/N)? ',\\)");
  readLine(&request.userWeighting, 1);

  // On a yes desiredValues is left as it was; the listing tests the same answer and leaves out its
  // row.
  if (!isYes(request.userAmplitude)) {
    writeFormatted(console,
                   "(/' ENTER (SEPARATED BY COMMAS):'/"
                   "'   1. VALUE FOR EACH BAND FOR MULTIPLE PASS/STOP BAND FILTERS'/"
                   "'   2. SLOPES FOR DIFFERENTIATOR (GAIN = Ki*f -> SLOPE = Ki'/"
                   "'       WHERE Ki = SLOPE OF i th BAND, f IN HERTZ)'/"
                   "'   3. MAGNITUDE OF DESIRED VALUE FOR HILBERT TRANSFORM')");
    readListDirected(console, {ReadTarget::array(&request.desiredValues[1], request.bandCount)});
    // A Hilbert transformer holds its entered magnitudes negated.
    if (request.filterType == 3) {
      for (int b = 1; b <= request.bandCount; ++b) request.desiredValues[b] = -request.desiredValues[b];
    }
  }
  if (!isYes(request.userWeighting)) {
    writeFormatted(console,
                   "(' ENTER WEIGHT FOR EACH BAND. (FOR A DIFFERENTIATOR'/"
                   "'  THE WEIGHT FUNCTION GENERATED BY THE PROGRAM FOR THE i th'/"
                   "'  BAND IS WT(i)/f WHERE WT(i) IS THE ENTERED BAND WEIGHT AND'/"
                   "'  f IS IN HERTZ.)')");
    readListDirected(console, {ReadTarget::array(&request.WT[1], request.bandCount)});
  }
}

}  // namespace

// The order is binding: readBandEdges divides by the sampling frequency from readFrequencies, and
// both band steps rely on the count from readFilterNumbers.
void readDesignSpec(DesignSpec& request) {
  readFileNames(request);
  readPlotScale(request);
  readFrequencies(request);
  readFilterNumbers(request);
  readBandEdges(request);
  readBandValues(request);
}

}  // namespace filterdesign::detail
