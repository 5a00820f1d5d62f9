#pragma once
// The one pool of design workers the module shares among every Python
// thread, and the per-call thread count of the `threads` arguments.
#include <pybind11/pybind11.h>

#include <cstdint>

#include "library/extended_design.h"

namespace firdesign_python {

namespace py = pybind11;

// Started on first use with FIRDESIGN_THREADS (or one per CPU the process
// may run on) threads in all, the callers' own counted; it lives as long as
// the process.
filterdesign::DesignPool* sharedPool();

// Sets options for a `threads` argument: None shares the pool; n >= 1 runs
// the call on n threads of its own, the calling thread among them (1: the
// calling thread alone).
void applyThreads(py::handle threads, filterdesign::DesignOptions& options);

// The `threads` argument checked: -1 for None, else n >= 1.
std::int32_t threadsArgument(py::handle threads);

}  // namespace firdesign_python
