#include "parallel/design_pool.h"

#include <atomic>
#include <cfenv>
#include <chrono>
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

// A helper is late when its caller, done with every block it could claim,
// waits for the helper's blocks longer than this and longer than twice its
// own part of the sweep: the machine's other work holds the pool's threads
// up. The next sweeps then run on their callers alone, which is faster
// than waiting for threads that do not get a CPU.
constexpr std::chrono::nanoseconds lateHelperWait{1000000};
constexpr std::int32_t sweepsAloneAfterALateHelper = 32;

// Items of block b of n blocks over itemCount items.
std::int32_t blockStart(std::int32_t b, std::int32_t n, std::int32_t itemCount) {
  return static_cast<std::int32_t>(static_cast<std::int64_t>(b) * itemCount / n);
}

// One caller's sweep, in a slot the pool owns, so that a pool thread still
// looking at a sweep that has ended touches nothing of its caller's: a slot
// serves one sweep after another, each under a generation of its own, and
// a thread can claim a block only of the generation it joined. The fields
// without a comment are set under the pool's mutex before the sweep is
// listed and only read while it runs.
struct Slot {
  std::uint32_t generation = 0;
  BlockBody body = nullptr;
  void* context = nullptr;
  std::int32_t first = 0;
  std::int32_t itemCount = 0;
  std::int32_t blockCount = 0;
  std::int32_t helpersWanted = 0;  // pool threads it may take, the caller aside
  WorkerEnvironment environment{};
  // The generation in the high half, the next unclaimed block in the low
  // half; the blocks of this generation run to their end.
  std::atomic<std::uint64_t> claim{0};
  std::atomic<std::int32_t> blocksDone{0};
  // Under the pool's mutex: whether a sweep holds the slot, whether it is
  // open to the pool's threads, its place in the list of open sweeps, the
  // pool threads working on it and woken for it, and the signal that its
  // last block is done.
  bool held = false;
  bool open = false;
  Slot* previous = nullptr;
  Slot* next = nullptr;
  std::int32_t helpers = 0;
  std::int32_t woken = 0;
  std::condition_variable finished;

  std::int32_t nextBlock() const {
    return static_cast<std::int32_t>(claim.load(std::memory_order_relaxed) & 0xFFFFFFFFu);
  }
  bool wantsHelp() const { return helpers < helpersWanted && nextBlock() < blockCount; }
};

// What a thread taking part in a sweep needs of it, copied under the mutex.
struct Part {
  std::uint32_t generation = 0;
  BlockBody body = nullptr;
  void* context = nullptr;
  std::int32_t first = 0;
  std::int32_t itemCount = 0;
  std::int32_t blockCount = 0;
  WorkerEnvironment environment{};

  explicit Part(const Slot& slot)
      : generation(slot.generation),
        body(slot.body),
        context(slot.context),
        first(slot.first),
        itemCount(slot.itemCount),
        blockCount(slot.blockCount),
        environment(slot.environment) {}

  // Claims and runs blocks of its generation until none is left; true when
  // it ran the sweep's last block.
  bool runBlocks(Slot& slot) const {
    bool last = false;
    std::uint64_t claim = slot.claim.load(std::memory_order_acquire);
    for (;;) {
      if ((claim >> 32) != generation) return last;
      const std::int32_t block = static_cast<std::int32_t>(claim & 0xFFFFFFFFu);
      if (block >= blockCount) return last;
      if (!slot.claim.compare_exchange_weak(claim, claim + 1, std::memory_order_acq_rel, std::memory_order_acquire)) {
        continue;
      }
      runBlock(block);
      last = slot.blocksDone.fetch_add(1, std::memory_order_acq_rel) + 1 == blockCount;
      claim = slot.claim.load(std::memory_order_acquire);
    }
  }

  void runBlock(std::int32_t block) const {
    const std::int32_t from = first + blockStart(block, blockCount, itemCount);
    const std::int32_t to = first + blockStart(block + 1, blockCount, itemCount) - 1;
    body(context, from, to);
  }
};

}  // namespace

struct DesignPool::Impl::State {
  std::mutex mutex;
  std::condition_variable work;  // a sweep was opened, a thread came free, or the pool stops
  bool stopping = false;
  Slot* firstOpen = nullptr;  // the open sweeps, oldest first
  Slot* lastOpen = nullptr;
  std::unique_ptr<std::thread[]> threads;
  std::int32_t threadCount = 0;
  // One per thread the pool may keep busy: more sweeps at once than that
  // leave no thread to help them, and run on their callers alone.
  std::unique_ptr<Slot[]> slots;
  std::int32_t slotCount = 0;
  std::int64_t minimumWork = minimumWorkPerThread;
  // Design calls registered, sweeps open, pool threads working on a sweep:
  // changed under the mutex (a helper leaving its sweep frees its thread
  // before it has the mutex again), read without it by threadsFor.
  std::atomic<std::int32_t> calls{0};
  std::atomic<std::int32_t> openJobs{0};
  std::atomic<std::int32_t> busyHelpers{0};
  // Sweeps still to run on their callers alone after a late helper.
  std::atomic<std::int32_t> sweepsAlone{0};

  // True (and one fewer to go) while sweeps run alone after a late helper.
  bool runsAlone() {
    std::int32_t left = sweepsAlone.load(std::memory_order_relaxed);
    while (left > 0 && !sweepsAlone.compare_exchange_weak(left, left - 1, std::memory_order_relaxed)) {
    }
    return left > 0;
  }

