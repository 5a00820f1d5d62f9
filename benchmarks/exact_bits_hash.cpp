// A hash of every byte the exact path gives for a fixed set of random
// requests, to show that a change to the engine leaves its bits alone.
//
//   exact_bits_hash [calling|default|pool] [count] [--expect=HASH] [--designs=FILE]
//
// calling: every design on the calling thread alone; default: the library's
// own threads (FIRDESIGN_THREADS or one per CPU); pool: four callers at once
// on one shared DesignPool. The requests are the same in every mode and at
// every run (a fixed seed): lengths 3 to 400 of both parities, 1 to 6 bands,
// the three filter types, grid densities and iteration limits in and out of
// range, weights from tiny to large, bands and transitions down to no width,
// and requests every outcome refuses. The program prints one hash over all
// designs and each outcome's count; with --designs it writes one line per
// design with its own hash, so that two runs can be compared line by line;
// with --expect it exits with status 1 when the hash is another.
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "library/extended_design.h"
#include "library/filter_design.h"

namespace {

using filterdesign::DesignRequest;
using filterdesign::DesignResult;

struct Random {
  std::uint64_t state;
  std::uint64_t next() {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  double uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }  // [0, 1)
  std::int32_t below(std::int32_t n) { return static_cast<std::int32_t>(next() % static_cast<std::uint64_t>(n)); }
  bool chance(double p) { return uniform() < p; }
};

// A request drawn from the generator; a few of each kind are refused or
// end without a design.
DesignRequest randomRequest(Random& r) {
  DesignRequest q;
  q.filterLength = 3 + r.below(398);
  if (r.chance(0.01)) q.filterLength = std::int32_t{-1} + r.below(5) * 100;  // -1, 99, ..., 399 and refusals
  if (r.chance(0.01)) q.filterLength = 400 + r.below(3);
  const double typePick = r.uniform();
  q.type = typePick < 0.6   ? filterdesign::FilterType::Multiband
           : typePick < 0.8 ? filterdesign::FilterType::Differentiator
                            : filterdesign::FilterType::Hilbert;
  if (r.chance(0.005)) q.type = static_cast<filterdesign::FilterType>(4);
  q.bandCount = 1 + r.below(6);
  if (r.chance(0.005)) q.bandCount = r.chance(0.5) ? 0 : 11;
  const std::int32_t bands = q.bandCount < 1 || q.bandCount > 10 ? 1 : q.bandCount;

  // Ascending edges in 0 to 0.5, often from 0 and to 0.5 exactly.
  double points[2 * filterdesign::maxBands];
  for (std::int32_t i = 0; i < 2 * bands; ++i) points[i] = 0.5 * r.uniform();
  for (std::int32_t i = 1; i < 2 * bands; ++i) {
    for (std::int32_t k = i; k > 0 && points[k] < points[k - 1]; --k) std::swap(points[k], points[k - 1]);
  }
  if (r.chance(0.6)) points[0] = 0.0;
  if (r.chance(0.6)) points[2 * bands - 1] = 0.5;
  // Near-degenerate: a band or a transition of (almost) no width.
  if (r.chance(0.1)) {
    const std::int32_t i = r.below(2 * bands - 1);
    const double gaps[] = {0.0, 1e-9, 1e-6, 1e-4};
    points[i + 1] = points[i] + gaps[r.below(4)];
    for (std::int32_t k = i + 2; k < 2 * bands; ++k) points[k] = points[k] < points[i + 1] ? points[i + 1] : points[k];
  }
  // Edges out of order or out of bounds.
  if (r.chance(0.02)) std::swap(points[0], points[2 * bands - 1]);
  if (r.chance(0.01)) points[r.below(2 * bands)] = r.chance(0.5) ? 0.62 : std::numeric_limits<double>::quiet_NaN();

  const double rates[] = {1.0, 1.0, 1.0, 8000.0, 44100.0, 2.5};
  q.samplingFrequency = rates[r.below(6)];
  for (std::int32_t i = 0; i < 2 * bands; ++i) q.edges[i] = points[i] * q.samplingFrequency;
  for (std::int32_t b = 0; b < bands; ++b) {
    switch (q.type) {
      case filterdesign::FilterType::Multiband:
        q.desired[b] = r.chance(0.7) ? static_cast<double>(r.below(2)) : 2.0 * r.uniform();
        break;
      case filterdesign::FilterType::Differentiator:
        q.desired[b] = (0.5 + 2.0 * r.uniform()) / q.samplingFrequency;
        break;
      default: q.desired[b] = r.chance(0.8) ? 1.0 : r.uniform(); break;
    }
    const double weightPick = r.uniform();
    q.weights[b] = weightPick < 0.5 ? 1.0 : weightPick < 0.97 ? std::exp(8.0 * r.uniform() - 3.0) : 1e-30;
  }
  if (r.chance(0.01)) q.weights[r.below(bands)] = 0.0;
  if (r.chance(0.005)) q.weights[r.below(bands)] = -1.0;
  if (r.chance(0.005)) q.desired[r.below(bands)] = r.chance(0.5) ? 1e39 : std::numeric_limits<double>::infinity();

  const double densityPick = r.uniform();
  q.gridDensity = densityPick < 0.6 ? 16 : densityPick < 0.95 ? 1 + r.below(40) : -r.below(3);
  const double limitPick = r.uniform();
  q.iterationLimit = limitPick < 0.85 ? 25 : limitPick < 0.98 ? 1 + r.below(6) : r.chance(0.5) ? 0 : 1001;
  return q;
}

struct Hash {
  std::uint64_t value = 0xCBF29CE484222325ull;
  void add(const void* bytes, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(bytes);
    for (std::size_t i = 0; i < size; ++i) value = (value ^ p[i]) * 0x100000001B3ull;
  }
  template <typename T>
  void field(const T& v) {
    add(&v, sizeof v);
  }
};

// Field by field, every byte of each field (no padding).
std::uint64_t hashOf(const DesignResult& d) {
  Hash h;
  h.field(d.status);
  h.field(d.message);
  h.field(d.tapCount);
  h.field(d.taps);
  h.field(d.deviation);
  h.field(d.bandCount);
  h.field(d.bandDeviation);
  h.field(d.bandDeviationDb);
  h.field(d.extremalCount);
  h.field(d.extremalFrequencies);
  h.field(d.iterationCount);
  h.field(d.iterationDeviations);
  return h.value;
}

}  // namespace

