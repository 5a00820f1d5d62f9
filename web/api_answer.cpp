#include "web/api_answer.h"

namespace firdesign_web {

Answer jsonAnswer(const Json& value) {
  Answer answer;
  // Non-finite numbers become null; text that is no UTF-8 is replaced
  // rather than refused, so that every answer is valid JSON.
  answer.body = value.dump(-1, ' ', false, Json::error_handler_t::replace);
  return answer;
}

Answer errorAnswer(int status, const std::string& message, const std::string& field, const std::string& outcome) {
  Json body = {{"error", message}, {"field", field.empty() ? Json(nullptr) : Json(field)}};
  if (!outcome.empty()) body["outcome"] = outcome;
  Answer answer = jsonAnswer(body);
  answer.status = status;
  return answer;
}

Answer refusalAnswer(const RequestRefusal& refusal) {
  if (const auto* failure = dynamic_cast<const DesignFailure*>(&refusal)) {
    return errorAnswer(400, failure->what(), failure->field(), failure->outcome());
  }
  return errorAnswer(400, refusal.what(), refusal.field());
}

}  // namespace firdesign_web
