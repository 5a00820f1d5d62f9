#include "parallel/design_pool.h"

#include <atomic>
#include <cfenv>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "parallel/worker_environment.h"

namespace filterdesign {

using namespace detail;

namespace {

// Blocks per thread: a thread slowed by the machine's other load leaves its
// later blocks to the others.
constexpr std::int32_t blocksPerThread = 8;

// Items of block b of n blocks over itemCount items.
std::int32_t blockStart(std::int32_t b, std::int32_t n, std::int32_t itemCount) {
  return static_cast<std::int32_t>(static_cast<std::int64_t>(b) * itemCount / n);
}

// One caller's sweep, in the caller's frame for as long as the sweep runs.
// The fields without a comment are set before the job is listed and only
// read afterwards.
struct Job {
  BlockBody body = nullptr;
  void* context = nullptr;
  std::int32_t first = 0;
  std::int32_t itemCount = 0;
  std::int32_t blockCount = 0;
  std::int32_t helpersWanted = 0;  // pool threads it may take, the caller aside
  WorkerEnvironment environment{};
  std::atomic<std::int32_t> nextBlock{0};  // the next unclaimed block
  // Under the pool's mutex: the pool threads working on it, whether it is
  // still open to them, its place in the list of open jobs, and the signal
  // that the last helper has left a closed job.
  std::int32_t helpers = 0;
  std::int32_t woken = 0;  // pool threads woken for it
  bool open = false;
  Job* previous = nullptr;
  Job* next = nullptr;
  std::condition_variable helpersLeft;

  void runBlock(std::int32_t block) const {
    const std::int32_t from = first + blockStart(block, blockCount, itemCount);
    const std::int32_t to = first + blockStart(block + 1, blockCount, itemCount) - 1;
    body(context, from, to);
  }

  // Claims and runs blocks until none is left.
  void runBlocks() {
    for (;;) {
      const std::int32_t block = nextBlock.fetch_add(1, std::memory_order_relaxed);
      if (block >= blockCount) return;
      runBlock(block);
    }
  }

  bool wantsHelp() const { return helpers < helpersWanted && nextBlock.load(std::memory_order_relaxed) < blockCount; }
};

}  // namespace

struct DesignPool::Impl::State {
  std::mutex mutex;
  std::condition_variable work;  // a job was opened, or the pool stops
  bool stopping = false;
  Job* firstOpen = nullptr;  // the open jobs, oldest first
  Job* lastOpen = nullptr;
  std::unique_ptr<std::thread[]> threads;
  std::int32_t threadCount = 0;
  std::int64_t minimumWork = minimumWorkPerThread;
  // Design calls registered, jobs open, pool threads working on a job:
  // changed under the mutex, read without it by threadsFor.
  std::atomic<std::int32_t> calls{0};
  std::atomic<std::int32_t> openJobs{0};
  std::atomic<std::int32_t> busyHelpers{0};

  // The open job that wants help and has the fewest helpers (the oldest of
  // those); none when no job wants help or every thread the pool may keep
  // busy is taken by a caller or a helper. Under the mutex.
  Job* jobToHelp() const {
    if (idleThreads() < 1) return nullptr;
    Job* chosen = nullptr;
    for (Job* job = firstOpen; job != nullptr; job = job->next) {
      if (job->wantsHelp() && (chosen == nullptr || job->helpers < chosen->helpers)) chosen = job;
    }
    return chosen;
  }

  // The pool's threads that may help now: those the calls in progress (at
  // least one) and the busy helpers leave of threadCount + 1, so that the
  // callers and the helpers together never keep more threads busy than the
  // pool was given. Under the mutex, or read without it as an estimate.
  std::int32_t idleThreads() const {
    const std::int32_t registered = calls.load(std::memory_order_relaxed);
    const std::int32_t sweeping = openJobs.load(std::memory_order_relaxed);
    std::int32_t callers = registered > sweeping ? registered : sweeping;
    if (callers < 1) callers = 1;
    return threadCount + 1 - callers - busyHelpers.load(std::memory_order_relaxed);
  }

  // How many more threads to wake for the job: up to two, no more than
  // `limit`, as long as fewer than it wants have been woken; counted as
  // woken. Under the mutex.
  static std::int32_t wakesFor(Job& job, std::int32_t limit) {
    std::int32_t wakes = 0;
    while (wakes < 2 && wakes < limit && job.woken < job.helpersWanted) {
      ++job.woken;
      ++wakes;
    }
    return wakes;
  }

  // Wakes a sleeping thread when a thread has come free (a call or a sweep
  // ended) while an open job still wants help. Under the mutex; the wake
  // costs nothing when no thread sleeps.
  void wakeForWaitingJob() {
    if (jobToHelp() != nullptr) work.notify_one();
  }

  void list(Job& job) {
    ++openJobs;
    job.open = true;
    job.previous = lastOpen;
    job.next = nullptr;
    (lastOpen ? lastOpen->next : firstOpen) = &job;
    lastOpen = &job;
  }

  void unlist(Job& job) {
    --openJobs;
    job.open = false;
    (job.previous ? job.previous->next : firstOpen) = job.next;
    (job.next ? job.next->previous : lastOpen) = job.previous;
  }

