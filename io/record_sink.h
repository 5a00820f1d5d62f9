#pragma once
// Where the record formatter hands its finished records. By default every
// record goes to putRecord (io/units.h); a test may install a sink of its own
// to capture the exact records (text and no-advance flag) a statement makes.
#include <string_view>

#include "io/precision.h"

namespace filterdesign::detail {

using RecordSink = void (*)(int unit, std::string_view record, bool noAdvance);

// Installs `sink` (null: putRecord again) and returns the one it replaces.
RecordSink setRecordSink(RecordSink sink);

// Passes one finished record to the sink, or to putRecord when none is set.
void passRecord(int unit, std::string_view record, bool noAdvance);

}  // namespace filterdesign::detail
