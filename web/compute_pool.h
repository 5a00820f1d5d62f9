#pragma once
// The long computations (designs and length searches), each in a child
// process of its own, at most a fixed number at once. A child that runs
// past the time limit is killed, so that an abandoned design stops using
// the machine, and a child that fails takes nothing of the server with it.
#include <sys/types.h>

#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

#include "web/api_answer.h"

namespace firdesign_web {

class ComputePool {
 public:
  // `workers` children at once (>= 1), each given `timeLimit` seconds to
  // run (> 0); as many requests again may wait for a free worker, each for
  // at most the time limit.
  ComputePool(int workers, double timeLimit);
  ComputePool(const ComputePool&) = delete;
  ComputePool& operator=(const ComputePool&) = delete;

  // The answer of `route` ("/api/design", "/api/minimum-length") to `body`,
  // computed by this program run as "--compute" in a child process; 503
  // past the time limit or when too many requests wait already, 500 when
  // the child fails. Called from any thread.
  Answer run(std::string_view route, std::string_view body);

  // Kills the running children; every call of run() then ends with 503.
  void stop();

 private:
  bool acquire();
  void release();
  Answer runChild(std::string_view route, std::string_view body);

  const int workers_;
  const double timeLimit_;
  std::mutex mutex_;
  std::condition_variable freed_;
  int running_ = 0;
  int waiting_ = 0;
  bool stopping_ = false;
  std::set<pid_t> children_;
};

// The child's side: reads the route, a line end and the body from standard
// input and writes the status, a line end, the content type, a line end
// and the answer's body to standard output. Returns the exit status.
int runComputeChild();

}  // namespace firdesign_web
