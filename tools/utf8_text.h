#pragma once
// Text that must be UTF-8: JSON strings and the titles of SVG pictures.
#include <cstddef>
#include <string>
#include <string_view>

namespace filterdesign::detail {

// The length of the well-formed UTF-8 sequence that begins at `at` (1 for
// an ASCII byte), or 0 when the byte there begins none.
std::size_t utf8SequenceLength(std::string_view text, std::size_t at);

// `text` with each byte that begins no well-formed UTF-8 sequence, and each
// control character other than tab and line feed (which XML does not
// allow), replaced by U+FFFD.
std::string replaceNonUtf8(std::string_view text);

}  // namespace filterdesign::detail
