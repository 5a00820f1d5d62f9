#include "tools/c_identifier.h"

#include <algorithm>
#include <iterator>

namespace filterdesign::detail {

namespace {

// The longest name made from it, NAME_FRACTION_BITS, then stays within the
// 63 characters every C compiler tells apart.
constexpr std::size_t maxIdentifierLength = 48;

// The keywords of C23 and C++20 that begin with a letter, and the
// alternative operator spellings: a header naming its array after one of
// them could not be compiled as either language.
constexpr std::string_view keywords[] = {
    "alignas",
    "alignof",
    "and",
    "and_eq",
    "asm",
    "auto",
    "bitand",
    "bitor",
    "bool",
    "break",
    "case",
    "catch",
    "char",
    "char16_t",
    "char32_t",
    "char8_t",
    "class",
    "co_await",
    "co_return",
    "co_yield",
    "compl",
    "concept",
    "const",
    "const_cast",
    "consteval",
    "constexpr",
    "constinit",
    "continue",
    "decltype",
    "default",
    "delete",
    "do",
    "double",
    "dynamic_cast",
    "else",
    "enum",
    "explicit",
    "export",
    "extern",
    "false",
    "float",
    "for",
    "friend",
    "goto",
    "if",
    "inline",
    "int",
    "long",
    "mutable",
    "namespace",
    "new",
    "noexcept",
    "not",
    "not_eq",
    "nullptr",
    "operator",
    "or",
    "or_eq",
    "private",
    "protected",
    "public",
    "register",
    "reinterpret_cast",
    "requires",
    "restrict",
    "return",
    "short",
    "signed",
    "sizeof",
    "static",
    "static_assert",
    "static_cast",
    "struct",
    "switch",
    "template",
    "this",
    "thread_local",
    "throw",
    "true",
    "try",
    "typedef",
    "typeid",
    "typename",
    "typeof",
    "typeof_unqual",
    "union",
    "unsigned",
    "using",
    "virtual",
    "void",
    "volatile",
    "wchar_t",
    "while",
    "xor",
    "xor_eq",
};

// What <stdint.h> and <stddef.h> define beyond the patterns below, and
// errno, which C reserves everywhere: the header includes <stdint.h> for
// its fixed-point types, and a program that includes the header will often
// include both.
constexpr std::string_view libraryNames[] = {
    "NULL",          "offsetof",       "unreachable",    "size_t",           "ptrdiff_t", "max_align_t", "nullptr_t",
    "rsize_t",       "wint_t",         "SIZE_MAX",       "SIZE_WIDTH",       "RSIZE_MAX", "PTRDIFF_MIN", "PTRDIFF_MAX",
    "PTRDIFF_WIDTH", "SIG_ATOMIC_MIN", "SIG_ATOMIC_MAX", "SIG_ATOMIC_WIDTH", "WCHAR_MIN", "WCHAR_MAX",   "WCHAR_WIDTH",
    "WINT_MIN",      "WINT_MAX",       "WINT_WIDTH",     "memalignment",     "errno",
};

bool startsWith(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

bool endsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string cIdentifierObjection(std::string_view name) {
  if (name.empty()) return "the name is empty";
  if (name.size() > maxIdentifierLength) return "the name is longer than 48 characters";
  if (!isLetter(name[0])) return "the name must begin with a letter";
  for (const char c : name) {
    if (!isLetter(c) && !isDigit(c) && c != '_') return "the name may hold only letters, digits and underscores";
  }
  if (name.find("__") != std::string_view::npos || name.back() == '_') {
    return "the name may not hold two underscores in a row or end with one";
  }
  if (std::find(std::begin(keywords), std::end(keywords), name) != std::end(keywords)) {
    return "the name is a keyword of C or C++";
  }
  if (std::find(std::begin(libraryNames), std::end(libraryNames), name) != std::end(libraryNames)) {
    return "the name is defined by <stdint.h> or <stddef.h>, or reserved by C";
  }
  // Reserved by C for the integer types and their limits: int..._t and
  // uint..._t, and INT... or UINT... ending in _MAX, _MIN, _WIDTH or _C.
  if ((startsWith(name, "int") || startsWith(name, "uint")) && endsWith(name, "_t")) {
    return "the name is reserved by C for <stdint.h> (int..._t and uint..._t)";
  }
  if ((startsWith(name, "INT") || startsWith(name, "UINT")) &&
      (endsWith(name, "_MAX") || endsWith(name, "_MIN") || endsWith(name, "_WIDTH") || endsWith(name, "_C"))) {
    return "the name is reserved by C for <stdint.h> (INT... and UINT... ending in _MAX, _MIN, _WIDTH or _C)";
  }
  return {};
}

}  // namespace filterdesign::detail
