#pragma once
// Reading the fields of a JSON request body, each refusal naming the field.
#include <cstdint>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace firdesign_web {

using Json = nlohmann::json;

// A request the server refuses: the message the caller sees and the field
// it is about (empty when it is about the whole body).
class RequestRefusal : public std::runtime_error {
 public:
  RequestRefusal(const std::string& message, std::string field)
      : std::runtime_error(message), field_(std::move(field)) {}
  const std::string& field() const { return field_; }

 private:
  std::string field_;
};

// The body as a JSON object. Malformed JSON, a value that is not an object,
// a number no 64-bit real holds and nesting deeper than 16 levels are
// refused.
Json parseBody(std::string_view body);

// Refuses the first member of `body` whose name is not in `known`.
void refuseUnknownFields(const Json& body, std::initializer_list<std::string_view> known);

// The member `name`, or nullptr when it is absent (a JSON null counts as
// absent).
const Json* member(const Json& body, std::string_view name);

// A whole number in the 32-bit range; a real number with a fraction, text
// and a value out of range are refused.
std::int32_t wholeNumber(const Json& value, const std::string& field);
// A finite real number.
double realNumber(const Json& value, const std::string& field);
bool truthValue(const Json& value, const std::string& field);
std::string text(const Json& value, const std::string& field);
// An array of finite real numbers, at most `limit` of them.
std::vector<double> realArray(const Json& value, const std::string& field, std::size_t limit);

}  // namespace firdesign_web
