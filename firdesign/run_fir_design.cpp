#include "firdesign/run_fir_design.h"

#include <cmath>

#include "firdesign/compute_design.h"
#include "firdesign/design_listing.h"
#include "firdesign/dialogue.h"
#include "firdesign/fir_design.h"
#include "firdesign/frequency_response.h"
#include "firdesign/response_plot.h"
#include "firdesign/result_files.h"
#include "io/format.h"
#include "io/narrowing.h"
#include "parallel/thread_count.h"
#include "parallel/worker_pool.h"

namespace filterdesign::detail {

namespace {
// One design per run; owned here for the whole run and never freed.
FirDesign design;
}  // namespace

void runFirDesign() {
  design.pi = round64(4.0L * atanl(1.0L));
  design.problem.twoPi = round64(2.0L * design.pi);
  design.hooks = HookState{};
  design.request.filterType = 0;

  // Its threads start at the first sweep that needs them; the run ends
  // without stopping them.
  WorkerPool pool(availableThreadCount());

  readDesignSpec(design.request);
  computeDesign(design, pool);
  writeDesignListing(design);
  evaluateFrequencyResponse(design, pool);

  writeFormatted(consoleUnitNumber, "(/1X,'PLOTTING THE FREQUENCY RESPONSE')");
  plotResponse(design.responseFrequencies, design.responseValues, design.responsePointCount, listingUnit,
               design.request.plotScale);

  writeCoefficientFile(design);
  writeResponseFile(design);
}

}  // namespace filterdesign::detail
