#pragma once
// Names given to generated C code.
#include <string>
#include <string_view>

namespace filterdesign::detail {

// Why `name` cannot name the array of a generated C header (an empty string
// when it can). The header also defines NAME_TAP_COUNT and guards itself with
// the upper-case NAME_TAPS_H, so the name must keep all of these ordinary
// identifiers of C and C++: a letter, then letters, digits and single
// underscores, no underscore at the end, at most 48 characters, and no
// keyword of either language.
std::string cIdentifierObjection(std::string_view name);

}  // namespace filterdesign::detail
