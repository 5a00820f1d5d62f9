#pragma once
// Keyboard input: formatted character reads and list-directed reads from the
// console. Every failure is a fatal report (statement READ, unit CON).
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

#include "io/precision.h"

namespace filterdesign::detail {

// A formatted read with layout "(A)" or "(Aw)" into a fixed-length character
// target, blank-padded, nothing trimmed.
void readFormatted(int unit, std::string_view layout, char* target, int targetLength);

// One target of a list-directed read: a variable, or `count` consecutive
// array elements.
struct ReadTarget {
  enum class Kind : std::uint8_t { Integer32, Real32, Real64 } kind;
  void* first;
  int count;

  ReadTarget(std::int32_t& v) : kind(Kind::Integer32), first(&v), count(1) {}
  ReadTarget(float& v) : kind(Kind::Real32), first(&v), count(1) {}
  ReadTarget(double& v) : kind(Kind::Real64), first(&v), count(1) {}
  static ReadTarget array(std::int32_t* p, int n) { return ReadTarget(Kind::Integer32, p, n); }
  static ReadTarget array(float* p, int n) { return ReadTarget(Kind::Real32, p, n); }
  static ReadTarget array(double* p, int n) { return ReadTarget(Kind::Real64, p, n); }

 private:
  ReadTarget(Kind k, void* p, int n) : kind(k), first(p), count(n) {}
};

// One list-directed read statement; the targets are filled in order.
void readListDirected(int unit, std::initializer_list<ReadTarget> targets);
// The same statement over targets counted at run time.
void readListDirected(int unit, std::span<const ReadTarget> targets);

}  // namespace filterdesign::detail
