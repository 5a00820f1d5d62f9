#include "firdesign/design_listing.h"

#include <algorithm>

#include "io/checked_math.h"
#include "io/format.h"

namespace {

void writeHeader(const FirDesign& design) {
  const DesignSpec& spec = design.spec;
  writeFormatted(listingUnit,
                 "(70('*')//15X,'FINITE IMPULSE RESPONSE (FIR)'/13X,'LINEAR PHASE DIGITAL FILTER DESIGN'/"
                 "17X,'REMEZ EXCHANGE ALGORITHM'/)");
  switch (spec.filterType) {
    case 1: writeFormatted(listingUnit, "(22X,'BANDPASS FILTER'/)"); break;
    case 2: writeFormatted(listingUnit, "(22X,'DIFFERENTIATOR'/)"); break;
    case 3: writeFormatted(listingUnit, "(20X,'HILBERT TRANSFORMER'/)"); break;
    default: break;
  }
  writeFormatted(listingUnit, "(20X,'FILTER LENGTH = ',I3/)", {spec.filterLength});
  writeFormatted(listingUnit, "(15X,'SAMPLING FREQUENCY = ',F10.2)", {spec.samplingFrequency});
  writeFormatted(listingUnit, "(20X,'GRID DENSITY = ',I3/)", {spec.gridDensity});
}

// Each record states that tap k equals tap j, or its negative.
void writeImpulseResponse(const FirDesign& design) {
  const int n = design.problem.cosineCount;
  const bool antisymmetric = design.shape.antisymmetric == 1;
  writeFormatted(listingUnit, "(15X,'***** IMPULSE RESPONSE *****')");
  const char* layout = antisymmetric ? "(13X,'H(',I2,') = ',E15.8,' = -H(',I3,')')"
                                     : "(13X,'H(',I2,') = ',E15.8,' = H(',I3,')')";
  for (int j = 1; j <= n; ++j) {
    const int k = design.spec.filterLength + 1 - j;
    writeFormatted(listingUnit, layout, {j, design.H[j], k});
  }
  if (antisymmetric && design.shape.oddLength == 1) {
    writeFormatted(listingUnit, "(13X,'H(',I2,') =  0.0')", {n + 1});
  }
}

// One row of the band table: the values of bands b0..b1.
void writeBandRow(const char* layout, const float* values, int b0, int b1) {
  WriteStatement row(listingUnit, layout);
  for (int b = b0; b <= b1; ++b) row.add(values[b]);
  row.finish();
}

void writeBandGroup(const FirDesign& design, int b0, int b1) {
  const DesignSpec& spec = design.spec;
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
  {
    WriteStatement lower(listingUnit, "(2X,'LOWER BAND EDGE',5F14.7)");
    for (int b = b0; b <= b1; ++b) lower.add(spec.EDGE[2 * b - 1]);
    lower.finish();
  }
  {
    WriteStatement upper(listingUnit, "(2X,'UPPER BAND EDGE',5F14.7)");
    for (int b = b0; b <= b1; ++b) upper.add(spec.EDGE[2 * b]);
    upper.finish();
  }
  if (spec.userAmplitude != 'Y' && spec.userAmplitude != 'y') {
    writeBandRow(spec.filterType == 2 ? "(2X,'DESIRED SLOPE',2X,5F14.7)" : "(2X,'DESIRED VALUE',2X,5F14.7)",
                 spec.desiredValues, b0, b1);
  }
  if (spec.userWeighting == 'Y' || spec.userWeighting == 'y') return;

  writeBandRow("(2X,'WEIGHTING',6X,5F14.7)", spec.WT, b0, b1);
  float bandDeviation[maxBands + 1] = {};
  for (int b = b0; b <= b1; ++b) {
    bandDeviation[b] =
        static_cast<float>(static_cast<long double>(design.problem.deviation) / static_cast<long double>(spec.WT[b]));
  }
  writeBandRow("(2X,'DEVIATION',6X,5F14.7)", bandDeviation, b0, b1);
  if (spec.filterType != 1) return;
  // Ripple of a passband, attenuation of a stopband: the logarithm of the
  // sum is taken unguarded, so a sum of 0 or below is a math error report.
  for (int b = b0; b <= b1; ++b) {
    const long double sum = static_cast<long double>(bandDeviation[b]) + spec.desiredValues[b];
    bandDeviation[b] = static_cast<float>(20.0f * checkedLog10(sum));
  }
  writeBandRow("(2X,'DEVIATION IN DB',5F14.7)", bandDeviation, b0, b1);
}

void writeExtremalFrequencies(FirDesign& design) {
  GridProblem& problem = design.problem;
  const int n = problem.cosineCount + 1;
  // The indices increase and extremalIndices(j) >= j, so no entry is read
  // after it was overwritten.
  for (int j = 1; j <= n; ++j) {
    problem.grid[j] = static_cast<double>(static_cast<long double>(problem.grid[problem.extremalIndices[j]]) *
                                          design.spec.samplingFrequency);
  }
  WriteStatement frequencies(listingUnit, "(/2X,'EXTREMAL FREQUENCIES--MAXIMA OF THE ERROR CURVE'/(2X,5F15.7))");
  for (int j = 1; j <= n; ++j) frequencies.add(problem.grid[j]);
  frequencies.finish();
}

}  // namespace

void writeDesignListing(FirDesign& design) {
  DesignSpec& spec = design.spec;
  writeHeader(design);
  writeImpulseResponse(design);

  for (int j = 1; j <= 2 * spec.bandCount; ++j) {
    spec.EDGE[j] = static_cast<double>(static_cast<long double>(spec.EDGE[j]) * spec.samplingFrequency);
  }
  for (int b0 = 1; b0 <= spec.bandCount; b0 += 4) {
    writeBandGroup(design, b0, std::min(b0 + 3, spec.bandCount));
  }

  writeExtremalFrequencies(design);
  writeFormatted(listingUnit, "(/1X,70('*')/)");
}