int main(int argc, char** argv) {
  std::string mode = "calling", expected, designsFile;
  int count = 2000;
  int position = 0;
  bool usage = false;
  for (int a = 1; a < argc; ++a) {
    const std::string argument = argv[a];
    if (argument.rfind("--expect=", 0) == 0) {
      expected = argument.substr(9);
    } else if (argument.rfind("--designs=", 0) == 0) {
      designsFile = argument.substr(10);
    } else if (position == 0) {
      mode = argument;
      ++position;
    } else if (position == 1) {
      count = std::atoi(argument.c_str());
      ++position;
    } else {
      usage = true;
    }
  }
  if (usage || count < 1 || (mode != "calling" && mode != "default" && mode != "pool")) {
    std::fprintf(stderr, "usage: exact_bits_hash [calling|default|pool] [count] [--expect=HASH] [--designs=FILE]\n");
    return 2;
  }
  Random random{20261226};
  std::vector<DesignRequest> requests(static_cast<std::size_t>(count));
  for (DesignRequest& q : requests) q = randomRequest(random);

  std::vector<std::uint64_t> hashes(requests.size());
  std::vector<filterdesign::DesignStatus> statuses(requests.size());
  std::unique_ptr<filterdesign::DesignPool> pool;
  if (mode == "pool") pool = std::make_unique<filterdesign::DesignPool>(14);
  filterdesign::ExecutionOptions execution;
  if (mode == "calling") execution.threads = 1;
  execution.pool = pool.get();

  std::atomic<std::size_t> nextIndex{0};
  auto work = [&] {
    auto result = std::make_unique<DesignResult>();
    for (std::size_t i; (i = nextIndex++) < requests.size();) {
      *result = mode == "default" ? filterdesign::designFilter(requests[i])
                                  : filterdesign::designFilter(requests[i], execution);
      hashes[i] = hashOf(*result);
      statuses[i] = result->status;
    }
  };
  if (mode == "pool") {
    std::vector<std::thread> callers;
    for (int c = 0; c < 4; ++c) callers.emplace_back(work);
    for (std::thread& t : callers) t.join();
  } else {
    work();
  }

  Hash all;
  for (std::uint64_t h : hashes) all.field(h);
  int outcomes[16] = {};
  for (filterdesign::DesignStatus s : statuses) ++outcomes[static_cast<int>(s) & 15];
  std::printf("%s, %d designs: %016llx\n", mode.c_str(), count, static_cast<unsigned long long>(all.value));
  for (int s = 0; s < 16; ++s) {
    if (outcomes[s] != 0) {
      std::printf("  %-28s %d\n", filterdesign::to_string(static_cast<filterdesign::DesignStatus>(s)), outcomes[s]);
    }
  }
  if (!designsFile.empty()) {
    std::FILE* out = std::fopen(designsFile.c_str(), "w");
    if (out == nullptr) return 1;
    for (std::size_t i = 0; i < hashes.size(); ++i) {
      std::fprintf(out, "%zu %d %d %s %016llx\n", i, requests[i].filterLength, static_cast<int>(requests[i].type),
                   filterdesign::to_string(statuses[i]), static_cast<unsigned long long>(hashes[i]));
    }
    std::fclose(out);
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(all.value));
  if (!expected.empty() && expected != text) {
    std::printf("expected %s\n", expected.c_str());
    return 1;
  }
  return 0;
}
