#pragma once
// The shared pool behind filterdesign::DesignPool: worker threads that any
// number of calling threads use at once. Each caller's sweep is a job of
// its own; the caller works on its job's blocks, and idle pool threads help
// with whichever jobs are open, so concurrent designs share the machine
// instead of each starting a thread per CPU. Blocks run under the masked
// environment of worker_environment.h, as in WorkerPool, and the calling
// thread's environment is restored when its sweep returns. A sweep
// allocates nothing.
#include <cstdint>

#include "library/extended_design.h"
#include "parallel/worker_pool.h"

namespace filterdesign {

struct DesignPool::Impl {
  explicit Impl(std::int32_t threadCount);
  ~Impl();
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  std::int32_t threadCount() const;

  // As WorkerPool::sweep: body over items first..last, in contiguous blocks,
  // returning when all are done; itemCost (roughly nanoseconds) decides how
  // many threads take part. May be called from many threads at once.
  void sweep(std::int32_t first, std::int32_t last, std::int64_t itemCost, detail::BlockBody body, void* context);

  template <class Body>
  void sweep(std::int32_t first, std::int32_t last, std::int64_t itemCost, Body& body) {
    sweep(
        first, last, itemCost,
        [](void* context, std::int32_t blockFirst, std::int32_t blockLast) {
          (*static_cast<Body*>(context))(blockFirst, blockLast);
        },
        &body);
  }

 private:
  struct State;
  State* state_;
};

}  // namespace filterdesign