  void workerLoop() {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      Job* job = nullptr;
      work.wait(lock, [&] { return stopping || (job = jobToHelp()) != nullptr; });
      if (stopping) return;
      ++job->helpers;
      ++busyHelpers;
      const std::int32_t wakes = wakesFor(*job, idleThreads());
      lock.unlock();
      // Each thread that joins wakes up to two more: no thread pays for
      // waking them all (a wake is a system call, and on a virtual machine
      // an interrupt to another CPU).
      for (std::int32_t i = 0; i < wakes; ++i) work.notify_one();
      enterWorkerEnvironment(job->environment);
      job->runBlocks();
      lock.lock();
      --busyHelpers;
      // Once its caller has closed it, the job goes when the last helper
      // has left; the caller waits for that under this mutex.
      if (--job->helpers == 0 && !job->open) job->helpersLeft.notify_one();
    }
  }
};

DesignPool::Impl::Impl(std::int32_t threadCount, std::int64_t minimumWork) : state_(new (std::nothrow) State) {
  if (state_ == nullptr) return;
  state_->minimumWork = minimumWork < 1 ? 1 : minimumWork;
  if (threadCount < 1) return;
  state_->threads.reset(new (std::nothrow) std::thread[static_cast<std::size_t>(threadCount)]);
  if (!state_->threads) return;
  for (std::int32_t i = 0; i < threadCount; ++i) {
    try {
      state_->threads[i] = std::thread(&State::workerLoop, state_);
    } catch (const std::system_error&) {
      break;
    }
    // The running threads read the count under the mutex.
    std::lock_guard<std::mutex> lock(state_->mutex);
    ++state_->threadCount;
  }
}

DesignPool::Impl::~Impl() {
  if (state_ == nullptr) return;
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->stopping = true;
  }
  state_->work.notify_all();
  for (std::int32_t i = 0; i < state_->threadCount; ++i) state_->threads[i].join();
  delete state_;
}

std::int32_t DesignPool::Impl::threadCount() const { return state_ == nullptr ? 0 : state_->threadCount; }

std::int32_t DesignPool::Impl::threadsFor(std::int32_t itemCount, std::int64_t itemCost) const {
  if (state_ == nullptr) return 1;
  const std::int32_t wanted = sweepThreads(itemCount, itemCost, state_->threadCount + 1, state_->minimumWork);
  if (wanted == 1) return 1;
  // Only the threads that the calls in progress and the busy helpers leave
  // (a design that would get no help forms only what its walk reads), as
  // they are now; read without the mutex, which many callers would contend
  // for.
  const std::int32_t idle = state_->idleThreads();
  return idle < 1 ? 1 : (1 + idle < wanted ? 1 + idle : wanted);
}

void DesignPool::Impl::sweep(std::int32_t first, std::int32_t last, std::int64_t itemCost, BlockBody body,
                             void* context) {
  if (last < first) return;
  const std::int32_t itemCount = last - first + 1;
  // The threads its work would use; how many of them help is decided as
  // the pool's threads come free, not only when the sweep starts.
  const std::int32_t threads =
      state_ == nullptr ? 1 : sweepThreads(itemCount, itemCost, state_->threadCount + 1, state_->minimumWork);

  // A fault still pending from before belongs to the code before the sweep.
  asm volatile("fwait" ::: "memory");
  fenv_t callerEnvironment;
  fegetenv(&callerEnvironment);
  const WorkerEnvironment environment = maskedEnvironmentOfCaller();
  enterWorkerEnvironment(environment);

  if (threads == 1) {
    body(context, first, last);
  } else {
    Job job;
    job.body = body;
    job.context = context;
    job.first = first;
    job.itemCount = itemCount;
    job.blockCount = threads * blocksPerThread < itemCount ? threads * blocksPerThread : itemCount;
    job.helpersWanted = threads - 1;
    job.environment = environment;
    // The first block is the caller's: it always works on its own sweep.
    job.nextBlock.store(1, std::memory_order_relaxed);
    std::int32_t wakes = 0;
    {
      std::lock_guard<std::mutex> lock(state_->mutex);
      state_->list(job);
      // Only threads that may help are woken; while every thread is taken,
      // the job stays open to those that finish their work before it ends.
      wakes = State::wakesFor(job, state_->idleThreads());
    }
    for (std::int32_t i = 0; i < wakes; ++i) state_->work.notify_one();
    job.runBlock(0);
    job.runBlocks();
    std::unique_lock<std::mutex> lock(state_->mutex);
    state_->unlist(job);
    state_->wakeForWaitingJob();
    job.helpersLeft.wait(lock, [&] { return job.helpers == 0; });
  }

  // The flags raised by the blocks are discarded with the environment.
  fesetenv(&callerEnvironment);
}

DesignPool::Impl::Call::Call(Impl* pool) : pool_(pool != nullptr && pool->state_ != nullptr ? pool : nullptr) {
  if (pool_ == nullptr) return;
  std::lock_guard<std::mutex> lock(pool_->state_->mutex);
  ++pool_->state_->calls;
}

DesignPool::Impl::Call::~Call() {
  if (pool_ == nullptr) return;
  std::lock_guard<std::mutex> lock(pool_->state_->mutex);
  --pool_->state_->calls;
  pool_->state_->wakeForWaitingJob();
}

DesignPool::DesignPool(std::int32_t threadCount) : impl_(new (std::nothrow) Impl(threadCount)) {}

DesignPool::~DesignPool() = default;

std::int32_t DesignPool::threadCount() const { return impl_ ? impl_->threadCount() : 0; }

}  // namespace filterdesign
