/*
 * Turns a layout text into a flat item list in one left-to-right pass by recursive descent: run
 * takes the outer parentheses, list the separators, and item one entry, calling list again for a
 * group. They share the read position and the first error, and a failed return unwinds the whole
 * parse. Items refer to literal text by offset into a separate buffer, so the two outputs must be
 * kept together.
 */
#include "io/layout.h"

namespace filterdesign::detail {

namespace {

class Parser {
 public:
  Parser(std::string_view text, Layout& layout, std::string& literals)
      : text_(text), layout_(layout), literals_(literals) {}

  LayoutError run() {
    layout_.count = 0;
    layout_.reversion = 0;
    layout_.reversionHasData = false;
    layout_.hasData = false;
    literals_.clear();
    skipBlanks();
    if (!at('(')) {
      fail("a layout starts with '('");
      return error_;
    }
    ++pos_;
    if (!list(0)) return error_;
    LayoutItem end;
    end.kind = LayoutItemKind::End;
    if (add(end) < 0) return error_;
    skipBlanks();
    if (pos_ < text_.size()) {
      fail("text after the closing parenthesis");
      return error_;
    }
    // Done last because reversion is final only once the whole list is read. For (I5,2(F8.2)) the
    // items are Integer, GroupOpen, Fixed, GroupClose, End with reversion 1, so Fixed at index 2
    // sets reversionHasData. Without that flag the formatter could go round a part that takes no
    // value and write records forever.
    for (int i = 0; i < layout_.count; ++i) {
      if (!isDataItem(layout_.items[i].kind)) continue;
      layout_.hasData = true;
      if (i >= layout_.reversion) layout_.reversionHasData = true;
    }
    return error_;
  }

