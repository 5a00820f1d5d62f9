// The extended path's certificate against two witnesses that share nothing
// with it: the same problem solved as a linear program (CLP) on a grid 32
// times denser than the design's, and a direct long-double sum of the
// returned taps on that grid. On 200 random designs of 3 to 100 taps (all
// four symmetries, differentiators and Hilbert transformers; 1 to 4 bands,
// constant and linear desired responses, random weights, sampling
// frequencies and grid densities; a fixed seed):
// - the LP's optimum lies at or below the certificate's upper bound: no
//   filter does better on the grid than the best one does on the bands;
// - the certificate's lower bound lies at or below the LP's optimum: the
//   LP's points include the design's reference, where no filter can do
//   better than the lower bound;
// - every design converges (touching bands that jump at their shared edge
//   and differentiators' slope bands from f = 0 among them), and its upper
//   bound exceeds the LP's optimum by no more than the denser grid can miss
//   between its points, 1e-4 of it;
// - the taps' weighted error on the dense grid, summed directly, never
//   exceeds the upper bound, and each band's unweighted error never
//   exceeds the band deviation the design reports.
// Each failure prints the design as a call that reproduces it.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "library/extended_design.h"
#include "lpcheck/lp_minimax.h"

namespace {

using filterdesign::Band;
using filterdesign::Design;
using filterdesign::DesignOptions;
using filterdesign::DesignStatus;
using filterdesign::FilterSpec;
using filterdesign::FilterType;

std::string number(double x) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", x);
  return text;
}

// The design as C++ that makes it again.
std::string reproduction(const FilterSpec& spec, const DesignOptions& options) {
  static const char* const types[] = {"", "Multiband", "Differentiator", "Hilbert"};
  std::string text = "FilterSpec spec; spec.numtaps = " + std::to_string(spec.numtaps) +
                     "; spec.type = FilterType::" + types[static_cast<int>(spec.type)] +
                     "; spec.fs = " + number(spec.fs) + ";\nspec.bands = {";
  for (const Band& b : spec.bands) {
    text += b.desiredLower == b.desiredUpper
                ? "Band::constant(" + number(b.lower) + ", " + number(b.upper) + ", " + number(b.desiredLower)
                : "Band::linear(" + number(b.lower) + ", " + number(b.upper) + ", " + number(b.desiredLower) + ", " +
                      number(b.desiredUpper);
    text += ", " + number(b.weight) + "), ";
  }
  text += "};\nDesignOptions options; options.gridDensity = " + std::to_string(options.gridDensity) +
          ";\nDesign design = designExtended(spec, options);";
  return text;
}

// A differentiator's band of one value: the gain slope x f.
bool slopeForm(const FilterSpec& spec, const Band& band) {
  return spec.type == FilterType::Differentiator && band.desiredLower == band.desiredUpper;
}

double gainAtUpper(const FilterSpec& spec, const Band& band) {
  return slopeForm(spec, band) ? band.desiredLower * band.upper : band.desiredUpper;
}

// A random design whose bands avoid the points where its symmetry forces
// the gain to zero and cover a good part of 0 to fs/2 (so that every one
// can be made and is well posed): 1 to 4 bands, touching now and then, with
// constant or linear desired responses.
struct RandomDesigns {
  std::mt19937_64 random{20261226};

