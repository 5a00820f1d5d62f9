#pragma once
// Shared helpers of the engine tests: a DesignSpec as the dialogue leaves it,
// the grid problem set up from one, a run in a child process (for the paths
// that stop the program) and a quiet in-process run (the engine writes its
// console records to standard output).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "io/narrowing.h"
#include "remez/design_spec.h"
#include "remez/grid_problem.h"
#include "remez/problem_setup.h"
#include "tests/test_support.h"

struct Band {
  double lower;  // Hz (of samplingFrequency)
  double upper;
  float value;  // desired value, slope or Hilbert magnitude, as entered
  float weight;
};

// Edges divided by the sampling frequency and the band-width sum formed as
// the dialogue does; Hilbert magnitudes held negated.
inline filterdesign::detail::DesignSpec makeSpec(int length, int type, int density, std::initializer_list<Band> bands,
                                                 double samplingFrequency = 1.0) {
  filterdesign::detail::DesignSpec request{};
  request.plotScale = 'L';
  request.samplingFrequency = samplingFrequency;
  request.filterLength = length;
  request.filterType = type;
  request.gridDensity = density;
  request.userAmplitude = 'N';
  request.userWeighting = 'N';
  int b = 0;
  for (const Band& band : bands) {
    ++b;
    request.EDGE[2 * b - 1] = filterdesign::detail::round64(static_cast<long double>(band.lower) / samplingFrequency);
    request.EDGE[2 * b] = filterdesign::detail::round64(static_cast<long double>(band.upper) / samplingFrequency);
    request.desiredValues[b] = type == 3 ? -band.value : band.value;
    request.WT[b] = band.weight;
  }
  request.bandCount = b;
  request.totalBandWidth = 0.0;
  for (int j = 1; j <= 2 * b - 1; j += 2) {
    request.totalBandWidth =
        static_cast<double>((static_cast<long double>(request.EDGE[j + 1]) - request.EDGE[j]) + request.totalBandWidth);
  }
  return request;
}

inline void setPi(filterdesign::detail::GridProblem& problem, double& pi) {
  pi = static_cast<double>(4.0L * atanl(1.0L));
  problem.twoPi = static_cast<double>(2.0L * pi);
}

// The grid problem of `request` as the program sets it up (with the
// built-in point functions); a set-up that does not complete fails the test.
inline std::unique_ptr<filterdesign::detail::GridProblem> preparedProblem(
    const filterdesign::detail::DesignSpec& request) {
  auto problem = std::make_unique<filterdesign::detail::GridProblem>();
  double pi = 0.0;
  setPi(*problem, pi);
  filterdesign::detail::ProblemShape shape{};
  EXPECT_EQ(filterdesign::detail::setUpProblem(request, filterdesign::detail::builtInPointFunctions(request), *problem,
                                               shape),
            filterdesign::detail::EngineOutcome::Completed);
  return problem;
}

struct ChildRun {
  std::string out;  // standard output of the child
  int exitCode = -1;
};

// Runs `body` in a forked child with standard output into a file. A body
// that returns instead of ending the program gives exit code 101.
inline ChildRun runInChild(const std::function<void()>& body) {
  ScratchDir dir;
  const std::string path = dir.file("stdout");
  std::fflush(stdout);
  const pid_t pid = fork();
  if (pid == 0) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, 1);
    close(fd);
    body();
    std::fflush(stdout);
    _exit(101);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ChildRun run;
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.out = readFile(path);
  // A console line left open by an earlier test of this process is ended
  // first; it is not part of what the body wrote.
  if (run.out.rfind("\r\n", 0) == 0) run.out.erase(0, 2);
  return run;
}

// Runs `body` with standard output sent to /dev/null, and everything it
// writes captured into `captured` when given.
inline void runQuietly(const std::function<void()>& body, std::string* captured = nullptr) {
  ScratchDir dir;
  const std::string path = dir.file("stdout");
  std::fflush(stdout);
  const int saved = dup(1);
  const int fd = open(captured ? path.c_str() : "/dev/null", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  dup2(fd, 1);
  close(fd);
  body();
  std::fflush(stdout);
  dup2(saved, 1);
  close(saved);
  if (captured) *captured = readFile(path);
}
