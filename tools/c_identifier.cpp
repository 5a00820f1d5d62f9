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
  return {};
}

}  // namespace filterdesign::detail