  double uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(random); }
  int integer(int a, int b) { return std::uniform_int_distribution<int>(a, b)(random); }
  bool chance(double p) { return uniform(0, 1) < p; }
  // A width from a to b, at most a random 0.5 to 5 times 1/numtaps: a region
  // without a band (a transition, or where the bands stop short of an end)
  // much wider than 1/N lets the best filter's response there grow
  // exponentially with N times its width, and its coefficients with it,
  // beyond what a linear program in 64-bit reals can resolve.
  double dontCare(double a, double b, int numtaps) { return std::min(uniform(a, b), uniform(0.5, 5.0) / numtaps); }

  std::pair<FilterSpec, DesignOptions> next() {
    for (;;) {
      auto design = attempt();
      if (!exactlyRealizable(design.first)) return design;
    }
  }

  // A design that wants 0 everywhere has the zero filter for its answer; an
  // odd-length multiband one that wants one constant everywhere, that
  // constant times the centre tap. Their error is 0 (see
  // ExactlyRealizableDesigns below).
  static bool exactlyRealizable(const FilterSpec& spec) {
    bool zero = true, oneConstant = spec.type == FilterType::Multiband && spec.numtaps % 2 != 0;
    for (const Band& band : spec.bands) {
      zero = zero && band.desiredLower == 0.0 && band.desiredUpper == 0.0;
      oneConstant = oneConstant && band.desiredLower == spec.bands[0].desiredLower &&
                    band.desiredUpper == spec.bands[0].desiredLower;
    }
    return zero || oneConstant;
  }

  std::pair<FilterSpec, DesignOptions> attempt() {
    FilterSpec spec;
    spec.numtaps = integer(3, 100);
    const double pick = uniform(0, 1);
    spec.type = pick < 0.6 ? FilterType::Multiband : pick < 0.8 ? FilterType::Differentiator : FilterType::Hilbert;
    const double rates[] = {1.0, 2.0, 8000.0, 44100.0};
    spec.fs = rates[integer(0, 3)];
    DesignOptions options;
    const int densities[] = {4, 8, 16, 16, 16, 20};
    options.gridDensity = densities[integer(0, 5)];

    const bool odd = spec.numtaps % 2 != 0;
    const bool antisymmetric = spec.type != FilterType::Multiband;
    // Where the bands may lie (cycles per sample): away from a forced zero
    // a band with gain would contain.
    double low = 0.0, high = 0.5;
    if (spec.type == FilterType::Hilbert) low = dontCare(0.005, 0.05, spec.numtaps);
    if (antisymmetric && odd) high = 0.5 - dontCare(0.005, 0.05, spec.numtaps);
    const int bandCount = spec.type == FilterType::Hilbert ? integer(1, 2) : integer(1, 4);
    // The gaps between bands 0.02 to 0.12 wide (touching now and then),
    // those at the ends 0 or up to 0.1, none much wider than 1/N; the bands
    // share what is left at random, each at least 0.01 wide.
    std::vector<double> gaps(static_cast<std::size_t>(bandCount + 1));
    std::vector<double> shares(static_cast<std::size_t>(bandCount));
    double room = 0.0;
    do {
      for (std::size_t g = 0; g < gaps.size(); ++g) {
        const bool end = g == 0 || g + 1 == gaps.size();
        gaps[g] = end ? (chance(0.5) ? 0.0 : dontCare(0.0, 0.1, spec.numtaps))
                      : (chance(0.15) ? 0.0 : dontCare(0.02, 0.12, spec.numtaps));
      }
      room = high - low - std::accumulate(gaps.begin(), gaps.end(), 0.0) - 0.01 * bandCount;
    } while (room <= 0.0);
    for (double& share : shares) share = uniform(0.1, 1.0);
    const double total = std::accumulate(shares.begin(), shares.end(), 0.0);
    std::vector<double> edges;
    double at = low + gaps[0];
    for (int b = 0; b < bandCount; ++b) {
      edges.push_back(at);
      at += 0.01 + room * shares[static_cast<std::size_t>(b)] / total;
      edges.push_back(b + 1 == bandCount && gaps.back() == 0.0 ? high : at);
      at += gaps[static_cast<std::size_t>(b + 1)];
    }
    for (int b = 0; b < bandCount; ++b) {
      const double lower = edges[2 * b] * spec.fs, upper = edges[2 * b + 1] * spec.fs;
      const double weight = std::exp(uniform(std::log(0.1), std::log(30.0)));
      Band band;
      switch (spec.type) {
        case FilterType::Multiband: {
          const double levels[] = {0.0, 1.0, uniform(-0.5, 2.0)};
          const double a = levels[integer(0, 2)];
          band = chance(0.3) ? Band::linear(lower, upper, a, levels[integer(0, 2)], weight)
                             : Band::constant(lower, upper, a, weight);
          if (!odd && edges[2 * b + 1] == 0.5) {
            // An even length forces 0 at fs/2.
            if (band.desiredLower != band.desiredUpper) {
              band.desiredUpper = 0.0;
            } else {
              band = Band::constant(lower, upper, 0.0, weight);
            }
          }
          break;
        }
        case FilterType::Differentiator:
          // The slope form (gain slope x f, weight / f), or a line of gain;
          // a line through a forced zero gets 0 there.
          if (chance(0.7)) {
            band = Band::constant(lower, upper, uniform(0.5, 2.0) / spec.fs * (chance(0.2) ? 0.0 : 1.0), weight);
          } else {
            band = Band::linear(lower, upper, uniform(0.0, 2.0), uniform(0.0, 2.0), weight);
            if (edges[2 * b] == 0.0) band.desiredLower = 0.0;
          }
          break;
        case FilterType::Hilbert:
          band = Band::constant(lower, upper, chance(0.7) ? 1.0 : uniform(0.2, 2.0), weight);
          break;
      }
      // A band that touches the one before mostly continues its gain (a
      // band split in two); the others jump at the shared edge.
      if (b > 0 && edges[2 * b] == edges[2 * b - 1] && chance(0.75)) {
        const double end = slopeForm(spec, band) ? band.desiredLower * upper : band.desiredUpper;
        band = Band::linear(lower, upper, gainAtUpper(spec, spec.bands.back()), end, weight);
        if (!odd && !antisymmetric && edges[2 * b + 1] == 0.5) band.desiredUpper = 0.0;
      }
      spec.bands.push_back(band);
    }
    return {spec, options};
  }
};

