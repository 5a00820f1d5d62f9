#pragma once
// Parser of record layouts in edit-descriptor notation into a
// flat list of items that the formatter executes. Nothing is allocated but
// the literal buffer, which the caller keeps and reuses.
#include <cstdint>
#include <string>
#include <string_view>

#include "io/precision.h"

namespace filterdesign::detail {

enum class LayoutItemKind : std::uint8_t {
  Literal,     // text = literals[textStart, textStart + textLength)
  Skip,        // nX: width = n
  Slash,       // "/"
  Backslash,   // "\"
  GroupOpen,   // r( : repeat = r, partner = index of its GroupClose
  GroupClose,  // )  : partner = index of its GroupOpen
  End,         // the closing parenthesis of the layout (always the last item)
  Integer,     // rIw
  Fixed,       // rFw.d
  Exponent,    // rEw.d
  Text,        // rA or rAw (width < 0: the value's own length)
};

inline bool isDataItem(LayoutItemKind kind) { return kind >= LayoutItemKind::Integer; }

struct LayoutItem {
  LayoutItemKind kind = LayoutItemKind::End;
  int repeat = 1;
  int width = -1;
  int decimals = 0;
  int textStart = 0;
  int textLength = 0;
  int partner = -1;
};

struct Layout {
  static constexpr int capacity = 160;  // items (the programs' longest layout has about 20)
  static constexpr int maxDepth = 16;   // nesting of groups

  LayoutItem items[capacity];
  int count = 0;
  int reversion = 0;              // where execution goes back to at the closing parenthesis
  bool reversionHasData = false;  // a data item lies between the reversion point and the end
  bool hasData = false;
};

struct LayoutError {
  int position = -1;  // character offset in the layout text; -1: no error
  const char* message = nullptr;
};

// Parses `text` into `layout`; unescaped literal characters are written to
// `literals` (cleared first). Blanks outside literals are ignored. Commas
// separate the items; no comma is needed before or after "/".
LayoutError parseLayout(std::string_view text, Layout& layout, std::string& literals);

}  // namespace filterdesign::detail
