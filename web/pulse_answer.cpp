/*
 * Computes a raised-cosine or square-root raised-cosine pulse and returns it as JSON with its
 * frequency response. Missing or mistyped fields throw RequestRefusal before a generator runs,
 * while a refusal by the generator itself becomes a DesignFailure tied to a request field. The
 * taps are copied into a vector that serves both the answer and responseCurve.
 */
#include "web/pulse_answer.h"

#include <memory>

#include "library/filter_design.h"
#include "web/api_answer.h"
#include "web/response_measure.h"

namespace firdesign_web {

namespace {

// The field a generator's refusal is about, from its first word.
std::string pulseFieldOf(const std::string& message) {
  if (message.rfind("FS", 0) == 0) return "fs";
  // "M*L" has to be tested before "M", which is a prefix of it and would name the field m instead.
  if (message.rfind("M*L", 0) == 0) return "l";
  if (message.rfind("M", 0) == 0) return "m";
  if (message.rfind("L", 0) == 0) return "l";
  if (message.rfind("ALPHA", 0) == 0) return "alpha";
  return "";
}

}  // namespace

Json pulseJson(const Json& body) {
  refuseUnknownFields(body, {"kind", "fs", "m", "l", "alpha"});
  // The reference returned points into body, so it is good only as long as body lives.
  const auto required = [&](const char* name) -> const Json& {
    const Json* value = member(body, name);
    if (value == nullptr) throw RequestRefusal(std::string(name) + " is missing", name);
    return *value;
  };
  const std::string kind = text(required("kind"), "kind");
  if (kind != "srrc" && kind != "rc")
    throw RequestRefusal("kind must be \"srrc\" or \"rc\", not \"" + kind + "\"", "kind");
  filterdesign::PulseRequest request;
  request.FS = realNumber(required("fs"), "fs");
  request.M = wholeNumber(required("m"), "m");
  request.L = wholeNumber(required("l"), "l");
  request.ALPHA = realNumber(required("alpha"), "alpha");
  auto pulse = std::make_unique<filterdesign::PulseTaps>();
  *pulse = kind == "srrc" ? filterdesign::squareRootRaisedCosineTaps(request) : filterdesign::raisedCosineTaps(request);
  // The counts and arrays below are read only after this test has passed.
  if (!pulse->ok) throw DesignFailure(pulse->message, pulseFieldOf(pulse->message), "refused");

  const std::size_t count = static_cast<std::size_t>(pulse->tapCount);
  const std::vector<double> taps(pulse->g, pulse->g + count);
  Json subfilters = Json::array();
  const std::size_t width = static_cast<std::size_t>(pulse->subfilterLength);
  for (std::size_t i = 0; i < static_cast<std::size_t>(pulse->M); ++i) {
    // The rows lie one after another: with a width of 6, row 1 is elements 6 to 11.
    subfilters.push_back(std::vector<double>(pulse->subfilters + i * width, pulse->subfilters + (i + 1) * width));
  }
  const double rate = request.FS * request.M;
  // 2049 points make 2048 equal steps from 0 to rate / 2, both ends included.
  const ResponseCurve curve = responseCurve(taps, rate, 2049);
  return {{"kind", kind},
          {"t", std::vector<double>(pulse->t, pulse->t + count)},
          {"taps", taps},
          {"subfilters", subfilters},
          {"response", {{"frequencies", curve.frequencies}, {"db", curve.db}}}};
}

}  // namespace firdesign_web
