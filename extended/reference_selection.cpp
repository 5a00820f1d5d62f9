#include "extended/reference_selection.h"

#include <algorithm>
#include <cmath>

#include "extended/shape.h"
#include "extended/turns.h"

namespace filterdesign::detail::extended {

void SelectionStorage::allocate(std::int64_t capacity) {
  const auto size = static_cast<std::size_t>(capacity);
  kept.resize(size);
  order.resize(size);
  previous.resize(size);
  next.resize(size);
  indices.resize(size);
  alive.resize(size);
}

namespace {

// Two frequencies that are one point of the polynomial's variable: the
// shared edge of touching bands, or points no x tells apart. A reference
// holds at most one of them.
// Frequencies of 0 to 0.5 further apart than 2^-20 have cosines that differ
// by more than 2 pi^2 2^-40 (their difference is 2 sin(pi (a + b))
// sin(pi |a - b|)), far above the rounding of either: they are told apart
// without the cosines.
bool samePoint(long double a, long double b) {
  if (a == b) return true;
  constexpr long double apart = 9.5367431640625E-7L;  // 2^-20
  if (a >= 0.0L && b >= 0.0L && a <= 0.5L && b <= 0.5L && fabsl(a - b) > apart) return false;
  return cosTurns(a) == cosTurns(b);
}

long double magnitude(const Extremum& e) { return fabsl(e.error); }

bool sameSign(const Extremum& a, const Extremum& b) { return (a.error < 0.0L) == (b.error < 0.0L); }

// Makes indices[0..count) into grid points of distinct, ascending
// frequencies, moving each as little as the order needs. False when the
// grid has too few distinct frequencies.
bool makeDistinct(const DesignGrid& grid, std::int32_t* indices, std::int32_t count) {
  const std::int32_t last = grid.count - 1;
  for (std::int32_t k = 1; k < count; ++k) {
    if (indices[k] <= indices[k - 1]) indices[k] = indices[k - 1] + 1;
    while (indices[k] <= last && grid.f[indices[k]] <= grid.f[indices[k - 1]]) ++indices[k];
    if (indices[k] > last) {
      // The rest go to the end; the backward pass spreads them.
      for (std::int32_t r = k; r < count; ++r) indices[r] = last;
      break;
    }
  }
  for (std::int32_t k = count - 2; k >= 0; --k) {
    if (indices[k] >= indices[k + 1]) indices[k] = indices[k + 1] - 1;
    while (indices[k] >= 0 && grid.f[indices[k]] >= grid.f[indices[k + 1]]) --indices[k];
    if (indices[k] < 0) return false;
  }
  return true;
}

// The position of f in its band in the Chebyshev variable of the band's
// interval of x = cos(2 pi f): 0 at the lower edge, 1 at the upper.
long double chebyshevPosition(const BandResponse& band, long double f) {
  const long double xa = cosTurns(band.lower), xb = cosTurns(band.upper);
  const long double x = cosTurns(f);
  long double u = (2.0L * x - xa - xb) / (xa - xb);
  u = u > 1.0L ? 1.0L : (u < -1.0L ? -1.0L : u);
  return acosl(u) / pi;
}

long double frequencyAtPosition(const BandResponse& band, long double s) {
  const long double xa = cosTurns(band.lower), xb = cosTurns(band.upper);
  long double x = 0.5L * (xa + xb) + 0.5L * (xa - xb) * cosTurns(0.5L * s);
  x = x > 1.0L ? 1.0L : (x < -1.0L ? -1.0L : x);
  const long double f = acosl(x) / (2.0L * pi);
  return f < band.lower ? band.lower : (f > band.upper ? band.upper : f);
}

void setFromGrid(const DesignGrid& grid, const std::int32_t* indices, std::int32_t count, Reference& reference) {
  reference.count = count;
  for (std::int32_t k = 0; k < count; ++k) {
    reference.f[k] = grid.f[indices[k]];
    reference.band[k] = grid.band[indices[k]];
  }
}

// The grid point of band points first..last nearest f.
std::int32_t nearestInBand(const DesignGrid& grid, std::int32_t first, std::int32_t last, long double f) {
  const long double* fs = grid.f.data();
  auto i = static_cast<std::int32_t>(std::lower_bound(fs + first, fs + last + 1, f) - fs);
  if (i > last) i = last;
  if (i > first && f - fs[i - 1] < fs[i] - f) --i;
  return i;
}

// The reference from indices[0..placed) placed band by band: bands too
// small for their share leave points to place, evenly over the grid among
// the others; then distinct and ascending.
bool finishPlacement(const DesignGrid& grid, std::int32_t* indices, std::int32_t placed, std::int32_t count,
                     Reference& reference) {
  for (std::int32_t k = placed; k < count; ++k)
    indices[k] =
        static_cast<std::int32_t>(static_cast<std::int64_t>(k - placed + 1) * (grid.count - 1) / (count - placed + 1));
  if (placed < count) std::sort(indices, indices + count);
  if (!makeDistinct(grid, indices, count)) return false;
  setFromGrid(grid, indices, count, reference);
  return true;
}

}  // namespace

bool selectReference(const ExtremumStorage& extrema, const Reference& current, SelectionStorage& storage,
                     Reference& reference, long double pinned) {
  // The extrema and the current reference together, in order: the
  // reference's own points (where the error is +-delta with alternating
  // signs) make sure that at least its count alternate even where the
  // error's extrema are lost in rounding, and each extremum replaces the
  // reference point of its sign beside it when it is larger. Of neighbours
  // with one sign (or at one point) the larger stays.
  std::int32_t pinnedAt = -1;
  if (pinned >= 0.0L) {
    for (std::int32_t r = 0; r < current.count; ++r) {
      if (current.f[r] == pinned) pinnedAt = r;
    }
    if (pinnedAt < 0) return false;
  }
  const auto flip = [&](long double f) { return pinnedAt >= 0 && f > pinned ? -1.0L : 1.0L; };
  const std::int32_t count = pinnedAt >= 0 ? current.count - 1 : current.count;
  std::int32_t m = 0;
  Extremum* kept = storage.kept.data();
  auto add = [&](const Extremum& e) {
    while (m > 0 && (sameSign(kept[m - 1], e) || samePoint(kept[m - 1].f, e.f))) {
      if (magnitude(kept[m - 1]) >= magnitude(e)) return;
      --m;
    }
    kept[m++] = e;
  };
  for (std::int32_t e = 0, r = 0; e < extrema.count || r < current.count;) {
    if (r >= current.count || (e < extrema.count && extrema.extrema[e].f <= current.f[r])) {
      Extremum extremum = extrema.extrema[e++];
      if (pinnedAt >= 0 && samePoint(extremum.f, pinned)) continue;
      extremum.error *= flip(extremum.f);
      add(extremum);
    } else {
      if (r != pinnedAt) {
        const long double level = r % 2 == 0 ? current.deviation : -current.deviation;
        add(Extremum{current.f[r], level * flip(current.f[r]), current.band[r]});
      }
      ++r;
    }
  }
  if (m < count) return false;

  // Removal of the smallest until count remain. An end goes alone; an
  // inner point takes the smaller of its neighbours with it, which then
  // share a sign. With one too many, the smaller end goes.
  std::int32_t* order = storage.order.data();
  std::int32_t* previous = storage.previous.data();
  std::int32_t* next = storage.next.data();
  unsigned char* alive = storage.alive.data();
  for (std::int32_t i = 0; i < m; ++i) {
    order[i] = i;
    previous[i] = i - 1;
    next[i] = i + 1 < m ? i + 1 : -1;
    alive[i] = 1;
  }
  std::int32_t head = 0, tail = m - 1, remaining = m;
  auto unlink = [&](std::int32_t i) {
    alive[i] = 0;
    if (previous[i] >= 0) next[previous[i]] = next[i];
    if (next[i] >= 0) previous[next[i]] = previous[i];
    if (i == head) head = next[i];
    if (i == tail) tail = previous[i];
    --remaining;
  };
  if (remaining > count) {
    std::sort(order, order + m,
              [&](std::int32_t a, std::int32_t b) { return magnitude(kept[a]) < magnitude(kept[b]); });
  }
  std::int32_t cursor = 0;
  while (remaining > count) {
    if (remaining == count + 1) {
      unlink(magnitude(kept[head]) <= magnitude(kept[tail]) ? head : tail);
      continue;
    }
    while (!alive[order[cursor]]) ++cursor;
    const std::int32_t i = order[cursor];
    if (i == head || i == tail) {
      unlink(i);
      continue;
    }
    const std::int32_t before = previous[i], after = next[i];
    unlink(i);
    unlink(magnitude(kept[before]) <= magnitude(kept[after]) ? before : after);
  }
  reference.count = current.count;
  std::int32_t k = 0;
  bool pinPlaced = pinnedAt < 0;
  for (std::int32_t i = head; i >= 0; i = next[i]) {
    if (!pinPlaced && kept[i].f > pinned) {
      reference.f[k] = pinned;
      reference.band[k++] = current.band[pinnedAt];
      pinPlaced = true;
    }
    reference.f[k] = kept[i].f;
    reference.band[k] = kept[i].band;
    ++k;
  }
  if (!pinPlaced) {
    reference.f[k] = pinned;
    reference.band[k] = current.band[pinnedAt];
  }
  return true;
}

bool evenReference(const DesignGrid& grid, std::int32_t count, SelectionStorage& storage, Reference& reference) {
  std::int32_t* indices = storage.indices.data();
  if (grid.count < count || count < 2) return false;
  for (std::int32_t k = 0; k < count; ++k) {
    indices[k] = static_cast<std::int32_t>(static_cast<std::int64_t>(k) * (grid.count - 1) / (count - 1));
  }
  if (!makeDistinct(grid, indices, count)) return false;
  setFromGrid(grid, indices, count, reference);
  return true;
}

bool startingReference(const Problem& problem, const DesignGrid& grid, std::int32_t count, SelectionStorage& storage,
                       Reference& reference) {
  const std::int32_t bands = problem.bandCount;
  if (count < 2 * bands) return evenReference(grid, count, storage, reference);
  if (grid.count < count) return false;
  // A best filter's error peaks at (nearly) every band edge, and a band's
  // extrema between its edges grow with its width: each band gets one point
  // first, and the rest are shared in proportion to the bands' grid points
  // (the running total rounded, so that the shares add up), each share
  // spread evenly over its band from edge to edge.
  std::int32_t* indices = storage.indices.data();
  const long double rest = static_cast<long double>(count - bands);
  std::int32_t placed = 0;
  for (std::int32_t b = 0; b < bands; ++b) {
    const std::int32_t first = grid.bandFirst[b], last = grid.bandLast[b];
    const std::int32_t upTo =
        b == bands - 1
            ? count
            : b + 1 + static_cast<std::int32_t>(llroundl(rest * static_cast<long double>(last + 1) / grid.count));
    std::int32_t share = upTo - placed;
    if (share > last - first + 1) share = last - first + 1;
    const BandResponse& band = problem.bands[b];
    for (std::int32_t j = 0; j < share; ++j) {
      const long double f = share == 1
                                ? 0.5L * (band.lower + band.upper)
                                : band.lower + (band.upper - band.lower) * j / static_cast<long double>(share - 1);
      indices[placed++] = nearestInBand(grid, first, last, f);
    }
  }
  return finishPlacement(grid, indices, placed, count, reference);
}

bool scaledReference(const Problem& problem, const DesignGrid& grid, const Reference& shorter, std::int32_t count,
                     const BandCounts& earlier, SelectionStorage& storage, Reference& reference) {
  std::int32_t* indices = storage.indices.data();
  // A shorter reference of no points places nothing (the caller spreads
  // the points evenly instead).
  if (grid.count < count || shorter.count < 1) return false;
  // Each band's share of the new count: its old points scaled, or, with an
  // earlier design besides, extended along the line through the two (a
  // band's count grows as a n + b: the points beside its edges do not
  // scale). Rounded so that the shares add up (the running total is
  // rounded, not each share).
  const BandCounts now = bandCountsOf(shorter, problem.bandCount);
  long double predicted[maxCountedBands];
  long double sum = 0.0L;
  for (std::int32_t b = 0; b < problem.bandCount; ++b) {
    long double share = static_cast<long double>(now.count[b]) * count / shorter.count;
    if (earlier.total > 0 && earlier.total < shorter.count) {
      share = now.count[b] + static_cast<long double>(now.count[b] - earlier.count[b]) * (count - shorter.count) /
                                 (shorter.count - earlier.total);
    }
    predicted[b] = share < 0.0L ? 0.0L : share;
    sum += predicted[b];
  }
  if (!(sum > 0.0L)) {
    // An extension that leaves no band a point: the old shares instead.
    sum = 0.0L;
    for (std::int32_t b = 0; b < problem.bandCount; ++b) sum += predicted[b] = now.count[b];
  }
  if (!(sum > 0.0L)) return false;
  std::int32_t placed = 0;
  std::int32_t start = 0;  // the shorter reference's first point of band b
  long double running = 0.0L;
  for (std::int32_t b = 0; b < problem.bandCount; ++b) {
    const std::int32_t end = start + now.count[b];
    const std::int32_t first = grid.bandFirst[b], last = grid.bandLast[b];
    const std::int32_t room = last - first + 1;
    const auto before = static_cast<std::int64_t>(llroundl(running * count / sum));
    running += predicted[b];
    const std::int64_t upTo =
        b == problem.bandCount - 1 ? count : static_cast<std::int64_t>(llroundl(running * count / sum));
    std::int32_t share = static_cast<std::int32_t>(upTo - before);
    if (share > room) share = room;
    if (share > count - placed) share = count - placed;
    const std::int32_t old = end - start;
    for (std::int32_t j = 0; j < share && room > 0; ++j) {
      long double f;
      if (old >= 2) {
        // Linear in the order of the old points, in the band's Chebyshev
        // variable, in which the points crowding quadratically towards
        // every band edge are evenly spread: point j of share sits where
        // the old points put that fraction of the band's points.
        const long double t = share == 1
                                  ? 0.5L * (old - 1)
                                  : static_cast<long double>(j) * (old - 1) / static_cast<long double>(share - 1);
        const auto low = static_cast<std::int32_t>(t);
        const std::int32_t high = low + 1 < old ? low + 1 : low;
        const long double fraction = t - low;
        const long double s0 = chebyshevPosition(problem.bands[b], shorter.f[start + low]);
        const long double s1 = chebyshevPosition(problem.bands[b], shorter.f[start + high]);
        f = frequencyAtPosition(problem.bands[b], s0 + (s1 - s0) * fraction);
      } else {
        const BandResponse& band = problem.bands[b];
        f = share == 1 ? (old == 1 ? shorter.f[start] : 0.5L * (band.lower + band.upper))
                       : band.lower + (band.upper - band.lower) * j / static_cast<long double>(share - 1);
      }
      indices[placed++] = nearestInBand(grid, first, last, f);
    }
    start = end;
  }
  return finishPlacement(grid, indices, placed, count, reference);
}

BandCounts bandCountsOf(const Reference& reference, std::int32_t bandCount) {
  BandCounts counts;
  for (std::int32_t b = 0; b < bandCount && b < maxCountedBands; ++b) counts.count[b] = 0;
  for (std::int32_t k = 0; k < reference.count; ++k) ++counts.count[reference.band[k]];
  counts.total = reference.count;
  return counts;
}

bool sameReference(const Reference& a, const Reference& b) {
  if (a.count != b.count) return false;
  for (std::int32_t k = 0; k < a.count; ++k) {
    if (a.f[k] != b.f[k] || a.band[k] != b.band[k]) return false;
  }
  return true;
}

}  // namespace filterdesign::detail::extended
