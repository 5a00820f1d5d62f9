#pragma once
// A pool of threads for the sweeps that dominate a run: the points of a
// response table, the grid points of one exchange iteration. It is an
// object owned by the run (or by a library call) and keeps no global state.
//
// Its sweeps are those of sweep_pool.h. The threads are started once, at the
// first sweep large enough to use them, and stay until the pool goes; a
// small sweep runs on the calling thread alone. Once the threads are started
// a sweep allocates nothing. A pool serves one calling thread, one sweep at
// a time.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "parallel/sweep_pool.h"
#include "parallel/worker_environment.h"

namespace filterdesign::detail {

class WorkerPool final : public SweepPool {
 public:
  // threadCount threads take part in a large sweep, the calling thread among
  // them; 1 (or less) runs every sweep on the calling thread. A sweep gets
  // one thread per minimumWork of its estimated work, at most threadCount.
  explicit WorkerPool(std::int32_t threadCount, std::int64_t minimumWork = minimumWorkPerThread);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  std::int32_t threadCount() const { return threadCount_; }

  using SweepPool::sweep;
  void sweep(std::int32_t first, std::int32_t last, std::int64_t itemCost, BlockBody body, void* context) override;
  std::int32_t threadsFor(std::int32_t itemCount, std::int64_t itemCost) const override;

 private:
  // The sweep under way; written under the mutex before generation_ moves.
  struct Job {
    std::uint64_t generation = 0;
    BlockBody body = nullptr;
    void* context = nullptr;
    std::int32_t first = 0;
    std::int32_t itemCount = 0;
    std::int32_t blockCount = 0;
    std::int32_t participants = 0;  // pool threads taking part, the caller aside
    std::int32_t joined = 0;        // pool threads that took part so far
    std::int32_t woken = 0;         // pool threads woken for it so far
    WorkerEnvironment environment{};
  };

  void startThreads();
  void workerLoop();
  // Wakes up to `count` more sleeping threads for the job of `generation`,
  // as long as fewer than its participants have been woken.
  void wakeFor(std::uint64_t generation, std::int32_t count);
  // Claims and runs blocks of the job until none is left.
  void runBlocks(const Job& job);

  std::int32_t threadCount_;
  std::int64_t minimumWork_;
  std::unique_ptr<std::thread[]> threads_;  // threadCount_ - 1 once started
  bool started_ = false;

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable finished_;
  bool stopping_ = false;
  Job job_;
  // Generation in the high half, next unclaimed block in the low half: a
  // thread still holding an earlier job can claim nothing of a later one.
  std::atomic<std::uint64_t> claim_{0};
  std::atomic<std::int32_t> blocksDone_{0};
};

}  // namespace filterdesign::detail
