/*
 * Checks UTF-8 by decoding each sequence, and repairs text by replacing what fails the check.
 */
#include "tools/utf8_text.h"

namespace filterdesign::detail {

// `at` must lie inside `text`, since the first byte is read unchecked.
std::size_t utf8SequenceLength(std::string_view text, std::size_t at) {
  const auto c = static_cast<unsigned char>(text[at]);
  if (c < 0x80) return 1;
  std::size_t length = 0;
  unsigned smallest = 0;
  unsigned code = 0;
  if (c >= 0xC2 && c <= 0xDF) {
    length = 2, smallest = 0x80, code = c & 0x1Fu;
  } else if (c >= 0xE0 && c <= 0xEF) {
    length = 3, smallest = 0x800, code = c & 0x0Fu;
  } else if (c >= 0xF0 && c <= 0xF4) {
    length = 4, smallest = 0x10000, code = c & 0x07u;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[at + k]);
    if ((next & 0xC0) != 0x80) return 0;
    code = (code << 6) | (next & 0x3Fu);
  }
  // The smallest code refuses overlong forms: E0 80 80 decodes to 0, below 0x800. Surrogates, such
  // as ED A0 80 (0xD800), are refused too.
  if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

std::string replaceNonUtf8(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    const std::size_t length = utf8SequenceLength(text, i);
    if (length == 0 || (c < 0x20 && c != '\t' && c != '\n')) {
      out += "\xEF\xBF\xBD";
      // Advancing a single byte lets the following ones be judged afresh, so a cut-off E2 82
      // becomes two replacement characters.
      ++i;
    } else {
      out.append(text.substr(i, length));
      i += length;
    }
  }
  return out;
}

}  // namespace filterdesign::detail
