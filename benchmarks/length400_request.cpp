/*
 * Builds one fixed lowpass request directly in the design's fields, starting from a cleared object
 * so that nothing of an earlier design remains.
 */
#include "benchmarks/length400_request.h"

#include <cmath>

#include "io/narrowing.h"

using namespace filterdesign::detail;

void prepareLength400Design(FirDesign& design) {
  design = FirDesign{};
  design.pi = round64(4.0L * atanl(1.0L));
  // Doubling the rounded pi is exact in binary, so twoPi is precisely twice design.pi.
  design.problem.twoPi = round64(2.0L * design.pi);
  DesignSpec& request = design.request;
  request.plotScale = 'L';
  request.samplingFrequency = 8000.0;
  request.filterLength = 400;
  request.filterType = 1;
  request.bandCount = 2;
  request.gridDensity = 8;
  // Normalized and summed as the dialogue does it.
  const double edges[] = {0.0, 1000.0, 1100.0, 4000.0};
  for (int j = 1; j <= 4; ++j) request.EDGE[j] = normalizedEdge(edges[j - 1], request.samplingFrequency);
  // Reads the edges just stored, so it must follow the loop.
  request.totalBandWidth = sumBandWidths(request.EDGE, request.bandCount);
  request.userAmplitude = 'N';
  request.userWeighting = 'N';
  request.desiredValues[1] = 1.0f;
  request.desiredValues[2] = 0.0f;
  request.WT[1] = 1.0f;
  request.WT[2] = 10.0f;
}
