#include "remez/coefficient_recovery.h"

#include <cmath>
#include <cstdint>

#include "io/narrowing.h"
#include "parallel/worker_environment.h"
#include "remez/engine_math.h"
#include "remez/lagrange.h"

namespace filterdesign::detail {

namespace {

// Distance in x within which a sample point counts as an extremal abscissa.
constexpr float matchTolerance = 1.0E-6f;

// Rough cost of one term of the cosine transform (an extended cosine of a
// large argument), in the pool's units.
constexpr std::int64_t cosineTermCost = 100;

// Working rows, indexed from 1; the same fixed capacity as the extremal set.
struct RecoveryWork {
  double sampleValues[extremalCapacity + 1];
  double seriesP[extremalCapacity + 1];
  double seriesQ[extremalCapacity + 1];
};

// The polynomial at cosineCount equally spaced frequencies (of the mapped
// variable when a map is used), read off an extremal point where a sample
// falls within matchTolerance of one.
void samplePolynomial(const GridProblem& problem, RecoveryWork& work, bool fullRange, float mapScale, float mapOffset,
                      float step) {
  const std::int32_t n = problem.cosineCount + 1;
  std::int32_t abscissaIndex = 1;  // where the search for the nearest abscissa goes on
  for (std::int32_t j = 1; j <= problem.cosineCount; ++j) {
    float f = round32(static_cast<long double>(j - 1) * step);
    float x = round32(cosl(static_cast<long double>(problem.twoPi) * f));
    if (!fullRange) {
      x = round32((static_cast<long double>(x) - mapOffset) / mapScale);
      const long double root = engineSqrt(1.0L - static_cast<long double>(x) * x);
      f = round32(engineAtan2(root, x) / problem.twoPi);
    }
    // The abscissae descend and end in the sentinel -2, so the search stops
    // there at the latest.
    float xe;
    for (;;) {
      xe = round32(problem.abscissae[abscissaIndex]);
      if (x > xe || abscissaIndex == n + 1) break;
      if (static_cast<long double>(xe) - x < matchTolerance) break;
      ++abscissaIndex;
    }
    const long double distance = x > xe ? static_cast<long double>(x) - xe : static_cast<long double>(xe) - x;
    if (distance < matchTolerance) {
      work.sampleValues[j] = problem.ordinates[abscissaIndex];
    } else {
      work.sampleValues[j] = interpolateAtAbscissa(problem, abscissaOf(problem, f), n);
    }
    if (abscissaIndex > 1) --abscissaIndex;  // the next sample starts one abscissa earlier
  }
}

// Cosine transform of the samples, scaled: coefficients of the series in
// the (possibly mapped) frequency.
//
// The coefficients are independent sums: they are formed on the pool's
// threads, and one whose sum raised a fault is formed again here, so that
// the calling thread's flags end as one pass over them leaves them.
void transformSamples(GridProblem& problem, const RecoveryWork& work, float sampleDivisor, WorkerPool& pool) {
  const std::int32_t count = problem.cosineCount;
  const double w = round64(static_cast<long double>(problem.twoPi) / sampleDivisor);
  auto coefficient = [&](std::int32_t j) {
    const long double a = static_cast<long double>(j - 1) * w;
    long double sum = 0.0L;
    for (std::int32_t k = 1; k <= count - 1; ++k) {
      sum = sum + work.sampleValues[k + 1] * cosl(a * k);
    }
    return round32(2.0L * sum + work.sampleValues[1]);
  };
  bool faulted[extremalCapacity + 1];
  auto sweep = [&](std::int32_t first, std::int32_t last) {
    for (std::int32_t j = first; j <= last; ++j) {
      problem.cosineCoefficients[j] = coefficient(j);
      faulted[j] = takeFaultFlags();
    }
  };
  pool.sweep(1, count, static_cast<std::int64_t>(count) * cosineTermCost, sweep);
  for (std::int32_t j = 1; j <= count; ++j) {
    if (faulted[j]) problem.cosineCoefficients[j] = coefficient(j);
  }
  for (std::int32_t j = 2; j <= count; ++j) {
    problem.cosineCoefficients[j] = round32(2.0L * problem.cosineCoefficients[j] / sampleDivisor);
  }
  problem.cosineCoefficients[1] = round32(static_cast<long double>(problem.cosineCoefficients[1]) / sampleDivisor);
}

// Re-expands a series in t = mapScale x + mapOffset as a series in x
// (cosineCount >= 4): N terms, c the series in t, P and Q the two rows of
// the recurrence. sampleValues serves as scratch for the previous row P.
void convertFromMappedVariable(GridProblem& problem, RecoveryWork& work, float mapScale, float mapOffset) {
  const std::int32_t N = problem.cosineCount;
  const float* c = problem.cosineCoefficients;
  double* P = work.seriesP;
  double* Q = work.seriesQ;
  double* previousP = work.sampleValues;
  P[1] = round64(2.0L * c[N] * mapOffset + c[N - 1]);
  P[2] = round64(2.0L * mapScale * c[N]);
  Q[1] = round64(static_cast<long double>(c[N - 2]) - c[N]);
  for (std::int32_t j = 2; j <= N - 1; ++j) {
    if (j == N - 1) {
      mapScale = round32(static_cast<long double>(mapScale) / 2.0L);
      mapOffset = round32(static_cast<long double>(mapOffset) / 2.0L);
    }
    P[j + 1] = 0.0;
    for (std::int32_t k = 1; k <= j; ++k) {
      previousP[k] = P[k];
      P[k] = round64(2.0L * mapOffset * previousP[k]);
    }
    P[2] = round64(P[2] + 2.0L * mapScale * previousP[1]);
    for (std::int32_t k = 1; k <= j - 1; ++k) {
      P[k] = round64((static_cast<long double>(mapScale) * previousP[k + 1] + P[k]) + Q[k]);
    }
    for (std::int32_t k = 3; k <= j + 1; ++k) {
      P[k] = round64(P[k] + static_cast<long double>(mapScale) * previousP[k - 1]);
    }
    if (j != N - 1) {
      for (std::int32_t k = 1; k <= j; ++k) Q[k] = -previousP[k];
      Q[1] = round64(Q[1] + static_cast<long double>(c[N - 1 - j]));
    }
  }
  // A very narrow band can leave values no 32-bit real holds: the store
  // overflows and the engine reports the breakdown.
  for (std::int32_t j = 1; j <= N; ++j) {
    problem.cosineCoefficients[j] = round32(static_cast<long double>(P[j]));
  }
}

}  // namespace

void recoverCoefficients(GridProblem& problem, WorkerPool& pool) {
  RecoveryWork work;
  const std::int32_t count = problem.cosineCount;
  const std::int32_t n = count + 1;
  problem.abscissae[n + 1] = -2.0;
  const float sampleDivisor = round32(2 * count - 1);
  const float step = round32(1.0L / sampleDivisor);

  const bool fullRange = (problem.grid[1] < 0.01f && problem.grid[problem.gridCount] > 0.49f) || count <= 3;
  float mapScale = 0.0f;
  float mapOffset = 0.0f;
  if (!fullRange) {
    const double x1 = abscissaOf(problem, problem.grid[1]);
    const double x2 = abscissaOf(problem, problem.grid[problem.gridCount]);
    mapScale = round32(2.0L / (static_cast<long double>(x1) - x2));
    mapOffset = round32(-(static_cast<long double>(x1) + x2) / (static_cast<long double>(x1) - x2));
  }

  samplePolynomial(problem, work, fullRange, mapScale, mapOffset, step);
  transformSamples(problem, work, sampleDivisor, pool);
  if (!fullRange) convertFromMappedVariable(problem, work, mapScale, mapOffset);
  if (count <= 3) {
    problem.cosineCoefficients[count + 1] = 0.0f;
    problem.cosineCoefficients[count + 2] = 0.0f;
  }
  // The first grid frequency keeps only 32 bits from here on; where it is an
  // extremal point the listing shows that value.
  problem.grid[1] = round32(problem.grid[1]);
}

}  // namespace filterdesign::detail