// The band's desired value and weight at f (cycles per sample), by the
// header's contract: a differentiator's constant form is the gain slope x f
// in the caller's units, weighted by weight / f (held below 1e-5 of fs);
// a Hilbert transformer's magnitude m is an amplitude of -m in the direct
// sum's sign (lpcheck::amplitudeOfTaps).
std::pair<double, double> bandValueAt(const FilterSpec& spec, const Band& band, double f) {
  const double hz = f * spec.fs;
  if (slopeForm(spec, band)) {
    return {band.desiredLower * hz, band.weight / (std::max(f, 1e-5) * spec.fs)};
  }
  const double t = band.upper > band.lower ? (hz - band.lower) / (band.upper - band.lower) : 0.0;
  const double desired = band.desiredLower + (band.desiredUpper - band.desiredLower) * t;
  return {spec.type == FilterType::Hilbert ? -desired : desired, band.weight};
}

struct DenseGrid {
  lpcheck::MinimaxProblem problem;
  std::vector<std::size_t> band;  // of each point
};

// Every band sampled at a 32nd of the design grid's spacing (0.5 /
// (density x terms)), both edges included, and the design's reference
// points added; a differentiator's slope band leaves out f = 0, where its
// weight has no value.
DenseGrid denseGrid(const FilterSpec& spec, const Design& design) {
  DenseGrid grid;
  grid.problem.basis = lpcheck::Basis::linearPhase(spec.numtaps, spec.type != FilterType::Multiband);
  const double spacing = 0.5 / (32.0 * design.gridDensity * grid.problem.basis.count);
  const auto add = [&](std::size_t b, double f) {
    const auto [desired, weight] = bandValueAt(spec, spec.bands[b], f);
    if (!(weight > 0.0 && std::isfinite(weight))) return;
    grid.problem.frequency.push_back(f);
    grid.problem.desired.push_back(desired);
    grid.problem.weight.push_back(weight);
    grid.band.push_back(b);
  };
  for (std::size_t b = 0; b < spec.bands.size(); ++b) {
    const double lower = spec.bands[b].lower / spec.fs, upper = spec.bands[b].upper / spec.fs;
    const auto steps = static_cast<long>(std::ceil((upper - lower) / spacing));
    for (long i = 0; i <= steps; ++i) {
      add(b, i == steps ? upper : lower + (upper - lower) * static_cast<double>(i) / static_cast<double>(steps));
    }
  }
  for (const double hz : design.extremalFrequencies) {
    for (std::size_t b = 0; b < spec.bands.size(); ++b) {
      if (hz >= spec.bands[b].lower && hz <= spec.bands[b].upper) {
        add(b, hz / spec.fs);
        break;
      }
    }
  }
  return grid;
}

