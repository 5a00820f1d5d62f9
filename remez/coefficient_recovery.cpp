#include "remez/coefficient_recovery.h"

#include <cmath>
#include <cstdint>

#include "io/narrowing.h"
#include "parallel/worker_environment.h"
#include "remez/engine_math.h"
#include "remez/engine_sweep.h"
#include "remez/lagrange.h"
#include "remez/rounded_cosine.h"

namespace filterdesign::detail {

namespace {

// Distance in x within which a sample point counts as an extremal abscissa.
constexpr float matchTolerance = 1.0E-6f;

// Rough cost of an extended cosine of a large argument, in the pool's units.
constexpr std::int64_t cosineCost = 250;

// Rough cost of the fast cosine.
constexpr std::int64_t fastCosineCost = 20;

// Rough cost of one term of a transform sum over the formed cosines.
constexpr std::int64_t tabledTermCost = 4;

// Rough cost of one term of a sample's interpolation (a division and a
// product-sum in extended precision).
constexpr std::int64_t interpolationTermCost = 12;

// The polynomial at cosineCount equally spaced frequencies (of the mapped
// variable when a map is used), read off an extremal point where a sample
// falls within matchTolerance of one.
//
// The cosines of the samples and the values that need the interpolation are
// independent of one another: they are formed on the pool's threads, and one
// whose computation raised a fault is formed again here, so that the calling
// thread's flags end as one pass leaves them (they are tested only after
// the recovery). The walk that matches samples to extremal points stays on
// the calling thread, in order.
void samplePolynomial(const GridProblem& problem, EngineRows& work, bool fullRange, float mapScale, float mapOffset,
                      float step, SweepPool& pool) {
  const std::int32_t count = problem.cosineCount;
  const std::int32_t n = count + 1;
  // Only the cosine's 64-bit and 32-bit roundings are used: where both are
  // certain from the fast cosines, the 64-bit one stands for it (it rounds
  // to the same 32 bits: it and the library's cosine lie within 2^-53 of
  // the fast one), and the library's slow reduction is skipped.
  auto sampleCosine = [&](std::int32_t j) -> long double {
    const float f = round32(static_cast<long double>(j - 1) * step);
    const long double x = static_cast<long double>(problem.twoPi) * f;
    double rounded = 0.0;
    long double fast = 0.0L;
    float narrow = 0.0f;
    if (fabsl(x) <= 4.0L && fastCosine(x, fast) && certainRound64(fast, rounded) &&
        certainRound32(fast, 0x1p-53L, narrow)) {
      return rounded;
    }
    return cosl(x);
  };
  auto cosines = [&](std::int32_t first, std::int32_t last) {
    for (std::int32_t j = first; j <= last; ++j) {
      work.sampleCosines[j] = sampleCosine(j);
      work.sampleFaulted[j] = takeFaultFlags();
    }
  };
  engineSweep(pool, 1, count, cosineCost, cosines);

  std::int32_t abscissaIndex = 1;  // where the search for the nearest abscissa goes on
  for (std::int32_t j = 1; j <= count; ++j) {
    float f = round32(static_cast<long double>(j - 1) * step);
    // Without the map this is also the cosine of the sample's abscissa.
    if (work.sampleFaulted[j]) work.sampleCosines[j] = sampleCosine(j);
    float x = round32(work.sampleCosines[j]);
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
    work.sampleInterpolated[j] = !(distance < matchTolerance);
    if (work.sampleInterpolated[j]) {
      work.sampleFrequencies[j] = f;
    } else {
      work.sampleValues[j] = problem.ordinates[abscissaIndex];
    }
    if (abscissaIndex > 1) --abscissaIndex;  // the next sample starts one abscissa earlier
  }

  auto abscissa = [&](std::int32_t j) {
    return fullRange ? round64(work.sampleCosines[j]) : abscissaOf(problem, work.sampleFrequencies[j]);
  };
  auto value = [&](std::int32_t j) { return interpolateAtAbscissa(problem, abscissa(j), n); };
  // Two samples at a time; a pair that raised a fault is formed again here.
  auto values = [&](std::int32_t first, std::int32_t last) {
    std::int32_t waiting = 0;  // a sample of the block still without its partner
    for (std::int32_t j = first; j <= last; ++j) {
      work.sampleFaulted[j] = false;
      if (!work.sampleInterpolated[j]) continue;
      if (waiting == 0) {
        waiting = j;
        continue;
      }
      const double x[2] = {abscissa(waiting), abscissa(j)};
      double pair[2];
      interpolateAtAbscissaPair(problem, x, n, pair);
      work.sampleValues[waiting] = pair[0];
      work.sampleValues[j] = pair[1];
      work.sampleFaulted[waiting] = work.sampleFaulted[j] = takeFaultFlags();
      waiting = 0;
    }
    if (waiting != 0) {
      work.sampleValues[waiting] = value(waiting);
      work.sampleFaulted[waiting] = takeFaultFlags();
    }
  };
  engineSweep(pool, 1, count, static_cast<std::int64_t>(n) * interpolationTermCost, values);
  for (std::int32_t j = 1; j <= count; ++j) {
    if (work.sampleFaulted[j]) work.sampleValues[j] = value(j);
  }
}

// The extended cosine of every multiple m w that the transform's sums use,
// m = (j - 1) k for j = 1..count and k = 1..count - 1, each formed once, on
// the pool's threads. (j - 1) w is exact in extended precision (j - 1 has
// at most 8 bits, w 53), so the sums' argument ((j - 1) w) k is m w rounded
// once, the very value formed here. False when a cosine raised a fault: the
// sums then form their own cosines, with their faults in order.
bool formTransformCosines(GridProblem& problem, std::int32_t count, double w, bool fast, SweepPool& pool) {
  EngineRows& rows = problem.rows;
  const std::int32_t largest = (count - 1) * (count - 1);
  for (std::int32_t m = 0; m <= largest; ++m) rows.transformMultipleUsed[m] = false;
  for (std::int32_t i = 0; i <= count - 1; ++i) {
    for (std::int32_t k = 1; k <= count - 1; ++k) rows.transformMultipleUsed[i * k] = true;
  }
  std::int32_t used = 0;
  for (std::int32_t m = 0; m <= largest; ++m) {
    if (rows.transformMultipleUsed[m]) rows.transformMultiples[used++] = m;
  }
  if (fast) {
    // (Every argument lies within the fast cosine's range: no fault.)
    auto sweep = [&](std::int32_t first, std::int32_t last) {
      for (std::int32_t u = first; u <= last; ++u) {
        const std::int32_t m = rows.transformMultiples[u];
        fastCosine(static_cast<long double>(m) * w, rows.transformCosines[m]);
      }
    };
    engineSweep(pool, 0, used - 1, fastCosineCost, sweep);
    return true;
  }
  // A block's flags are tested once, for all its cosines.
  auto sweep = [&](std::int32_t first, std::int32_t last) {
    for (std::int32_t u = first; u <= last; ++u) {
      const std::int32_t m = rows.transformMultiples[u];
      rows.transformCosines[m] = cosl(static_cast<long double>(m) * w);
    }
    rows.transformBlockFaulted[first] = takeFaultFlags();
    for (std::int32_t u = first + 1; u <= last; ++u) rows.transformBlockFaulted[u] = false;
  };
  engineSweep(pool, 0, used - 1, cosineCost, sweep);
  for (std::int32_t u = 0; u < used; ++u) {
    if (rows.transformBlockFaulted[u]) return false;
  }
  return true;
}

// Cosine transform of the samples, scaled: coefficients of the series in
// the (possibly mapped) frequency.
//
// The coefficients are independent sums: they are formed on the pool's
// threads, and one whose sum raised a fault is formed again here, so that
// the calling thread's flags end as one pass over them leaves them.
void transformSamples(GridProblem& problem, const EngineRows& work, float sampleDivisor, SweepPool& pool) {
  const std::int32_t count = problem.cosineCount;
  const double w = round64(static_cast<long double>(problem.twoPi) / sampleDivisor);
  // The library's extended cosine of an argument beyond pi/4 costs several
  // times the sums that use it. Where every argument is within the fast
  // cosine's range, the table holds fast cosines, and each coefficient is
  // the 32-bit rounding of its sum over them wherever that is certain to be
  // the rounding of the sum over the library's (elsewhere the sum is formed
  // again over the library's).
  const bool fast = count >= 2 && std::isfinite(w) &&
                    fabsl(static_cast<long double>((count - 1) * (count - 1)) * w) <= fastCosineLimit;
  const bool formed = count >= 2 && formTransformCosines(problem, count, w, fast, pool);
  const long double* cosines = work.transformCosines;
  auto coefficient = [&](std::int32_t j) {
    const long double a = static_cast<long double>(j - 1) * w;
    long double sum = 0.0L;
    if (fast) {
      long double size = fabsl(work.sampleValues[1]);
      for (std::int32_t k = 1; k <= count - 1; ++k) {
        sum = sum + work.sampleValues[k + 1] * cosines[(j - 1) * k];
        size = size + fabsl(work.sampleValues[k + 1]);
      }
      const long double v = 2.0L * sum + work.sampleValues[1];
      // The sums over the two tables differ by less than 2 (4 count + 8)
      // units of the extended format of the size (the cosines' difference
      // and each sum's own rounding), their last steps by a unit of v each:
      // far below this bound for up to 256 terms.
      float rounded;
      if (certainRound32(v, 0x1p-48L * (size + fabsl(v)), rounded)) return rounded;
      sum = 0.0L;
      for (std::int32_t k = 1; k <= count - 1; ++k) {
        sum = sum + work.sampleValues[k + 1] * cosl(static_cast<long double>((j - 1) * k) * w);
      }
    } else if (formed) {
      for (std::int32_t k = 1; k <= count - 1; ++k) sum = sum + work.sampleValues[k + 1] * cosines[(j - 1) * k];
    } else {
      for (std::int32_t k = 1; k <= count - 1; ++k) sum = sum + work.sampleValues[k + 1] * cosl(a * k);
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
  const std::int64_t termCost = formed ? tabledTermCost : cosineCost;
  engineSweep(pool, 1, count, static_cast<std::int64_t>(count) * termCost, sweep);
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
void convertFromMappedVariable(GridProblem& problem, EngineRows& work, float mapScale, float mapOffset) {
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

void recoverCoefficients(GridProblem& problem, SweepPool& pool) {
  EngineRows& work = problem.rows;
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

  samplePolynomial(problem, work, fullRange, mapScale, mapOffset, step, pool);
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