  // The open sweep that wants help and has the fewest helpers (the oldest of
  // those); none when no sweep wants help or every thread the pool may keep
  // busy is taken by a caller or a helper. Under the mutex.
  Slot* jobToHelp() const {
    if (idleThreads() < 1) return nullptr;
    Slot* chosen = nullptr;
    for (Slot* slot = firstOpen; slot != nullptr; slot = slot->next) {
      if (slot->wantsHelp() && (chosen == nullptr || slot->helpers < chosen->helpers)) chosen = slot;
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

  // How many more threads to wake for the sweep: up to two, no more than
  // `limit`, as long as fewer than it wants have been woken; counted as
  // woken. Under the mutex.
  static std::int32_t wakesFor(Slot& slot, std::int32_t limit) {
    std::int32_t wakes = 0;
    while (wakes < 2 && wakes < limit && slot.woken < slot.helpersWanted) {
      ++slot.woken;
      ++wakes;
    }
    return wakes;
  }

  // Wakes a sleeping thread when a thread has come free (a call or a sweep
  // ended) while an open sweep still wants help. Under the mutex; the wake
  // costs nothing when no thread sleeps.
  void wakeForWaitingJob() {
    if (jobToHelp() != nullptr) work.notify_one();
  }

  // A free slot, held; none when every slot is held. Under the mutex.
  Slot* hold() {
    for (std::int32_t k = 0; k < slotCount; ++k) {
      if (!slots[k].held) {
        slots[k].held = true;
        return &slots[k];
      }
    }
    return nullptr;
  }

  void list(Slot& slot) {
    ++openJobs;
    slot.open = true;
    slot.previous = lastOpen;
    slot.next = nullptr;
    (lastOpen ? lastOpen->next : firstOpen) = &slot;
    lastOpen = &slot;
  }

  void unlist(Slot& slot) {
    --openJobs;
    slot.open = false;
    (slot.previous ? slot.previous->next : firstOpen) = slot.next;
    (slot.next ? slot.next->previous : lastOpen) = slot.previous;
  }

  void workerLoop() {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      Slot* slot = nullptr;
      work.wait(lock, [&] { return stopping || (slot = jobToHelp()) != nullptr; });
      if (stopping) return;
      ++slot->helpers;
      ++busyHelpers;
      const Part part(*slot);
      const std::int32_t wakes = wakesFor(*slot, idleThreads());
      lock.unlock();
      // Each thread that joins wakes up to two more: no thread pays for
      // waking them all (a wake is a system call, and on a virtual machine
      // an interrupt to another CPU).
      for (std::int32_t i = 0; i < wakes; ++i) work.notify_one();
      enterWorkerEnvironment(part.environment);
      const bool ranLast = part.runBlocks(*slot);
      // Free for the budget at once: the sweeps that start before this
      // thread has the mutex again may wake another.
      --busyHelpers;
      lock.lock();
      // The slot may serve a later sweep by now, with helpers of its own.
      if (slot->generation == part.generation) --slot->helpers;
      // The caller waits for the last block under this mutex.
      if (ranLast) slot->finished.notify_one();
    }
  }
};

DesignPool::Impl::Impl(std::int32_t threadCount, std::int64_t minimumWork) : state_(new (std::nothrow) State) {
  if (state_ == nullptr) return;
  state_->minimumWork = minimumWork < 1 ? 1 : minimumWork;
  if (threadCount < 1) return;
  state_->slots.reset(new (std::nothrow) Slot[static_cast<std::size_t>(threadCount) + 1]);
  if (!state_->slots) return;
  state_->slotCount = threadCount + 1;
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

  Slot* slot = nullptr;
  std::int32_t wakes = 0;
  if (threads > 1 && !state_->runsAlone()) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    slot = state_->hold();
    if (slot != nullptr) {
      slot->generation = slot->generation + 1;
      slot->body = body;
      slot->context = context;
      slot->first = first;
      slot->itemCount = itemCount;
      slot->blockCount = threads * blocksPerThread < itemCount ? threads * blocksPerThread : itemCount;
      slot->helpersWanted = threads - 1;
      slot->environment = environment;
      slot->helpers = 0;
      slot->woken = 0;
      slot->blocksDone.store(0, std::memory_order_relaxed);
      // The first block is the caller's: it always works on its own sweep.
      slot->claim.store(static_cast<std::uint64_t>(slot->generation) << 32 | 1u, std::memory_order_release);
      state_->list(*slot);
      // Only threads that may help are woken; while every thread is taken,
      // the sweep stays open to those that finish their work before it ends.
      wakes = State::wakesFor(*slot, state_->idleThreads());
    }
  }
  if (slot == nullptr) {
    body(context, first, last);
  } else {
    const auto started = std::chrono::steady_clock::now();
    for (std::int32_t i = 0; i < wakes; ++i) state_->work.notify_one();
    const Part part(*slot);
    part.runBlock(0);
    slot->blocksDone.fetch_add(1, std::memory_order_acq_rel);
    part.runBlocks(*slot);
    const auto claimed = std::chrono::steady_clock::now();
    std::unique_lock<std::mutex> lock(state_->mutex);
    state_->unlist(*slot);
    state_->wakeForWaitingJob();
    // Only blocks that helpers claimed and have not finished hold the
    // caller: a helper that joined but claimed nothing is not waited for.
    slot->finished.wait(lock, [&] { return slot->blocksDone.load(std::memory_order_acquire) == part.blockCount; });
    slot->held = false;
    lock.unlock();
    const auto waited = std::chrono::steady_clock::now() - claimed;
    if (waited > lateHelperWait && waited > 2 * (claimed - started)) {
      state_->sweepsAlone.store(sweepsAloneAfterALateHelper, std::memory_order_relaxed);
    }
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
