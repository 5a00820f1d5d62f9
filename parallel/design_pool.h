#pragma once
// The shared pool behind filterdesign::DesignPool: worker threads that any
// number of calling threads use at once. Each caller's sweep is a job of
// its own; the caller works on its job's blocks, and idle pool threads help
// with whichever jobs are open, so concurrent designs share the machine
// instead of each starting a thread per CPU. Blocks run under the masked
// environment of worker_environment.h, as in WorkerPool, and the calling
// thread's environment is restored when its sweep returns. A sweep
// allocates nothing: its job lives in one of the slots the pool allocates
// when it starts, one per thread it may keep busy; a sweep that finds them
// all taken runs on its caller alone. A sweep returns when its blocks are
// done, without waiting for a helper that has joined it but claimed none.
#include <cstdint>

#include "library/extended_design.h"
#include "parallel/sweep_pool.h"

namespace filterdesign {

struct DesignPool::Impl final : public detail::SweepPool {
  // threadCount worker threads (the callers aside; 0 or less: none, every
  // sweep runs on its caller). A thread the system refuses leaves the pool
  // smaller. The threads start here and end with the pool.
  explicit Impl(std::int32_t threadCount, std::int64_t minimumWork = detail::minimumWorkPerThread);
  ~Impl();
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  // The worker threads running.
  std::int32_t threadCount() const;

  // As SweepPool::sweep: body over items first..last, in contiguous blocks,
  // returning when all are done; itemCost (roughly nanoseconds) decides how
  // many threads may take part, the caller among them: one per minimumWork
  // of estimated work, never more than the items or than threadCount() + 1.
  // The pool's threads join while blocks are left and while the calls in
  // progress and the other helpers leave them free (see Call), also when
  // they come free after the sweep began. A caller kept waiting for a
  // helper's blocks (the machine's other work holding the pool's threads
  // up) makes the next few sweeps run on their callers alone. The caller
  // always runs the first block itself. May be called from many threads at
  // once; a body must not start a sweep of the same pool.
  using detail::SweepPool::sweep;
  void sweep(std::int32_t first, std::int32_t last, std::int64_t itemCost, detail::BlockBody body,
             void* context) override;
  std::int32_t threadsFor(std::int32_t itemCount, std::int64_t itemCost) const override;

  // A design call in progress on the pool, for its lifetime. The pool keeps
  // threadCount() + 1 threads busy at most: each call in progress (and each
  // caller inside a sweep, counted or not) takes one of them, and the pool's
  // threads help only with what is left, so that many concurrent calls
  // never put more threads to work than the machine was given, and a few
  // calls still get the rest of it. A call that does not register is
  // counted only while it is inside a sweep. threadsFor tells how many
  // threads a sweep would get now.
  class Call {
   public:
    explicit Call(Impl* pool);
    ~Call();
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;

   private:
    Impl* pool_;
  };

 private:
  struct State;
  State* state_;
};

}  // namespace filterdesign
