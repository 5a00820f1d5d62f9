/*
 * Builds list-directed lines in a reused buffer that the caller lends through start, which must
 * come before any add. Each add charges the value and its separating blank against free_; newLine
 * passes on a line that is full and starts the next. finish passes on whatever the buffer holds,
 * even a lone blank.
 */
#include "io/list_directed.h"

#include "io/format.h"
#include "io/record_sink.h"
#include "io/render.h"

namespace filterdesign::detail {

void ListDirectedWriter::start(int unit, std::string* record) {
  unit_ = unit;
  record_ = record;
  record_->assign(1, ' ');
  free_ = lineColumns;
  firstOnLine_ = true;
  afterText_ = false;
}

void ListDirectedWriter::newLine() {
  passRecord(unit_, *record_, false);
  record_->assign(1, ' ');
  free_ = lineColumns;
  firstOnLine_ = true;
}

void ListDirectedWriter::add(const Value& value) {
  const int separator = (firstOnLine_ || afterText_) ? 0 : 1;
  const int width = listDirectedWidth(value);
  if (value.kind == ValueKind::Text) {
    std::string_view rest = value.text;
    if (separator + width < free_) {
      if (separator) record_->push_back(' ');
      record_->append(rest);
      free_ -= separator + width;
    } else {
      // Split: this line takes as many characters as it has columns left
      // (after the separator), the rest goes on lines of their own.
      if (separator && free_ > 0) {
        record_->push_back(' ');
        --free_;
      }
      for (;;) {
        // When free_ is already 0 this takes nothing, and the loop moves on to a new line. Text
        // that ends exactly in the last column leaves free_ at 0 with no empty line after it.
        const std::size_t take = rest.size() < static_cast<std::size_t>(free_) ? rest.size() : free_;
        record_->append(rest.substr(0, take));
        free_ -= static_cast<int>(take);
        rest.remove_prefix(take);
        if (rest.empty()) break;
        newLine();
      }
    }
    firstOnLine_ = false;
    afterText_ = true;
    return;
  }
  // The strict comparison keeps numbers out of the last column. Integers of width 11 leave 68, 56,
  // 44, 32, 20 and 8 columns free, so the seventh starts a new line.
  if (separator + width < free_) {
    if (separator) record_->push_back(' ');
    free_ -= separator + width;
  } else {
    newLine();  // the separator becomes the next line's leading blank
    free_ -= width;
  }
  appendListDirected(*record_, value);
  firstOnLine_ = false;
  afterText_ = false;
}

void ListDirectedWriter::finish() { passRecord(unit_, *record_, false); }

void writeListDirected(int unit, std::initializer_list<Value> values) {
  WriteStatement statement(unit);
  for (const Value& value : values) statement.add(value);
  statement.finish();
}

}  // namespace filterdesign::detail
