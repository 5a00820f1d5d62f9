#pragma once
// One item of a value list handed to the record formatter: a 32-bit integer,
// a 32-bit real, a 64-bit real or a fixed-length character string.
#include <cstdint>
#include <string_view>

#include "io/precision.h"

namespace filterdesign::detail {

enum class ValueKind : std::uint8_t { Integer32, Real32, Real64, Text };

struct Value {
  ValueKind kind;
  std::int32_t integer = 0;
  float real32 = 0.0f;
  double real64 = 0.0;
  std::string_view text;  // not owned: the caller keeps it alive for the statement

  Value(std::int32_t v) : kind(ValueKind::Integer32), integer(v) {}
  Value(float v) : kind(ValueKind::Real32), real32(v) {}
  Value(double v) : kind(ValueKind::Real64), real64(v) {}
  Value(std::string_view v) : kind(ValueKind::Text), text(v) {}
  Value(const char* v) : kind(ValueKind::Text), text(v) {}
  // The width of a real is part of its value: store it first.
  Value(long double) = delete;
};

}  // namespace filterdesign::detail
