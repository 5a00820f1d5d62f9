#pragma once

namespace filterdesign::detail {
// The condition lines of the F-reports: one entry per condition number, the
// text written after "- " in the report. Kept as a plain array so that it
// can be printed or listed as it stands.

struct IoCondition {
  int number;
  const char* text;
};

extern const IoCondition ioConditions[];
extern const int ioConditionCount;

// Condition numbers used by the runtime.
inline constexpr int conditionIntegerTooLarge = 6100;
inline constexpr int conditionBadIntegerCharacter = 6101;
inline constexpr int conditionNoRealNumber = 6102;
inline constexpr int conditionCharactersAfterReal = 6103;
inline constexpr int conditionRealOutOfRange = 6104;
inline constexpr int conditionSecondHash = 6302;
inline constexpr int conditionBadBase = 6303;
inline constexpr int conditionLineTooLong = 6407;
inline constexpr int conditionInvalidRequest = 6412;
inline constexpr int conditionAccessDenied = 6414;
inline constexpr int conditionFileExists = 6415;
inline constexpr int conditionNotFound = 6416;
inline constexpr int conditionTooManyOpenFiles = 6417;
inline constexpr int conditionOpenFailed = 6418;
inline constexpr int conditionDeviceWriteFailure = 6421;
inline constexpr int conditionDiskFull = 6422;
inline constexpr int conditionReadFailure = 6500;
inline constexpr int conditionEndOfInput = 6501;
inline constexpr int conditionRepeatBelowOne = 6502;
inline constexpr int conditionSecondRepeat = 6503;

}  // namespace filterdesign::detail
