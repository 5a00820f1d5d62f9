#pragma once
// The line filling of list-directed output: one leading blank,
// 79 columns after it, fields of fixed widths with separator blanks, long
// character values split across lines. Used by writeListDirected and the
// list-directed WriteStatement; records go out through passRecord.
#include <string>

#include "io/precision.h"
#include "io/value.h"

namespace filterdesign::detail {

class ListDirectedWriter {
 public:
  static constexpr int lineColumns = 79;  // after the leading blank

  // Starts a statement on `unit`; `record` is the (reused) record buffer.
  void start(int unit, std::string* record);
  void add(const Value& value);
  void finish();  // passes the last record on

 private:
  void newLine();

  int unit_ = 0;
  std::string* record_ = nullptr;
  int free_ = lineColumns;
  bool firstOnLine_ = true;
  bool afterText_ = false;
};

}  // namespace filterdesign::detail
