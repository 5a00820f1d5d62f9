/*
 * Bakes the header's version string into the library when it is compiled.
 */
#include "library/version.h"

namespace filterdesign {

const char* version() { return FILTERDESIGN_VERSION_STRING; }

}  // namespace filterdesign
