// designExtended: the request checked and converted, the working storage
// sized from it and allocated at once, the staged exchange, the taps and
// the dense evaluation that certifies them.
#include "library/extended_design.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "extended/coefficient_recovery.h"
#include "extended/dense_evaluation.h"
#include "extended/design_grid.h"
#include "extended/exchange.h"
#include "extended/staged_design.h"
#include "library/extended_request.h"
#include "parallel/design_pool.h"
#include "parallel/thread_count.h"
#include "parallel/worker_pool.h"
#include "remez/fault_flags.h"

namespace filterdesign {

namespace {

// Bounds that keep the working storage of any accepted request well below
// a gigabyte.
constexpr std::int64_t maxGridPoints = std::int64_t{1} << 23;
constexpr std::int64_t maxDensePoints = std::int64_t{1} << 25;
// Below this much work (grid points times reference points, plus dense
// points times terms) a design's sweeps stay on the calling thread.
constexpr std::int64_t serialSweepWork = std::int64_t{1} << 18;

// The working storage of one call, allocated once before it computes.
struct ExtendedWork {
  std::vector<detail::extended::BandResponse> bands;
  detail::extended::DesignGrid grid;
  detail::extended::ExchangeStorage exchange;
  detail::extended::RecoveryStorage recovery;
  detail::extended::DenseStorage dense;
  std::vector<long double> history;
  std::vector<long double> tableFrequency, tableDesired, tableWeight;
  std::vector<long double> bandDeviation;
  std::vector<detail::extended::GapPeak> peaks;
};

// The call's own WorkerPool and the shared DesignPool alike.
void runOnPool(void* owner, std::int32_t first, std::int32_t last, std::int64_t itemCost, detail::BlockBody body,
               void* context) {
  static_cast<detail::SweepPool*>(owner)->sweep(first, last, itemCost, body, context);
}

Design refuse(DesignStatus status, const std::string& message) {
  Design design;
  design.status = status;
  design.message = message;
  return design;
}

// Without allocating anything that may throw beyond the message itself.
Design refuseQuietly(DesignStatus status, const char* message) noexcept {
  Design design;
  design.status = status;
  try {
    design.message = message;
  } catch (...) {
  }
  return design;
}

// A design is exact when its taps' weighted error is at most this part of
// the largest weighted desired gain: a few units of the 64-bit taps'
// rounding.
constexpr long double exactFraction = 4.0L * DBL_EPSILON;

// The largest weighted desired gain of the bands (a slope band's weight / f
// times its gain slope x f: the slope times the weight).
long double weightedDesiredScale(const std::vector<detail::extended::BandResponse>& bands) {
  long double largest = 0.0L;
  for (const detail::extended::BandResponse& band : bands) {
    switch (band.form) {
      case detail::extended::BandForm::Line:
        largest = fmaxl(largest, band.weight * fmaxl(fabsl(band.desiredLower), fabsl(band.desiredUpper)));
        break;
      case detail::extended::BandForm::Slope: largest = fmaxl(largest, band.weight * fabsl(band.desiredLower)); break;
      case detail::extended::BandForm::Table:
        for (std::int32_t i = 0; i < band.tableCount; ++i) {
          largest = fmaxl(largest, band.tableWeight[i] * fabsl(band.tableDesired[i]));
        }
        break;
    }
  }
  return largest;
}

// The largest error no filter escapes at a shared edge of two bands that
// want different gains there: |D1 - D2| / (1 / W1 + 1 / W2), the error of
// the value between them that misses both by the same weighted amount.
// `edge` is the band below that edge (-1 when no edge has a jump).
long double jumpBound(const std::vector<detail::extended::BandResponse>& bands, std::int32_t& edge) {
  long double largest = 0.0L;
  edge = -1;
  for (std::size_t b = 0; b + 1 < bands.size(); ++b) {
    if (bands[b].upper != bands[b + 1].lower) continue;
    const detail::extended::BandValue below = detail::extended::bandValueAt(bands[b], bands[b].upper);
    const detail::extended::BandValue above = detail::extended::bandValueAt(bands[b + 1], bands[b + 1].lower);
    const long double bound =
        fabsl(below.desired - above.desired) / (1.0L / below.weight + 1.0L / above.weight) * (1.0L - 1.0E-15L);
    if (bound > largest) {
      largest = bound;
      edge = static_cast<std::int32_t>(b);
    }
  }
  return largest;
}

// The exchange again from its last reference, with the shared edge above
// band `edge` pinned midway (in weighted error) between the two bands'
// gains: the edge takes the place of the reference point nearest it.
// Keeps the first result when the pinned exchange cannot start.
void pinExchange(detail::extended::Problem& problem, std::int32_t edge, detail::extended::DesignGrid& grid,
                 detail::extended::ExchangeStorage& storage, const detail::extended::ExchangeSettings& settings,
                 const detail::extended::Sweeper& sweeper, detail::extended::ExchangeResult& result) {
  const detail::extended::BandResponse& below = problem.bands[edge];
  const detail::extended::BandResponse& above = problem.bands[edge + 1];
  const detail::extended::BandValue low = detail::extended::bandValueAt(below, below.upper);
  const detail::extended::BandValue high = detail::extended::bandValueAt(above, above.lower);
  const long double level = (low.desired - high.desired) / (1.0L / low.weight + 1.0L / high.weight);
  detail::extended::Reference& current = storage.current;
  detail::extended::Reference& saved = storage.saved;
  saved.count = current.count;
  for (std::int32_t k = 0; k < current.count; ++k) {
    saved.f[k] = current.f[k];
    saved.band[k] = current.band[k];
  }
  std::int32_t nearest = 0;
  for (std::int32_t k = 1; k < current.count; ++k) {
    if (fabsl(current.f[k] - below.upper) < fabsl(current.f[nearest] - below.upper)) nearest = k;
  }
  current.f[nearest] = below.upper;
  current.band[nearest] = edge;
  problem.pinnedFrequency = below.upper;
  problem.pinnedValue = low.desired - level / low.weight;
  detail::extended::evaluateReferencePoints(problem, current, &grid);
  detail::extended::ExchangeSettings pinned = settings;
  pinned.history = settings.history == nullptr ? nullptr : settings.history + result.iterations;
  pinned.iterationLimit = settings.iterationLimit - result.iterations;
  detail::extended::ExchangeResult again;
  if (pinned.iterationLimit > 0 && detail::extended::levelReference(current, sweeper)) {
    again = detail::extended::runExchange(problem, grid, storage, pinned, sweeper);
  }
  problem.pinnedFrequency = -1.0L;
  // Levelled above the jump's bound, the pinned filter is not the best: the
  // best one passes the edge elsewhere, and the first result stands.
  if (again.iterations == 0 || fabsl(current.deviation) > fabsl(level) * (1.0L + settings.tolerance)) {
    // The first reference stands, levelled again as it was.
    current.count = saved.count;
    for (std::int32_t k = 0; k < saved.count; ++k) {
      current.f[k] = saved.f[k];
      current.band[k] = saved.band[k];
    }
    detail::extended::evaluateReferencePoints(problem, current, &grid);
    detail::extended::levelReference(current, sweeper);
    return;
  }
  again.iterations += result.iterations;
  again.cosineCount = result.cosineCount;
  result = again;
}

std::string gapText(long double gap) {
  char text[40];
  std::snprintf(text, sizeof text, "%.3g", static_cast<double>(gap));
  return text;
}

Design designChecked(const FilterSpec& filterSpec, const DesignOptions& options) {
  std::string objection = requestObjection(filterSpec, options);
  if (!objection.empty()) return refuse(DesignStatus::InvalidRequest, objection);
  const detail::extended::Shape shape =
      detail::extended::shapeOf(filterSpec.numtaps, filterSpec.type != FilterType::Multiband);
  objection = forcedZeroObjection(filterSpec, shape);
  if (!objection.empty()) {
    const DesignStatus status =
        objection.find("threw") != std::string::npos ? DesignStatus::InvalidRequest : DesignStatus::ForcedZero;
    return refuse(status, objection);
  }

  auto work = std::make_unique<ExtendedWork>();
  const auto bandCount = static_cast<std::int32_t>(filterSpec.bands.size());
  work->bands.resize(static_cast<std::size_t>(bandCount));
  for (std::int32_t b = 0; b < bandCount; ++b) work->bands[static_cast<std::size_t>(b)] = bandResponseOf(filterSpec, b);
  for (std::int32_t b = 0; b < bandCount; ++b) {
    const detail::extended::BandResponse& band = work->bands[static_cast<std::size_t>(b)];
    // Edges divided by fs that no longer differ (an fs of 1e300) or a band
    // narrower than the arithmetic can sample.
    if (!(band.upper - band.lower > 1.0E-15L * band.upper && band.upper - band.lower > 1.0E-18L)) {
      const Band& given = filterSpec.bands[static_cast<std::size_t>(b)];
      return refuse(DesignStatus::InvalidRequest,
                    "band " + std::to_string(b + 1) + ": " + numberText(given.lower) + " to " +
                        numberText(given.upper) + " is too narrow for the arithmetic at fs " +
                        numberText(filterSpec.fs) +
                        " (its width is below 1e-15 of its upper edge or 1e-18 of fs); widen the band");
    }
  }
  detail::extended::Problem problem{shape, work->bands.data(), bandCount};

  // Sizes, from the request alone.
  const std::int32_t density = options.gridDensity;
  const std::int32_t n = shape.cosineCount;
  const std::int64_t gridPoints = detail::extended::gridPointCount(problem, density, n);
  if (gridPoints > maxGridPoints) {
    return refuse(DesignStatus::InvalidRequest, "gridDensity " + std::to_string(density) + " with numtaps " +
                                                    std::to_string(filterSpec.numtaps) + " needs " +
                                                    std::to_string(gridPoints) + " grid points; the most is " +
                                                    std::to_string(maxGridPoints));
  }
  const long double spacing = detail::extended::gridSpacingOf(problem, density, n);
  long double finest = HUGE_VALL;
  for (const detail::extended::BandResponse& band : work->bands) {
    const long double step =
        (band.upper - band.lower) / static_cast<long double>(detail::extended::bandPointCount(band, spacing) - 1);
    if (step < finest) finest = step;
  }
  const long double lowest = work->bands.front().lower, highest = work->bands.back().upper;
  const std::int64_t denseLength =
      detail::extended::compactDenseLength(detail::extended::denseLengthFor(finest, filterSpec.numtaps), finest,
                                           work->bands.data(), bandCount, filterSpec.numtaps);
  const std::int64_t densePoints = detail::extended::densePointCount(denseLength, lowest, highest);
  if (densePoints > maxDensePoints) {
    return refuse(DesignStatus::InvalidRequest,
                  "gridDensity " + std::to_string(density) + " with numtaps " + std::to_string(filterSpec.numtaps) +
                      " over bands this narrow needs " + std::to_string(densePoints) +
                      " points of dense evaluation; the most is " + std::to_string(maxDensePoints) +
                      ": lower the grid density or widen the bands");
  }
  std::int64_t tablePoints = 0;
  for (std::int32_t b = 0; b < bandCount; ++b) {
    const Band& band = filterSpec.bands[static_cast<std::size_t>(b)];
    if (band.desiredFunction || band.weightFunction) {
      tablePoints += bandTableCapacity(work->bands[static_cast<std::size_t>(b)], spacing, denseLength);
    }
  }

  // Everything the computation uses, at once.
  work->grid.allocate(gridPoints, bandCount, n);
  work->exchange.current.allocate(n + 1);
  work->exchange.next.allocate(n + 1);
  work->exchange.candidate.allocate(n + 1);
  work->exchange.saved.allocate(n + 1);
  work->exchange.extrema.allocate(gridPoints);
  work->exchange.selection.allocate(gridPoints + n + 1);
  work->recovery.allocate(n);
  work->dense.allocate(denseLength, lowest, highest, filterSpec.numtaps);
  work->history.resize(static_cast<std::size_t>(options.iterationLimit));
  work->tableFrequency.resize(static_cast<std::size_t>(tablePoints));
  work->tableDesired.resize(static_cast<std::size_t>(tablePoints));
  work->tableWeight.resize(static_cast<std::size_t>(tablePoints));
  work->bandDeviation.resize(static_cast<std::size_t>(bandCount));
  work->peaks.resize(static_cast<std::size_t>(bandCount));
  std::vector<double> taps(static_cast<std::size_t>(filterSpec.numtaps));

  // The caller's functions, on this thread, before the exchange.
  std::int64_t used = 0;
  for (std::int32_t b = 0; b < bandCount; ++b) {
    const Band& request = filterSpec.bands[static_cast<std::size_t>(b)];
    if (!request.desiredFunction && !request.weightFunction) continue;
    detail::extended::BandResponse& band = work->bands[static_cast<std::size_t>(b)];
    const auto offset = static_cast<std::size_t>(used);
    band.tableFrequency = &work->tableFrequency[offset];
    band.tableCount = bandTableFrequencies(band, spacing, denseLength, &work->tableFrequency[offset]);
    used += band.tableCount;
    objection = fillBandTable(filterSpec, b, band, &work->tableDesired[offset], &work->tableWeight[offset]);
    if (!objection.empty()) return refuse(DesignStatus::InvalidRequest, objection);
  }

  detail::extended::buildDesignGrid(problem, density, work->grid);
  const std::int32_t distinct = detail::extended::distinctGridPoints(work->grid);
  if (distinct < n + 1) {
    return refuse(DesignStatus::TooFewGridPoints,
                  "the bands give " + std::to_string(distinct) + " distinct grid points, fewer than the " +
                      std::to_string(n + 1) + " the reference needs; widen the bands or raise the grid density");
  }

  // Where the sweeps run. A design this small runs on the calling thread
  // alone: waking workers (or starting them) costs more than its sweeps,
  // and the bits are the same at any count.
  std::unique_ptr<detail::WorkerPool> ownPool;
  std::unique_ptr<DesignPool::Impl::Call> call;  // counted on the shared pool while it runs
  detail::extended::Sweeper sweeper;
  const std::int64_t sweepWork = gridPoints * (n + 1) + densePoints * (filterSpec.numtaps / 2 + 1);
  if (sweepWork < serialSweepWork) {
    // The calling thread's sweeper, as set.
  } else if (options.pool != nullptr) {
    call = std::make_unique<DesignPool::Impl::Call>(options.pool->impl());
    sweeper = detail::extended::Sweeper(runOnPool, static_cast<detail::SweepPool*>(options.pool->impl()));
  } else if (options.threads > 1) {
    const std::int32_t threads = options.threads < detail::maxPoolThreads ? options.threads : detail::maxPoolThreads;
    ownPool = std::make_unique<detail::WorkerPool>(threads);
    sweeper = detail::extended::Sweeper(runOnPool, static_cast<detail::SweepPool*>(ownPool.get()));
  }

  detail::extended::ExchangeSettings settings;
  settings.iterationLimit = options.iterationLimit;
  // The exchange stops well inside the tolerance: the certificate measures
  // the rounded taps on a denser grid.
  settings.tolerance = 0.1L * options.gapTolerance;
  settings.floorTolerance = 0.5L * options.gapTolerance;
  settings.history = work->history.data();
  detail::extended::ExchangeResult exchange =
      detail::extended::designStaged(problem, density, work->grid, work->exchange, settings, sweeper);
  // Touching bands whose desired gains jump at their shared edge hold every
  // filter's error at the jump's bound there. When the exchange levels
  // below it (or cannot level), the best error is that bound, and the best
  // filter passes between the two gains at the edge: the exchange runs
  // again with the edge pinned to that value, the rest of the reference
  // levelled around it.
  std::int32_t jumpEdge = -1;
  const long double jump = jumpBound(work->bands, jumpEdge);
  if (jumpEdge >= 0 && !exchange.floorLimited && exchange.iterations > 0 &&
      (exchange.end != detail::extended::ExchangeEnd::Levelled || fabsl(work->exchange.current.deviation) < jump)) {
    pinExchange(problem, jumpEdge, work->grid, work->exchange, settings, sweeper, exchange);
  }

  Design design;
  design.gridDensity = density;
  design.iterations = exchange.iterations;
  design.iterationDeviations.assign(work->history.begin(), work->history.begin() + exchange.iterations);
  if (exchange.iterations == 0) {
    return refuse(DesignStatus::BrokeDownInRounding,
                  "the first reference could not be levelled (its weighted error is not finite); check the bands' "
                  "desired values and weights");
  }
  const detail::extended::Reference& reference = work->exchange.current;
  // A design at the floor of the arithmetic is a shorter one, centred.
  detail::extended::Shape designed = shape;
  if (exchange.floorLimited) {
    const std::int32_t c = exchange.cosineCount;
    const std::int32_t length = shape.oddLength ? (shape.antisymmetric ? 2 * c + 1 : 2 * c - 1) : 2 * c;
    designed = detail::extended::shapeOf(length, shape.antisymmetric);
  }
  const std::size_t pad = static_cast<std::size_t>((filterSpec.numtaps - designed.numtaps) / 2);
  long double rounding = 0.0L;
  if (!detail::extended::recoverTaps(designed, reference, work->recovery, taps.data() + pad, rounding, sweeper)) {
    return refuse(DesignStatus::BrokeDownInRounding,
                  "the taps came out not finite: the polynomial is too large between the bands; narrow the "
                  "transition bands or shorten the filter");
  }
  const detail::extended::DenseResult dense = detail::extended::evaluateDensely(
      problem, taps.data(), reference, work->dense, work->bandDeviation.data(), work->peaks.data(), sweeper);

  design.taps = std::move(taps);
  design.deviation = static_cast<double>(fabsl(reference.deviation));
  // Rounded up: the bound holds for the 64-bit value (an error of 0 stays 0).
  design.certificate.upper = dense.upper == 0.0L ? 0.0 : std::nextafter(static_cast<double>(dense.upper), HUGE_VAL);
  if (static_cast<long double>(design.certificate.upper) < dense.upper) {
    design.certificate.upper = std::nextafter(design.certificate.upper, HUGE_VAL);
  }
  // A shorter design's reference bounds nothing for this length.
  // A shared edge where the two bands want different gains bounds every
  // filter too: its one value there misses one band or the other.
  const long double lower = fmaxl(exchange.floorLimited ? 0.0L : dense.lower, jump);
  design.certificate.lower = static_cast<double>(lower);
  // Taps whose error is at the rounding of the largest weighted desired
  // gain meet the bands exactly: no filter does better, and the gap is 0
  // (however small the lower bound, 0 included).
  const bool exact = dense.upper <= exactFraction * weightedDesiredScale(work->bands);
  const long double gap = exact ? 0.0L : (lower > 0.0L ? dense.upper / lower - 1.0L : HUGE_VALL);
  design.certificate.gap = static_cast<double>(gap);

  for (std::int32_t b = 0; b < bandCount; ++b) {
    const double deviation = static_cast<double>(work->bandDeviation[static_cast<std::size_t>(b)]);
    design.bandDeviations.push_back(deviation);
    double db = 0.0;
    if (filterSpec.type == FilterType::Multiband) {
      const detail::extended::BandResponse& band = work->bands[static_cast<std::size_t>(b)];
      long double largest = fmaxl(fabsl(band.desiredLower), fabsl(band.desiredUpper));
      if (band.form == detail::extended::BandForm::Table) {
        largest = 0.0L;
        for (std::int32_t i = 0; i < band.tableCount; ++i) largest = fmaxl(largest, fabsl(band.tableDesired[i]));
      }
      db = static_cast<double>(20.0L * log10l(deviation + largest));
    }
    design.bandDeviationsDb.push_back(db);
  }
  for (std::int32_t p = 0; p < dense.peakCount; ++p) {
    const detail::extended::GapPeak& peak = work->peaks[static_cast<std::size_t>(p)];
    TransitionPeak record;
    record.gap = peak.gap;
    record.lowerEdge = filterSpec.bands[static_cast<std::size_t>(peak.gap)].upper;
    record.upperEdge = filterSpec.bands[static_cast<std::size_t>(peak.gap + 1)].lower;
    record.frequency = static_cast<double>(peak.frequency * filterSpec.fs);
    record.gain = static_cast<double>(peak.gain);
    record.overshoot = peak.overshoot;
    design.transitionPeaks.push_back(record);
  }
  for (std::int32_t k = 0; k < reference.count; ++k) {
    design.extremalFrequencies.push_back(static_cast<double>(reference.f[static_cast<std::size_t>(k)] * filterSpec.fs));
  }

  if (gap < options.gapTolerance) {
    design.status = DesignStatus::Converged;
    return design;
  }
  if (exchange.floorLimited) {
    design.status = DesignStatus::GapAboveTolerance;
    design.message = "the best weighted error of " + std::to_string(filterSpec.numtaps) +
                     " taps lies below what 64-bit taps resolve: " + std::to_string(designed.numtaps) +
                     " taps already reach " + gapText(fabsl(reference.deviation)) +
                     ", near the rounding of the taps; those taps, centred, are returned (no lower bound for " +
                     std::to_string(filterSpec.numtaps) + " taps can be shown in this arithmetic); a length of " +
                     std::to_string(designed.numtaps) + " gives the same response";
    return design;
  }
  // A best filter that is huge between its bands: its 64-bit taps cannot
  // hold its response in them.
  long double largestPeak = 0.0L;
  std::int32_t peakGap = -1;
  for (std::int32_t p = 0; p < dense.peakCount; ++p) {
    if (work->peaks[static_cast<std::size_t>(p)].gain > largestPeak) {
      largestPeak = work->peaks[static_cast<std::size_t>(p)].gain;
      peakGap = work->peaks[static_cast<std::size_t>(p)].gap;
    }
  }
  long double largestTap = 0.0L, largestDesired = 1.0L;
  for (const double tap : design.taps) {
    const long double size = fabsl(static_cast<long double>(tap));
    if (size > largestTap) largestTap = size;  // as fmaxl: a NaN is passed over
  }
  for (const detail::extended::BandResponse& band : work->bands) {
    largestDesired = fmaxl(largestDesired, fmaxl(fabsl(band.desiredLower), fabsl(band.desiredUpper)));
  }
  const bool hugeBetween = peakGap >= 0 && largestPeak > 1.0E6L * largestDesired;
  if (gap > 1.0L && (hugeBetween || largestTap > 1.0E4L * largestDesired)) {
    design.status = DesignStatus::GapAboveTolerance;
    const std::string where = hugeBetween ? "rises to " + gapText(largestPeak) + " between bands " +
                                                std::to_string(peakGap + 1) + " and " + std::to_string(peakGap + 2)
                                          : "is so large outside its bands that its taps reach " + gapText(largestTap);
    design.message = "the best filter of this length " + where +
                     ", and its 64-bit taps cannot hold the response in the bands to its level " +
                     gapText(fabsl(reference.deviation)) + " (certificate gap " + gapText(gap) +
                     "); narrow the transition bands, give the response between the bands a band of its own, or "
                     "shorten the filter";
    return design;
  }
  // The taps' own rounding (and this evaluation's) account for the gap:
  // the exchange has levelled, and no 64-bit taps show a smaller gap.
  const long double roundingMove = rounding * dense.largestWeight + dense.evaluationMargin;
  const bool settled =
      exchange.end == detail::extended::ExchangeEnd::Levelled || exchange.end == detail::extended::ExchangeEnd::Stalled;
  if (settled && dense.upper - lower <= 2.0L * roundingMove) {
    design.status = DesignStatus::GapAboveTolerance;
    design.message = "the exchange levelled its reference at " + gapText(fabsl(reference.deviation)) +
                     ", and the rounding of the taps to 64 bits alone moves the weighted error by up to " +
                     gapText(roundingMove) + ": the certificate gap " + gapText(gap) +
                     " is as small as 64-bit taps of this design can show";
    return design;
  }
  const std::string gapWords =
      "the certificate gap is " + gapText(gap) + ", above the tolerance " + gapText(options.gapTolerance);
  if (exchange.end == detail::extended::ExchangeEnd::IterationLimit) {
    design.status = DesignStatus::IterationLimit;
    design.message = "the exchange reached its limit of " + std::to_string(options.iterationLimit) + " iterations; " +
                     gapWords + "; raise iterationLimit";
    return design;
  }
  design.status = DesignStatus::GapAboveTolerance;
  switch (exchange.end) {
    case detail::extended::ExchangeEnd::TooFewExtrema:
      design.message = "the error alternated at fewer points than the reference needs; " + gapWords;
      if (jumpEdge >= 0) {
        design.message += "; bands " + std::to_string(jumpEdge + 1) + " and " + std::to_string(jumpEdge + 2) +
                          " share an edge and want different gains there, which holds every filter's error at " +
                          gapText(jump) + " or more";
      }
      break;
    case detail::extended::ExchangeEnd::BrokeDown:
      design.message = "the exchange could not level its reference further; " + gapWords;
      break;
    default:
      design.message = "the exchange stopped at the limit of its arithmetic; " + gapWords +
                       "; raise the grid density or relax gapTolerance";
      break;
  }
  return design;
}

}  // namespace

Design designExtended(const FilterSpec& filterSpec, const DesignOptions& options) {
  detail::MaskedRegion masked;
  try {
    return designChecked(filterSpec, options);
  } catch (const std::bad_alloc&) {
    return refuseQuietly(DesignStatus::OutOfMemory, "the working storage for this design could not be allocated");
  } catch (...) {
    return refuseQuietly(DesignStatus::BrokeDownInRounding, "the design ended on an unexpected error");
  }
}

}  // namespace filterdesign
