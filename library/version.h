#pragma once
// The design library's version, as a macro for the preprocessor and as a
// call for code that links a library other than the header it was compiled
// with. The build checks that it is the project's version.
#define FILTERDESIGN_VERSION_MAJOR 1
#define FILTERDESIGN_VERSION_MINOR 0
#define FILTERDESIGN_VERSION_PATCH 0
#define FILTERDESIGN_VERSION_STRING "1.0.0"

namespace filterdesign {

// The version of the linked library, "major.minor.patch" (a static string).
const char* version();

}  // namespace filterdesign