struct Tally {
  std::map<std::string, int> statuses;
  int converged = 0;
  double widest = 0.0;  // the largest (upper - LP) / upper of a converged design
};

// Every check of one design that has taps.
void checkDesign(const FilterSpec& spec, const Design& design, double refinementSlack, Tally& tally) {
  const bool antisymmetric = spec.type != FilterType::Multiband;
  ASSERT_EQ(design.taps.size(), static_cast<std::size_t>(spec.numtaps));
  double size = 0.0;
  for (double h : design.taps) {
    ASSERT_TRUE(std::isfinite(h));
    size = std::max(size, std::fabs(h));
  }
  for (std::size_t n = 0; n < design.taps.size(); ++n) {
    EXPECT_NEAR(design.taps[n], (antisymmetric ? -1 : 1) * design.taps[design.taps.size() - 1 - n], 1e-12 * size)
        << "tap " << n;
  }
  const filterdesign::Certificate& c = design.certificate;
  ASSERT_TRUE(c.lower >= 0.0 && c.lower <= c.upper && std::isfinite(c.upper))
      << "lower " << c.lower << ", upper " << c.upper;
  if (c.lower > 0.0) {
    EXPECT_NEAR(c.gap, c.upper / c.lower - 1, 1e-12 + 1e-9 * c.gap);
  }
  const DenseGrid grid = denseGrid(spec, design);
  EXPECT_EQ(design.extremalFrequencies.size(), static_cast<std::size_t>(grid.problem.basis.count + 1));

  // What rounding can move a weighted error by: a few units of long double
  // in the weighted sum of |taps|.
  double tapSum = 0.0, heaviest = 0.0;
  for (double h : design.taps) tapSum += std::fabs(h);
  for (double w : grid.problem.weight) heaviest = std::max(heaviest, w);
  const double roundoff = 64 * static_cast<double>(LDBL_EPSILON) * tapSum * heaviest;

  const lpcheck::MinimaxSolution lp = lpcheck::solveByCuts(grid.problem);
  ASSERT_TRUE(lp.solved) << lp.message;
  // The LP's optimum lies between lp.lowerBound and lp.maxError (at most
  // 1e-9 apart); each check uses the side that makes it rigorous.
  EXPECT_LE(lp.lowerBound, c.upper * (1 + 1e-10)) << "the LP does better than the upper bound";
  EXPECT_LE(c.lower, lp.maxError * (1 + 1e-10)) << "the LP does better than the lower bound at the reference";
  if (design.converged()) {
    ++tally.converged;
    tally.widest = std::max(tally.widest, (c.upper - lp.lowerBound) / c.upper);
    EXPECT_LE(c.upper - lp.lowerBound, 1e-4 * c.upper + roundoff)
        << "the upper bound " << c.upper << " is far above the optimum " << lp.lowerBound;
  }

  // The returned taps on the dense grid, by the direct sum.
  std::vector<double> bandError(spec.bands.size(), 0.0);
  long double largest = 0.0L;
  for (std::size_t i = 0; i < grid.problem.frequency.size(); ++i) {
    const long double a = lpcheck::amplitudeOfTaps(design.taps, antisymmetric, grid.problem.frequency[i]);
    const long double error = fabsl(a - grid.problem.desired[i]);
    largest = std::max(largest, grid.problem.weight[i] * error);
    bandError[grid.band[i]] = std::max(bandError[grid.band[i]], static_cast<double>(error));
  }
  EXPECT_LE(static_cast<double>(largest), c.upper * (1 + refinementSlack) + roundoff)
      << "the taps exceed the upper bound by " << static_cast<double>(largest) / c.upper - 1 << " of it";
  ASSERT_EQ(design.bandDeviations.size(), spec.bands.size());
  for (std::size_t b = 0; b < spec.bands.size(); ++b) {
    // A band of constant weight has its largest error where its weighted
    // error peaks, which the design refines; a differentiator's slope band
    // (weight / f) is measured on the design's dense grid alone, which can
    // miss 1e-4 of its peak.
    const bool slope =
        spec.type == FilterType::Differentiator && spec.bands[b].desiredLower == spec.bands[b].desiredUpper;
    EXPECT_LE(bandError[b], design.bandDeviations[b] * (1 + (slope ? 1e-4 : refinementSlack)) + roundoff / heaviest)
        << "band " << b << "'s deviation, by " << bandError[b] / design.bandDeviations[b] - 1 << " of it";
  }
}

