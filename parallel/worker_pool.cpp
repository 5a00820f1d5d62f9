#include "parallel/worker_pool.h"

#include <cfenv>
#include <new>
#include <system_error>

namespace filterdesign::detail {

namespace {

// Blocks per thread: a thread slowed by the machine's other load leaves its
// later blocks to the others.
constexpr std::int32_t blocksPerThread = 4;

// Items of block b of n blocks over itemCount items.
std::int32_t blockStart(std::int32_t b, std::int32_t n, std::int32_t itemCount) {
  return static_cast<std::int32_t>(static_cast<std::int64_t>(b) * itemCount / n);
}

}  // namespace

WorkerPool::WorkerPool(std::int32_t threadCount, std::int64_t minimumWork)
    : threadCount_(threadCount < 1 ? 1 : threadCount), minimumWork_(minimumWork < 1 ? 1 : minimumWork) {}

WorkerPool::~WorkerPool() {
  if (!started_) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::int32_t i = 0; i < threadCount_ - 1; ++i) threads_[i].join();
}

std::int32_t WorkerPool::threadsFor(std::int32_t itemCount, std::int64_t itemCost) const {
  return sweepThreads(itemCount, itemCost, threadCount_, minimumWork_);
}

// A thread the system refuses leaves the pool smaller; a pool of none runs
// every sweep on the calling thread. Nothing is thrown.
void WorkerPool::startThreads() {
  started_ = true;
  threads_.reset(new (std::nothrow) std::thread[static_cast<std::size_t>(threadCount_ - 1)]);
  std::int32_t running = 0;
  if (threads_) {
    for (; running < threadCount_ - 1; ++running) {
      try {
        threads_[running] = std::thread(&WorkerPool::workerLoop, this);
      } catch (const std::system_error&) {
        break;
      }
    }
  }
  threadCount_ = running + 1;
}

void WorkerPool::runBlocks(const Job& job) {
  std::uint64_t claim = claim_.load(std::memory_order_acquire);
  for (;;) {
    if ((claim >> 32) != (job.generation & 0xFFFFFFFFu)) return;
    const std::int32_t block = static_cast<std::int32_t>(claim & 0xFFFFFFFFu);
    if (block >= job.blockCount) return;
    if (!claim_.compare_exchange_weak(claim, claim + 1, std::memory_order_acq_rel, std::memory_order_acquire)) continue;
    const std::int32_t from = job.first + blockStart(block, job.blockCount, job.itemCount);
    const std::int32_t to = job.first + blockStart(block + 1, job.blockCount, job.itemCount) - 1;
    job.body(job.context, from, to);
    if (blocksDone_.fetch_add(1, std::memory_order_acq_rel) + 1 == job.blockCount) {
      std::lock_guard<std::mutex> lock(mutex_);
      finished_.notify_one();
    }
    claim = claim_.load(std::memory_order_acquire);
  }
}

// The threads of a job are woken as a tree: the caller wakes two, and each
// thread that takes part wakes up to two more, so that no thread pays for
// waking them all (a wake is a system call, and on a virtual machine an
// interrupt to another CPU). Any thread may take any part: the first
// `participants` to see the job take it.
void WorkerPool::wakeFor(std::uint64_t generation, std::int32_t count) {
  std::int32_t wakes = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (job_.generation != generation) return;
    while (wakes < count && job_.woken < job_.participants) {
      ++job_.woken;
      ++wakes;
    }
  }
  for (std::int32_t i = 0; i < wakes; ++i) wake_.notify_one();
}

void WorkerPool::workerLoop() {
  std::uint64_t seen = 0;
  for (;;) {
    Job job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [&] { return stopping_ || job_.generation != seen; });
      if (stopping_) return;
      seen = job_.generation;
      if (job_.joined >= job_.participants) continue;
      ++job_.joined;
      job = job_;
    }
    wakeFor(job.generation, 2);
    enterWorkerEnvironment(job.environment);
    runBlocks(job);
  }
}

void WorkerPool::sweep(std::int32_t first, std::int32_t last, std::int64_t itemCost, BlockBody body, void* context) {
  if (last < first) return;
  const std::int32_t itemCount = last - first + 1;
  std::int32_t threads = threadsFor(itemCount, itemCost);

  // A fault still pending from before belongs to the code before the sweep.
  asm volatile("fwait" ::: "memory");
  fenv_t callerEnvironment;
  fegetenv(&callerEnvironment);
  const WorkerEnvironment environment = maskedEnvironmentOfCaller();
  enterWorkerEnvironment(environment);

  if (threads > 1) {
    if (!started_) startThreads();
    if (threadCount_ < threads) threads = threadCount_;
  }
  if (threads == 1) {
    body(context, first, last);
  } else {
    Job job;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      job_.generation = job_.generation + 1;
      job_.body = body;
      job_.context = context;
      job_.first = first;
      job_.itemCount = itemCount;
      job_.blockCount = threads * blocksPerThread < itemCount ? threads * blocksPerThread : itemCount;
      job_.participants = threads - 1;
      job_.joined = 0;
      job_.woken = 0;
      job_.environment = environment;
      blocksDone_.store(0, std::memory_order_relaxed);
      claim_.store((job_.generation & 0xFFFFFFFFu) << 32, std::memory_order_release);
      job = job_;
    }
    wakeFor(job.generation, 2);
    runBlocks(job);
    std::unique_lock<std::mutex> lock(mutex_);
    finished_.wait(lock, [&] { return blocksDone_.load(std::memory_order_acquire) == job.blockCount; });
  }

  // The flags raised by the blocks are discarded with the environment.
  fesetenv(&callerEnvironment);
}

}  // namespace filterdesign::detail