 private:
  bool at(char c) const { return pos_ < text_.size() && text_[pos_] == c; }
  bool atDigit() const { return pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9'; }
  char upperAt() const {
    const char c = text_[pos_];
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  void skipBlanks() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
  }

  // Keeps the first error only. The constant false lets callers fail and return in one statement.
  bool fail(const char* message) {
    if (error_.position < 0) {
      error_.position = static_cast<int>(pos_);
      error_.message = message;
    }
    return false;
  }

  // Returns the index of the stored copy, or -1 with the error recorded when the array is full.
  int add(const LayoutItem& item) {
    if (layout_.count >= Layout::capacity) {
      fail("layout has too many items");
      return -1;
    }
    layout_.items[layout_.count] = item;
    return layout_.count++;
  }

  bool number(int& value) {
    skipBlanks();
    if (!atDigit()) return fail("number expected");
    value = 0;
    while (atDigit()) {
      value = value * 10 + (text_[pos_] - '0');
      // Tested after every digit, so value never exceeds 10000009 and the int cannot overflow.
      if (value > 1000000) return fail("number too large");
      ++pos_;
      skipBlanks();
    }
    return true;
  }

  // The items of a list whose '(' has been read, up to and including its ')'.
  bool list(int depth) {
    // The previous element decides what may follow: two items need a comma or slash between them,
    // and a comma may follow a slash but not the start or another comma.
    enum class Last { Start, Item, Comma, Slash } last = Last::Start;
    for (;;) {
      skipBlanks();
      if (pos_ >= text_.size()) return fail("missing ')'");
      const char c = text_[pos_];
      if (c == ')') {
        if (last == Last::Comma) return fail("item expected after ','");
        ++pos_;
        return true;
      }
      if (c == ',') {
        if (last == Last::Start || last == Last::Comma) return fail("unexpected ','");
        ++pos_;
        last = Last::Comma;
        continue;
      }
      if (c == '/') {
        LayoutItem slash;
        slash.kind = LayoutItemKind::Slash;
        if (add(slash) < 0) return false;
        ++pos_;
        last = Last::Slash;
        continue;
      }
      if (last == Last::Item) return fail("',' expected between items");
      if (!item(depth)) return false;
      last = Last::Item;
    }
  }

  bool item(int depth) {
    int repeat = -1;
    if (atDigit()) {
      if (!number(repeat)) return false;
      if (repeat == 0) return fail("a repeat count is at least 1");
    }
    // upperAt reads without a bounds check, so the end of the text has to be caught here, as after
    // a lone count.
    if (pos_ >= text_.size()) return fail("item expected");
    LayoutItem item;
    if (repeat > 0) item.repeat = repeat;
    switch (upperAt()) {
      case '\'':
        if (repeat > 0) return fail("a literal takes no repeat count");
        return literal();
      case 'X':
        ++pos_;
        item.kind = LayoutItemKind::Skip;
        // The count becomes the width: 5X is one item skipping 5 columns, not five repeats.
        item.width = repeat > 0 ? repeat : 1;
        item.repeat = 1;
        return add(item) >= 0;
      case '\\':
        if (repeat > 0) return fail("'\\' takes no repeat count");
        ++pos_;
        item.kind = LayoutItemKind::Backslash;
        return add(item) >= 0;
      case '(': {
        // The formatter keeps one frame per open group in an array of maxDepth entries, which this
        // bound keeps from overflowing.
        if (depth + 1 >= Layout::maxDepth) return fail("groups nested too deeply");
        ++pos_;
        item.kind = LayoutItemKind::GroupOpen;
        const int open = add(item);
        if (open < 0) return false;
        // Each outermost group overwrites this, so the last one wins and its repeat count applies
        // again on reversion. Without groups it stays 0, the first item.
        if (depth == 0) layout_.reversion = open;
        if (!list(depth + 1)) return false;
        LayoutItem close;
        close.kind = LayoutItemKind::GroupClose;
        close.partner = open;
        const int closeIndex = add(close);
        if (closeIndex < 0) return false;
        // The open item was copied into the array before its close was known, so the link is
        // filled in afterwards by index.
        layout_.items[open].partner = closeIndex;
        return true;
      }
      case 'I':
        ++pos_;
        item.kind = LayoutItemKind::Integer;
        if (!number(item.width)) return false;
        if (item.width == 0) return fail("a field is at least 1 column wide");
        return add(item) >= 0;
      case 'F':
      case 'E':
        item.kind = upperAt() == 'F' ? LayoutItemKind::Fixed : LayoutItemKind::Exponent;
        ++pos_;
        if (!number(item.width)) return false;
        if (item.width == 0) return fail("a field is at least 1 column wide");
        skipBlanks();
        if (!at('.')) return fail("'.' expected");
        ++pos_;
        if (!number(item.decimals)) return false;
        return add(item) >= 0;
      case 'A':
        ++pos_;
        item.kind = LayoutItemKind::Text;
        skipBlanks();
        if (atDigit()) {
          if (!number(item.width)) return false;
          if (item.width == 0) return fail("a field is at least 1 column wide");
        }
        return add(item) >= 0;
      default: return fail("unknown item");
    }
  }

  bool literal() {
    ++pos_;  // the opening apostrophe
    LayoutItem item;
    item.kind = LayoutItemKind::Literal;
    // An offset stays valid when the buffer reallocates as it grows; a pointer would not.
    item.textStart = static_cast<int>(literals_.size());
    for (;;) {
      if (pos_ >= text_.size()) return fail("literal without its closing apostrophe");
      const char c = text_[pos_++];
      if (c == '\'') {
        if (!at('\'')) break;
        ++pos_;  // an apostrophe written twice stands for one
      }
      literals_.push_back(c);
    }
    item.textLength = static_cast<int>(literals_.size()) - item.textStart;
    return add(item) >= 0;
  }

  std::string_view text_;
  Layout& layout_;
  std::string& literals_;
  std::size_t pos_ = 0;
  LayoutError error_;
};

}  // namespace

// After an error both outputs may be partly filled, so check the returned position before using
// them.
LayoutError parseLayout(std::string_view text, Layout& layout, std::string& literals) {
  return Parser(text, layout, literals).run();
}

}  // namespace filterdesign::detail
