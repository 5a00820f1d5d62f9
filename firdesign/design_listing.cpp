/*
 * Writes the design section of the listing from a finished design, with the band table split into
 * groups of at most four bands. The steps share state that is converted along the way: the band
 * edges must be back in Hz before a group is written, and the grid is overwritten last, once no
 * other step here needs it. Table rows are built value by value on a WriteStatement and closed
 * with finish().
 */
#include "firdesign/design_listing.h"

#include <algorithm>

#include "io/checked_math.h"
#include "io/format.h"
#include "io/narrowing.h"

namespace filterdesign::detail {

namespace {

void writeHeader(const FirDesign& design) {
  const DesignSpec& request = design.request;
  writeFormatted(listingUnit,
                 "(70('*')//15X,'FINITE IMPULSE RESPONSE (FIR)'/13X,'LINEAR PHASE DIGITAL FILTER DESIGN'/"
                 "17X,'REMEZ EXCHANGE ALGORITHM'/)");
  switch (request.filterType) {
    case 1: writeFormatted(listingUnit, "(22X,'BANDPASS FILTER'/)"); break;
    case 2: writeFormatted(listingUnit, "(22X,'DIFFERENTIATOR'/)"); break;
    case 3: writeFormatted(listingUnit, "(20X,'HILBERT TRANSFORMER'/)"); break;
    default: break;
  }
  writeFormatted(listingUnit, "(20X,'FILTER LENGTH = ',I3/)", {request.filterLength});
  writeFormatted(listingUnit, "(15X,'SAMPLING FREQUENCY = ',F10.2)", {request.samplingFrequency});
  writeFormatted(listingUnit, "(20X,'GRID DENSITY = ',I3/)", {request.gridDensity});
}

// Each record states that tap k equals tap j, or its negative.
void writeImpulseResponse(const FirDesign& design) {
  const int n = design.problem.cosineCount;
  const bool antisymmetric = design.shape.antisymmetric == 1;
  writeFormatted(listingUnit, "(15X,'***** IMPULSE RESPONSE *****')");
  const char* layout =
      antisymmetric ? "(13X,'H(',I2,') = ',E15.8,' = -H(',I3,')')" : "(13X,'H(',I2,') = ',E15.8,' = H(',I3,')')";
  for (int j = 1; j <= n; ++j) {
    // Mirror tap: with a length of 21, tap 1 pairs with 21 and tap 2 with 20.
    const int k = design.request.filterLength + 1 - j;
    writeFormatted(listingUnit, layout, {j, design.H[j], k});
  }
  // In an antisymmetric filter of odd length the middle tap is its own negative, so it must be 0.
  // It lies just past the n taps listed above and gets its own line: for length 21, n is 10 and
  // the tap is 11.
  if (antisymmetric && design.shape.oddLength == 1) {
    writeFormatted(listingUnit, "(13X,'H(',I2,') =  0.0')", {n + 1});
  }
}

// One row of the band table: values[first], values[first + stride], ... for
// the bands b0..b1.
template <class Real>
void writeBandRow(const char* layout, const Real* values, int b0, int b1, int first = 0, int stride = 1) {
  WriteStatement row(listingUnit, layout);
  for (int b = b0; b <= b1; ++b) row.add(values[first + stride * b]);
  row.finish();
}

void writeBandGroup(const FirDesign& design, int b0, int b1) {
  const DesignSpec& request = design.request;
  {
    WriteStatement heading(listingUnit, "(/24X,4(4A1,I3,7X))");
    for (int b = b0; b <= b1; ++b) {
      heading.add("B");
      heading.add("A");
      heading.add("N");
      heading.add("D");
      heading.add(b);
    }
    heading.finish();
  }
  // EDGE holds the edges in pairs, band b's lower one at 2b - 1 and its upper one at 2b, so the
  // offsets -1 and 0 with stride 2 pick EDGE[5] and EDGE[6] for band 3.
  writeBandRow("(2X,'LOWER BAND EDGE',5F14.7)", request.EDGE, b0, b1, -1, 2);
  writeBandRow("(2X,'UPPER BAND EDGE',5F14.7)", request.EDGE, b0, b1, 0, 2);
  if (!isYes(request.userAmplitude)) {
    writeBandRow(request.filterType == 2 ? "(2X,'DESIRED SLOPE',2X,5F14.7)" : "(2X,'DESIRED VALUE',2X,5F14.7)",
                 request.desiredValues, b0, b1);
  }
  // With user weighting the dialogue reads no WT values, and the rows below all derive from WT, so
  // the group ends here.
  if (isYes(request.userWeighting)) return;

  writeBandRow("(2X,'WEIGHTING',6X,5F14.7)", request.WT, b0, b1);
  // Indexed by band number like WT, so entry 0 stays unused and only b0 to b1 are filled.
  float bandDeviation[maxBands + 1] = {};
  for (int b = b0; b <= b1; ++b) {
    bandDeviation[b] = bandDeviationOf(design.problem.deviation, request.WT[b]);
  }
  writeBandRow("(2X,'DEVIATION',6X,5F14.7)", bandDeviation, b0, b1);
  if (request.filterType != 1) return;
  // Ripple of a passband, attenuation of a stopband: the logarithm of the
  // sum is taken unguarded, so a sum of 0 or below is a math error report.
  for (int b = b0; b <= b1; ++b) {
    const long double sum = static_cast<long double>(bandDeviation[b]) + request.desiredValues[b];
    // The decibel value replaces the deviation, whose row is already written. A deviation of 0.01
    // gives -40 dB where the desired value is 0, and about 0.086 dB where it is 1.
    bandDeviation[b] = round32(20.0f * checkedLog10(sum));
  }
  writeBandRow("(2X,'DEVIATION IN DB',5F14.7)", bandDeviation, b0, b1);
}

void writeExtremalFrequencies(FirDesign& design) {
  GridProblem& problem = design.problem;
  const int n = problem.cosineCount + 1;
  // The indices increase and extremalIndices(j) >= j, so no entry is read
  // after it was overwritten.
  for (int j = 1; j <= n; ++j) {
    problem.grid[j] =
        round64(static_cast<long double>(problem.grid[problem.extremalIndices[j]]) * design.request.samplingFrequency);
  }
  // The last parenthesised group repeats when the values outrun the format, so the heading appears
  // once and the frequencies follow five to a line.
  WriteStatement frequencies(listingUnit, "(/2X,'EXTREMAL FREQUENCIES--MAXIMA OF THE ERROR CURVE'/(2X,5F15.7))");
  for (int j = 1; j <= n; ++j) frequencies.add(problem.grid[j]);
  frequencies.finish();
}

}  // namespace

void writeDesignListing(FirDesign& design) {
  DesignSpec& request = design.request;
  writeHeader(design);
  writeImpulseResponse(design);

  // Two edges per band. The products are stored back in EDGE, so this must run once per design and
  // before the groups below print the edges.
  for (int j = 1; j <= 2 * request.bandCount; ++j) {
    request.EDGE[j] = round64(static_cast<long double>(request.EDGE[j]) * request.samplingFrequency);
  }
  // The heading format has room for four bands, so 10 bands come out as 1-4, 5-8 and 9-10.
  for (int b0 = 1; b0 <= request.bandCount; b0 += 4) {
    writeBandGroup(design, b0, std::min(b0 + 3, request.bandCount));
  }

  writeExtremalFrequencies(design);
  writeFormatted(listingUnit, "(/1X,70('*')/)");
}

}  // namespace filterdesign::detail
