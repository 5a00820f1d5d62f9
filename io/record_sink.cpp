/*
 * Routes finished records through one shared sink pointer. setRecordSink hands back the previous
 * sink so that a caller can reinstall it afterwards.
 */
#include "io/record_sink.h"

#include "io/units.h"

namespace filterdesign::detail {

namespace {
RecordSink currentSink = nullptr;
}

RecordSink setRecordSink(RecordSink sink) {
  const RecordSink previous = currentSink;
  currentSink = sink;
  return previous;
}

void passRecord(int unit, std::string_view record, bool noAdvance) {
  if (currentSink != nullptr) {
    currentSink(unit, record, noAdvance);
  } else {
    putRecord(unit, record, noAdvance);
  }
}

}  // namespace filterdesign::detail
