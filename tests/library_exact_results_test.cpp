// designFilter's exact results for requests that hinge on one detail each
// of the exchange, the engine's math and the request checks: the outcome,
// the number of iterations and the deviation to the last bit. A comparison
// with the program cannot see these details, since both run the same
// engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "library/filter_design.h"

namespace {

using filterdesign::DesignRequest;
using filterdesign::DesignResult;
using filterdesign::DesignStatus;
using filterdesign::FilterType;

struct Request {
  std::int32_t length;
  FilterType type;
  std::vector<double> edges;  // Hz
  std::vector<double> desired, weights;
  double samplingFrequency;
  std::int32_t gridDensity = 16;
};

std::unique_ptr<DesignResult> design(const Request& r) {
  DesignRequest request;
  request.filterLength = r.length;
  request.type = r.type;
  request.bandCount = static_cast<std::int32_t>(r.desired.size());
  std::copy(r.edges.begin(), r.edges.end(), request.edges);
  std::copy(r.desired.begin(), r.desired.end(), request.desired);
  std::copy(r.weights.begin(), r.weights.end(), request.weights);
  request.samplingFrequency = r.samplingFrequency;
  request.gridDensity = r.gridDensity;
  return std::make_unique<DesignResult>(filterdesign::designFilter(request));
}

struct Pinned {
  const char* what;
  Request request;
  DesignStatus status;
  const char* message;
  std::int32_t iterations;
  double deviation = 0.0;  // exact
};

TEST(ExactResults, OutcomeIterationsAndDeviation) {
  const Pinned cases[] = {
      // The level the search below the first extremal point reaches is
      // carried into the search above the last: without it the design
      // converges after 8 iterations to the same level.
      {"level carried between the surplus searches",
       {20,
        FilterType::Multiband,
        {136, 301, 623, 1472, 1775, 1957, 2816, 3639},
        {0.5, 1.8, 0.5, 0.5},
        {1, 1, 9, 17},
        8000},
       DesignStatus::Converged,
       "",
       13,
       0x1.1c60c854a0d7bp-2},
      // The level the search of the first extremal point reaches is the
      // threshold of the search above the last (7 iterations, else 6).
      {"first point's level carried to the search above the last",
       {17, FilterType::Multiband, {126, 142, 509, 1670, 1826, 3034}, {0.3, 1.6, 1.1}, {7, 3, 13}, 8000},
       DesignStatus::Converged,
       "",
       7,
       0x1.47db2681b7933p-1},
      // The level the search of the last extremal point reaches is the
      // threshold of the search below the first: without it the design
      // never converges.
      {"last point's level carried to the search below the first",
       {64, FilterType::Multiband, {73, 529, 2099, 2330, 2588, 2940}, {1.4, 0.3, 1.2}, {1, 2, 17}, 8000},
       DesignStatus::Converged,
       "",
       12,
       0x1.427fdd4327c2p-10},
      // Only the last extremal point of the first guess lies in the band of
      // weight 0.
      {"zero weight at the last extremal point",
       {5, FilterType::Multiband, {0, 1000, 1500, 3500, 3900, 4000}, {1, 0, 1}, {1, 1, 0}, 8000},
       DesignStatus::ZeroWeight,
       "EVERY BAND NEEDS A NONZERO WEIGHT",
       0},
      // The coefficient recovery takes the square root of exactly 0, which is
      // 0 and no domain error.
      {"square root of 0",
       {20, FilterType::Multiband, {0, 0.1, 0.2, 0.4}, {1, 0}, {1, 1}, 1},
       DesignStatus::Converged,
       "",
       5,
       0x1.8007903693958p-7},
      // 201 taps have 101 cosine functions: 101 x 33 = 3333 passes the 3300
      // the arrays hold, where half the length (100 x 33) would not.
      {"capacity counts cosine functions",
       {201, FilterType::Multiband, {0, 0.1, 0.2, 0.5}, {1, 0}, {1, 1}, 1, 33},
       DesignStatus::InvalidRequest,
       "FILTER LENGTH*GRID DENSITY too large. Array dimensions exceeded.",
       0},
  };
  for (const Pinned& c : cases) {
    SCOPED_TRACE(c.what);
    const auto r = design(c.request);
    EXPECT_EQ(r->status, c.status) << filterdesign::to_string(r->status);
    EXPECT_EQ(std::string(r->message), c.message);
    EXPECT_EQ(r->iterationCount, c.iterations);
    EXPECT_EQ(r->deviation, c.deviation);
  }
}

// Differentiators and Hilbert transformers have no dB row in the listing:
// their bandDeviationDb stays 0 whatever their deviation.
TEST(ExactResults, OnlyMultibandFiltersHaveDecibelDeviations) {
  const Request requests[] = {
      {11, FilterType::Differentiator, {0, 1000, 2000, 4000}, {0.001, 0}, {1, 1}, 8000},
      {11, FilterType::Hilbert, {400, 3600}, {1}, {1}, 8000},
      {12, FilterType::Hilbert, {400, 4000}, {1}, {1}, 8000},
  };
  for (const Request& request : requests) {
    SCOPED_TRACE(std::to_string(request.length) + " taps, type " + std::to_string(static_cast<int>(request.type)));
    const auto r = design(request);
    ASSERT_EQ(r->status, DesignStatus::Converged) << filterdesign::to_string(r->status);
    ASSERT_EQ(r->bandCount, static_cast<std::int32_t>(request.desired.size()));
    for (std::int32_t b = 0; b < r->bandCount; ++b) {
      EXPECT_GT(r->bandDeviation[b], 0.0f) << b;
      EXPECT_EQ(r->bandDeviationDb[b], 0.0f) << b;
    }
  }
}

}  // namespace
