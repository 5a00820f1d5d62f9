#pragma once
#include "remez/design_spec.h"

namespace filterdesign::detail {

// The question-and-answer dialogue that fills DesignSpec. The listing file
// is created on unit 6 at the first answer; bad answers are asked again.
void readDesignSpec(DesignSpec& request);

}  // namespace filterdesign::detail
