/*
 * Pairs each condition number with its report text. The numbers ascend with gaps, so a number is
 * not an index and an entry has to be searched for.
 */
#include "io/io_conditions.h"

namespace filterdesign::detail {

const IoCondition ioConditions[] = {
    {6100, "integer value too large"},
    {6101, "invalid character in integer value"},
    {6102, "no number in real value"},
    {6103, "characters after the number in real value"},
    {6104, "real value out of range"},
    {6302, "second # in base#digits integer"},
    {6303, "base of integer not in 2 to 36"},
    {6407, "console line too long"},
    {6412, "invalid open request or file already connected to another unit"},
    {6414, "access denied"},
    {6415, "file already exists"},
    {6416, "file or path not found"},
    {6417, "too many open files"},
    {6418, "open failed or too many units"},
    {6421, "write failed (device error)"},
    {6422, "write failed (disk full)"},
    {6500, "read failed"},
    {6501, "end of input"},
    {6502, "repeat count not a whole number of at least 1"},
    {6503, "second repeat count"},
};

// Computed here because the header declares the array without a size, so sizeof cannot be applied
// to it in other sources.
const int ioConditionCount = static_cast<int>(sizeof ioConditions / sizeof ioConditions[0]);

}  // namespace filterdesign::detail
