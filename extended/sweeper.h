#pragma once
// Where the sweeps of one design run: on the calling thread alone, on a
// WorkerPool of the call's own, or on a pool that many calls share. The
// engine sees only this: a way to run body(blockFirst, blockLast) over
// items first..last and return when all are done.
#include <cstdint>

#include "parallel/worker_pool.h"

namespace filterdesign::detail::extended {

class Sweeper {
 public:
  using Runner = void (*)(void* owner, std::int32_t first, std::int32_t last, std::int64_t itemCost, BlockBody body,
                          void* context);

  Sweeper() = default;  // the calling thread alone
  Sweeper(Runner runner, void* owner) : runner_(runner), owner_(owner) {}

  template <class Body>
  void sweep(std::int32_t first, std::int32_t last, std::int64_t itemCost, Body& body) const {
    if (last < first) return;
    if (runner_ == nullptr) {
      body(first, last);
      return;
    }
    runner_(
        owner_, first, last, itemCost,
        [](void* context, std::int32_t blockFirst, std::int32_t blockLast) {
          (*static_cast<Body*>(context))(blockFirst, blockLast);
        },
        &body);
  }

 private:
  Runner runner_ = nullptr;
  void* owner_ = nullptr;
};

}  // namespace filterdesign::detail::extended
