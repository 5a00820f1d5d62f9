#pragma once
// The record formatter: layouts in edit-descriptor notation, parsed at run
// time, and list-directed output. Every finished record goes to putRecord
// (io/units.h). Write failures are fatal reports; nothing is returned.
#include <initializer_list>
#include <string_view>

#include "io/value.h"

namespace filterdesign::detail {

// Unit number of the console unit "*".
inline constexpr int consoleUnitNumber = -1;

// One formatted write statement with its whole value list.
void writeFormatted(int unit, std::string_view layout, std::initializer_list<Value> values = {});

// One list-directed write statement.
void writeListDirected(int unit, std::initializer_list<Value> values);

// A write statement whose value list is handed over in several steps
// (start, add values, finish); the records are the same as for the whole
// list at once. Records are passed on as soon as they are complete.
class WriteStatement {
 public:
  WriteStatement(int unit, std::string_view layout);  // formatted
  explicit WriteStatement(int unit);                  // list-directed
  WriteStatement(const WriteStatement&) = delete;
  WriteStatement& operator=(const WriteStatement&) = delete;
  ~WriteStatement();

  void add(const Value& value);
  void finish();  // ends the statement; must be called exactly once

 private:
  struct State;
  State* state_;
};

}  // namespace filterdesign::detail
