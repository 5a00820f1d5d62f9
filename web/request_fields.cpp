/*
 * Turns a request body into checked C++ values and throws RequestRefusal at the first fault.
 * parseBody yields a JSON object, refuseUnknownFields compares its keys with a list, and member
 * finds one field, which the typed readers then convert. Those readers take the field's name only
 * to word the refusal and to tag it for the caller.
 */
#include "web/request_fields.h"

#include <cmath>

namespace firdesign_web {

namespace {

constexpr std::size_t deepestNesting = 16;

// Words the kind of a value to fit after "not" in a refusal, as in "fs must be a number, not
// text".
std::string kindOf(const Json& value) {
  if (value.is_number()) return "a number";
  if (value.is_string()) return "text";
  if (value.is_boolean()) return "true or false";
  if (value.is_array()) return "a list";
  if (value.is_object()) return "an object";
  return "null";
}

}  // namespace

Json parseBody(std::string_view body) {
  Json parsed;
  try {
    // The callback sees each value's depth as it is read; a body nested
    // deeper than any request needs is refused before it is built.
    parsed = Json::parse(body, [](int depth, Json::parse_event_t, Json&) {
      // Throwing from inside the callback stops the parser at once, so the rest of a deeply nested
      // body is not read.
      if (static_cast<std::size_t>(depth) > deepestNesting) throw RequestRefusal("the JSON is nested too deeply", "");
      return true;
    });
  } catch (const RequestRefusal&) {
    throw;
  } catch (const Json::exception& error) {
    // nlohmann's text starts with its own tag ("[json.exception.parse_error.101] ");
    // the caller sees what follows it.
    std::string what = error.what();
    const std::size_t close = what.find("] ");
    if (close != std::string::npos) what = what.substr(close + 2);
    throw RequestRefusal("the body is not valid JSON: " + what, "");
  }
  if (!parsed.is_object()) throw RequestRefusal("the body must be a JSON object, not " + kindOf(parsed), "");
  return parsed;
}

// nlohmann's default object keeps its keys sorted, so of several unknown fields the one reported
// is the first in key order, not the first sent.
void refuseUnknownFields(const Json& body, std::initializer_list<std::string_view> known) {
  for (auto item = body.begin(); item != body.end(); ++item) {
    bool found = false;
    for (std::string_view name : known) found = found || item.key() == name;
    if (!found) {
      std::string list;
      for (std::string_view name : known) list += (list.empty() ? "" : ", ") + std::string(name);
      throw RequestRefusal("unknown field \"" + item.key() + "\"; the fields of this request are " + list, item.key());
    }
  }
}

// The pointer refers into body and stays good only while body lives unchanged. Treating null as
// absent lets a caller send null for an optional field and get its default.
const Json* member(const Json& body, std::string_view name) {
  const auto found = body.find(name);
  if (found == body.end() || found->is_null()) return nullptr;
  return &*found;
}

std::int32_t wholeNumber(const Json& value, const std::string& field) {
  if (value.is_number_integer()) {
    const auto number = value.get<std::int64_t>();
    if (number < INT32_MIN || number > INT32_MAX) throw RequestRefusal(field + " is out of range", field);
    return static_cast<std::int32_t>(number);
  }
  if (value.is_number_unsigned()) throw RequestRefusal(field + " is out of range", field);
  if (value.is_number_float()) {
    const double number = value.get<double>();
    // A real without a fraction counts as whole: 64.0 gives 64, while 64.5 is refused.
    if (std::floor(number) != number) throw RequestRefusal(field + " must be a whole number", field);
    // Both limits are exact as doubles, so the cast below sees only values that fit. An infinity
    // passes the fraction test above and is stopped here.
    if (!(number >= INT32_MIN && number <= INT32_MAX)) throw RequestRefusal(field + " is out of range", field);
    return static_cast<std::int32_t>(number);
  }
  throw RequestRefusal(field + " must be a whole number, not " + kindOf(value), field);
}

// Integers are accepted too and converted to double, so one beyond 2^53 may be rounded.
double realNumber(const Json& value, const std::string& field) {
  if (!value.is_number()) throw RequestRefusal(field + " must be a number, not " + kindOf(value), field);
  const double number = value.get<double>();
  if (!std::isfinite(number)) throw RequestRefusal(field + " must be a finite number", field);
  return number;
}

bool truthValue(const Json& value, const std::string& field) {
  if (!value.is_boolean()) throw RequestRefusal(field + " must be true or false, not " + kindOf(value), field);
  return value.get<bool>();
}

std::string text(const Json& value, const std::string& field) {
  if (!value.is_string()) throw RequestRefusal(field + " must be text, not " + kindOf(value), field);
  return value.get<std::string>();
}

std::vector<double> realArray(const Json& value, const std::string& field, std::size_t limit) {
  if (!value.is_array()) throw RequestRefusal(field + " must be a list of numbers, not " + kindOf(value), field);
  // The length is tested before the result is reserved and filled, so an overlong list costs no
  // second copy.
  if (value.size() > limit) {
    throw RequestRefusal(field + " holds " + std::to_string(value.size()) + " values; at most " +
                             std::to_string(limit) + " are accepted",
                         field);
  }
  std::vector<double> numbers;
  numbers.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    // The message names the element, such as "taps[3]", while the refusal's field stays "taps".
    const std::string name = field + "[" + std::to_string(i) + "]";
    if (!value[i].is_number()) throw RequestRefusal(name + " must be a number, not " + kindOf(value[i]), field);
    const double number = value[i].get<double>();
    if (!std::isfinite(number)) throw RequestRefusal(name + " must be a finite number", field);
    numbers.push_back(number);
  }
  return numbers;
}

}  // namespace firdesign_web
