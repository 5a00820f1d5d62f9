// Nothing else may live in this source: a harness that links its own
// endProcess must not pull this object in for another symbol.
#include "io/process_end.h"

#include <unistd.h>

#include "io/unit_table.h"

namespace filterdesign::detail {

void endProcess(int exitCode, std::string_view report) {
  if (!report.empty()) writeAllBytes(2, report.data(), report.size());
  closeEveryUnit();
  _exit(exitCode);
}

}  // namespace filterdesign::detail
