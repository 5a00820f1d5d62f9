/*
 * Turns cosine-series coefficients into filter taps in two stages. recoverImpulseResponse fills
 * the first half of H, with one set of formulas per symmetry and length parity, and mirroredTaps
 * unfolds that half into the full run. H and the coefficients count from 1, the unfolded array
 * from 0.
 */
#include "firdesign/impulse_response.h"

#include "io/narrowing.h"

namespace filterdesign::detail {

std::int32_t halfCount(const GridProblem& problem, const ProblemShape& shape) {
  return problem.cosineCount + (shape.antisymmetric == 1 && shape.oddLength == 1 ? 1 : 0);
}

std::int32_t mirroredTaps(const GridProblem& problem, const ProblemShape& shape, const float* H, float* taps) {
  const bool antisymmetric = shape.antisymmetric == 1;
  std::int32_t count = problem.cosineCount;
  std::int32_t next = 0;
  for (std::int32_t j = 1; j <= count; ++j) taps[next++] = H[j];
  if (shape.oddLength == 1) {
    if (antisymmetric) {
      taps[next++] = 0.0f;
    } else {
      --count;  // the centre tap was the last of the first half
    }
  }
  // Walks back from the last tap that has a partner: n = 3 in the odd symmetric case gives H1 H2
  // H3 H2 H1, and n = 2 in the odd antisymmetric case gives H1 H2 0 -H2 -H1.
  for (std::int32_t index = count; index >= 1; --index) taps[next++] = antisymmetric ? -H[index] : H[index];
  return next;
}

void recoverImpulseResponse(const GridProblem& problem, const ProblemShape& shape, float* H) {
  // Formed in extended precision from the 32-bit coefficients and the
  // 32-bit constants 0.25 and 0.5; rounded once, when stored. Where two steps
  // name the same entry (n <= 2) the later one stands.
  const float* a = problem.cosineCoefficients;
  const std::int32_t n = problem.cosineCount;
  const std::int32_t z = n + 1;
  const std::int32_t m = n - 1;
  const long double quarter = 0.25f;
  const long double half = 0.5f;
  auto sum = [&](std::int32_t i, std::int32_t k) { return static_cast<long double>(a[i]) + a[k]; };
  auto difference = [&](std::int32_t i, std::int32_t k) { return static_cast<long double>(a[i]) - a[k]; };

  if (shape.antisymmetric == 0 && shape.oddLength == 1) {
    for (std::int32_t j = 1; j <= m; ++j) H[j] = round32(half * a[z - j]);
    H[n] = a[1];
  } else if (shape.antisymmetric == 0) {
    H[1] = round32(quarter * a[n]);
    // Neighbouring coefficients pair up, highest first: with n = 4, H(2) takes a(3) + a(4) and
    // H(3) takes a(2) + a(3).
    for (std::int32_t j = 2; j <= m; ++j) H[j] = round32(quarter * sum(z - j, n + 2 - j));
    H[n] = round32(half * a[1] + quarter * a[2]);
  } else if (shape.oddLength == 1) {
    H[1] = round32(quarter * a[n]);
    if (m >= 1) H[2] = round32(quarter * a[m]);
    // The pair lies two apart here: with n = 4, H(3) is a quarter of a(2) - a(4).
    for (std::int32_t j = 3; j <= m; ++j) H[j] = round32(quarter * difference(z - j, n + 3 - j));
    // With n = 1 this reads a(3), the second entry past the series, so it must be zero by then.
    H[n] = round32(half * a[1] - quarter * a[3]);
    H[z] = 0.0f;
  } else {
    H[1] = round32(quarter * a[n]);
    for (std::int32_t j = 2; j <= m; ++j) H[j] = round32(quarter * difference(z - j, n + 2 - j));
    H[n] = round32(half * a[1] - quarter * a[2]);
  }
}

}  // namespace filterdesign::detail
