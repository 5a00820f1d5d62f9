// Linked into every test program: a test that ends its whole process (a
// plain stop reached by the code under test ends the program with _exit)
// would otherwise leave exit code 0, and its test would count as passed.
// Such an end, while a test runs in the test process itself, gives exit code
// 1 instead. Children forked by a test (death tests, runs in a child) end as
// they do. The test programs are linked with -Wl,--wrap=_exit, so every call
// of _exit comes here first.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

extern "C" [[noreturn]] void __real__exit(int code);

namespace {

pid_t testProcess = 0;
bool testRunning = false;

class TestInProgress : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    testProcess = getpid();
    testRunning = true;
  }
  void OnTestEnd(const ::testing::TestInfo&) override { testRunning = false; }
};

bool endsATestEarly() { return testRunning && getpid() == testProcess; }

void refuse() {
  std::fputs("\nthe test ended its process before it finished\n", stderr);
  std::fflush(stderr);
  __real__exit(1);
}

void refuseExitDuringATest() {
  if (endsATestEarly()) refuse();
}

const bool installed = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new TestInProgress);
  std::atexit(refuseExitDuringATest);
  return true;
}();

}  // namespace

extern "C" [[noreturn]] void __wrap__exit(int code) {
  if (endsATestEarly()) refuse();
  __real__exit(code);
}
