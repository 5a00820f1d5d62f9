#pragma once
// Names given to generated C code.
#include <string>
#include <string_view>

namespace filterdesign::detail {

// Why `name` cannot name the array of a generated C header (an empty string
// when it can). The header also defines NAME_TAP_COUNT and guards itself with
// the upper-case NAME_TAPS_H, so the name must keep all of these ordinary
// identifiers of C and C++: a letter, then letters, digits and single
// underscores, no underscore at the end, at most 48 characters, no
// keyword of either language, no name <stdint.h> or <stddef.h> defines
// and none C reserves for them (int..._t, uint..._t, INT... and UINT...
// ending in _MAX, _MIN, _WIDTH or _C), and not errno.
std::string cIdentifierObjection(std::string_view name);

}  // namespace filterdesign::detail