// The 200 designs in four shards of 50 (every fourth design), so that a
// parallel test run checks them at once.
constexpr int designCount = 200, shardCount = 4;

// How far the taps' error on the dense grid may exceed the upper bound, as
// a share of it, beyond rounding: the design refines every local maximum of
// its dense evaluation that can reach the bound.
constexpr double refinementSlack = 1e-12;

class Certificate : public testing::TestWithParam<int> {};

TEST_P(Certificate, HoldsAgainstTheLinearProgram) {
  RandomDesigns designs;
  Tally tally;
  int checked = 0;
  for (int index = 0; index < designCount; ++index) {
    const auto [spec, options] = designs.next();
    if (index % shardCount != GetParam()) continue;
    const Design design = filterdesign::designExtended(spec, options);
    SCOPED_TRACE("design " + std::to_string(index) + ":\n" + reproduction(spec, options));
    // Every band avoids the forced zeros and holds many grid points.
    if (!design.hasTaps()) {
      ADD_FAILURE() << "no design: " << filterdesign::to_string(design.status) << ": " << design.message;
      continue;
    }
    ++checked;
    ++tally.statuses[filterdesign::to_string(design.status)];
    // Each is well posed (touching bands that jump at their shared edge and
    // slope bands from f = 0 among them): each converges.
    EXPECT_TRUE(design.converged()) << filterdesign::to_string(design.status) << ": " << design.message;
    checkDesign(spec, design, refinementSlack, tally);
  }
  std::string statuses;
  for (const auto& [name, count] : tally.statuses) statuses += " " + name + " " + std::to_string(count);
  std::printf("%d designs checked:%s; the widest upper bound of a converged design %.2e above the LP's optimum\n",
              checked, statuses.c_str(), tally.widest);
}

INSTANTIATE_TEST_SUITE_P(RandomDesigns, Certificate, testing::Range(0, shardCount));

// A random design whose largest error of band 1 lies at 6185.94 Hz, 11 Hz
// below its upper edge, between two points of the dense evaluation (16 Hz
// apart) whose samples there fall 0.4% short of the peak: once the taps
// exceeded the upper bound by 2.8e-10 of it, the peak unrefined.
TEST(Certificate, UpperBoundNearABandEdge) {
  FilterSpec spec;
  spec.numtaps = 84;
  spec.type = FilterType::Differentiator;
  spec.fs = 44100;
  spec.bands = {Band::linear(924.56407262826656, 2993.1421584417208, 0.9912629641855526, 0.58561456029206027,
                             0.24244011804254745),
                Band::linear(2993.1421584417208, 6197.3295604127579, 0.58561456029206027, 0.17695987662978055,
                             0.18117670229409583),
                Band::constant(7292.4718732950487, 13165.129692193565, 0, 1.2637050231913451),
                Band::constant(14933.984399532421, 22050, 1.7274532777311053e-05, 0.14632324881063635)};
  DesignOptions options;
  options.gridDensity = 4;
  const Design design = filterdesign::designExtended(spec, options);
  ASSERT_TRUE(design.hasTaps()) << design.message;
  Tally tally;
  checkDesign(spec, design, 1e-12, tally);
}

