#pragma once
// What the server sends back for one API request: the status, the body and
// its type, and any header of its own.
#include <string>
#include <utility>
#include <vector>

#include "web/request_fields.h"

namespace firdesign_web {

struct Answer {
  int status = 200;
  std::string contentType = "application/json";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
};

// 200 with the JSON text of `value`.
Answer jsonAnswer(const Json& value);

// `status` with {"error": message, "field": field or null}, and the
// design's outcome when it is not empty.
Answer errorAnswer(int status, const std::string& message, const std::string& field, const std::string& outcome = "");

// A refusal as its 400 answer.
Answer refusalAnswer(const RequestRefusal& refusal);

// A design the engine could not make: 400, with the outcome named.
class DesignFailure : public RequestRefusal {
 public:
  DesignFailure(const std::string& message, std::string field, std::string outcome)
      : RequestRefusal(message, std::move(field)), outcome_(std::move(outcome)) {}
  const std::string& outcome() const { return outcome_; }

 private:
  std::string outcome_;
};

}  // namespace firdesign_web