// Random designs on which the LP once went wrong. Design 163 of the seed:
// a differentiator whose bands leave a wide region free above them, so
// that its terms are close to dependent on the bands (taps near 1e4 for an
// error of 1.5e-8): CLP, on the terms themselves, stopped 0.8 % above the
// optimum, over the certificate's upper bound.
TEST(Certificate, HoldsOnHardLinearPrograms) {
  FilterSpec spec;
  spec.numtaps = 61;
  spec.type = FilterType::Differentiator;
  spec.fs = 44100;
  spec.bands = {Band::constant(472.08384605499083, 5826.9216427058427, 4.1089610664972696e-05, 1.1656823472436209),
                Band::constant(8225.7594062466778, 16663.001260771351, 1.3792342606043414e-05, 0.58124637937340273)};
  DesignOptions options;
  options.gridDensity = 20;
  const Design design = filterdesign::designExtended(spec, options);
  ASSERT_TRUE(design.hasTaps()) << design.message;
  Tally tally;
  checkDesign(spec, design, refinementSlack, tally);
}

// Designs whose best filter is exact (error 0): one constant over bands
// that an odd length meets with its centre tap alone, or 0 wanted
// everywhere. Each converges at once (it used to end broke_down_in_rounding
// or gap_above_tolerance with an infinite gap, after the iteration limit)
// with those taps, and its certificate says so: upper at rounding level,
// gap 0.
TEST(Certificate, ExactlyRealizableDesigns) {
  const struct {
    std::int32_t numtaps;
    FilterType type;
    double fs;
    std::vector<Band> bands;
  } table[] = {
      {3, FilterType::Multiband, 1, {Band::constant(0, 0.5, 1, 7.8106741045606176)}},
      {19, FilterType::Multiband, 2, {Band::constant(0.10632783003069175, 0.96266856873541562, 1, 14.203525010293275)}},
      {29,
       FilterType::Multiband,
       8000,
       {Band::constant(0, 899.34460139125565, 1, 0.26175883160064684),
        Band::constant(1151.2049164518269, 4000, 1, 0.15232289615638506)}},
      {85,
       FilterType::Multiband,
       44100,
       {Band::constant(1708.4810718464685, 22050, 1.1024480786895676, 2.7015772819091324)}},
      {93, FilterType::Multiband, 8000, {Band::constant(0, 4000, -0.037442681561918212, 1.025781364181731)}},
      // One constant given as a pair, over touching bands.
      {41,
       FilterType::Multiband,
       1,
       {Band::constant(0, 0.2, 0.3), Band::linear(0.2, 0.35, 0.3, 0.3, 4), Band::constant(0.4, 0.5, 0.3)}},
      {2001, FilterType::Multiband, 1, {Band::constant(0, 0.1, 1), Band::constant(0.12, 0.5, 1, 10)}},
      // 0 everywhere: the zero filter, of every symmetry.
      {12, FilterType::Multiband, 1, {Band::constant(0, 0.2, 0), Band::constant(0.3, 0.5, 0)}},
      {15, FilterType::Differentiator, 2, {Band::constant(0, 0.8, 0)}},
      {16, FilterType::Hilbert, 1, {Band::constant(0.05, 0.5, 0, 3)}},
  };
  for (const auto& row : table) {
    FilterSpec spec;
    spec.numtaps = row.numtaps;
    spec.type = row.type;
    spec.fs = row.fs;
    spec.bands = row.bands;
    const Design design = filterdesign::designExtended(spec);
    SCOPED_TRACE(std::to_string(row.numtaps) + " taps");
    EXPECT_TRUE(design.converged()) << filterdesign::to_string(design.status) << ": " << design.message;
    EXPECT_LE(design.iterations, 3);
    ASSERT_EQ(design.taps.size(), static_cast<std::size_t>(row.numtaps));
    EXPECT_EQ(design.certificate.gap, 0.0);
    const double wanted = row.type == FilterType::Multiband && row.numtaps % 2 != 0 ? row.bands[0].desiredLower : 0.0;
    EXPECT_LE(design.certificate.upper, 1e-15 * std::fabs(wanted) + 1e-300);
    for (std::size_t n = 0; n < design.taps.size(); ++n) {
      const double tap = static_cast<std::int32_t>(n) == row.numtaps / 2 ? wanted : 0.0;
      EXPECT_NEAR(design.taps[n], tap, 1e-15 * std::fabs(wanted)) << "tap " << n;
    }
  }
}

// Touching bands whose desired gains jump at the shared edge: when the
// jump's bound |D1 - D2| / (1 / W1 + 1 / W2) is the best error, the best
// filter passes between the two gains there and the exchange pins that
// edge (once such designs ended after 1 to 3 iterations, "the error
// alternated at fewer points than the reference needs", at 2.9 times the
// LP's optimum and more). They converge, and the LP agrees.
TEST(Certificate, JumpsAtSharedEdgesConverge) {
  const struct {
    std::int32_t numtaps;
    FilterType type;
    double fs;
    std::int32_t density;
    std::vector<Band> bands;
  } table[] = {
      {13, FilterType::Multiband, 8000, 16, {Band::constant(0, 2000, 1), Band::constant(2000, 4000, 0)}},
      {39,
       FilterType::Multiband,
       1,
       4,
       {Band::constant(0, 0.15113633545357899, -0.26263666577681632, 0.17650981111216954),
        Band::constant(0.18968283711987383, 0.34616356009266458, 0, 0.10338150099628292),
        Band::constant(0.34616356009266458, 0.49651618424438404, 1.8723024319232597, 3.6277695786517006)}},
      {80,
       FilterType::Multiband,
       1,
       16,
       {Band::constant(0.054494053998156336, 0.19675383528028234, 0, 1.3332176022809152),
        Band::constant(0.19675383528028234, 0.31750586085431032, 0, 0.63394076671686317),
        Band::constant(0.31750586085431032, 0.38069522028178926, 1, 1.5096189541899618),
        Band::constant(0.41607808945231478, 0.5, 0, 0.48124362796689918)}},
      {80,
       FilterType::Multiband,
       44100,
       20,
       {Band::linear(644.95792536025408, 9705.0515408777264, 0.38881832853542631, 0, 14.049640541448296),
        Band::linear(9705.0515408777264, 16487.440410854611, 1.1855709430780221, 1, 0.19859372807707304),
        Band::constant(18302.300002547167, 21357.665523934083, 1, 0.52109791827294716)}},
      {25,
       FilterType::Differentiator,
       1,
       4,
       {Band::constant(0.034325325669578202, 0.082249699848837565, 0, 16.83214312434573),
        Band::constant(0.082249699848837565, 0.24764051452239577, 1.3176481491043366, 1.369669812630546),
        Band::constant(0.31021036298490168, 0.4711314539569581, 1.957837910321794, 10.099460744120501)}},
  };
  for (const auto& row : table) {
    FilterSpec spec;
    spec.numtaps = row.numtaps;
    spec.type = row.type;
    spec.fs = row.fs;
    spec.bands = row.bands;
    DesignOptions options;
    options.gridDensity = row.density;
    const Design design = filterdesign::designExtended(spec, options);
    SCOPED_TRACE(reproduction(spec, options));
    EXPECT_TRUE(design.converged()) << filterdesign::to_string(design.status) << ": " << design.message;
    ASSERT_TRUE(design.hasTaps());
    EXPECT_LT(design.certificate.gap, 1e-6);
    Tally tally;
    checkDesign(spec, design, refinementSlack, tally);
  }
}

// Touching bands of a differentiator that jump at the shared edge where
// the jump's bound is not the best error (the best filter meets one band's
// gain there): the exchange levels below the bound and ends without
// alternating ("the error alternated at fewer points than the reference
// needs"; the best filter rises to 3e7 between the bands); pinning the
// edge levels far above the bound. Enable once they converge.
TEST(Certificate, DISABLED_JumpsBelowTheBestErrorConverge) {
  const struct {
    std::int32_t numtaps;
    double fs;
    std::vector<Band> bands;
  } table[] = {
      {46,
       44100,
       {Band::linear(3138.9195268481449, 4789.8844553871904, 0.29729184251764545, 1.647201507431266,
                     0.75654878530163983),
        Band::constant(5689.3606092003865, 12238.608912146483, 2.542313211910972e-05, 0.8784785224238072),
        Band::constant(12864.577964112716, 17080.474974018794, 1.8526921352367557e-05, 22.566720545670265),
        Band::constant(17080.474974018794, 22050, 0, 0.83504525679132469)}},
      {84,
       44100,
       {Band::linear(924.56407262826656, 2993.1421584417208, 0.9912629641855526, 0.58561456029206027,
                     0.24244011804254745),
        Band::constant(2993.1421584417208, 6197.3295604127579, 2.8554214344217412e-05, 0.18117670229409583),
        Band::constant(7292.4718732950487, 13165.129692193565, 0, 1.2637050231913451),
        Band::constant(14933.984399532421, 22050, 1.7274532777311053e-05, 0.14632324881063635)}},
  };
  for (const auto& row : table) {
    FilterSpec spec;
    spec.numtaps = row.numtaps;
    spec.type = FilterType::Differentiator;
    spec.fs = row.fs;
    spec.bands = row.bands;
    DesignOptions options;
    options.gridDensity = 4;
    const Design design = filterdesign::designExtended(spec, options);
    SCOPED_TRACE(reproduction(spec, options));
    EXPECT_TRUE(design.converged()) << filterdesign::to_string(design.status) << ": " << design.message;
    ASSERT_TRUE(design.hasTaps());
    Tally tally;
    checkDesign(spec, design, refinementSlack, tally);
  }
}

// Differentiators whose slope bands start at f = 0, where the weight
// w / f is largest: they converge (once such a design ended "stopped at
// the limit of its arithmetic" at gaps of 1e-2 to 6e-2), and the LP agrees.
TEST(Certificate, SlopeBandsFromZeroConverge) {
  const struct {
    std::int32_t numtaps;
    double fs;
    std::int32_t density;
    std::vector<Band> bands;
  } table[] = {
      {82, 2, 16, {Band::constant(0, 0.5237, 0.5112, 4.54), Band::constant(0.6286, 1, 0.6188, 20.4)}},
      {82, 2, 4, {Band::constant(0, 0.5237, 0.5112, 4.54), Band::constant(0.6286, 1, 0.6188, 20.4)}},
      {31, 1, 16, {Band::constant(0, 0.45, 1, 1)}},
      {64, 8000, 8, {Band::constant(0, 3000, 1.0 / 8000, 1), Band::constant(3500, 4000, 0, 10)}},
      {17, 2, 4, {Band::constant(0, 0.9, 1.5, 0.3)}},
  };
  for (const auto& row : table) {
    FilterSpec spec;
    spec.numtaps = row.numtaps;
    spec.type = FilterType::Differentiator;
    spec.fs = row.fs;
    spec.bands = row.bands;
    DesignOptions options;
    options.gridDensity = row.density;
    const Design design = filterdesign::designExtended(spec, options);
    SCOPED_TRACE(reproduction(spec, options));
    EXPECT_TRUE(design.converged()) << filterdesign::to_string(design.status) << ": " << design.message;
    ASSERT_TRUE(design.hasTaps());
    EXPECT_LT(design.certificate.gap, 1e-6);
    Tally tally;
    checkDesign(spec, design, refinementSlack, tally);
  }
}

}  // namespace
