/*
 * Turns one JSON request into a downloadable file of filter taps. The fields are read and checked
 * first, alone and against each other, and a failed check leaves as a RequestRefusal before
 * exportTaps runs. The taps then fill a TapFile by one of two routes, straight from the numbers or
 * through the text of a coefficient file. exportTaps renders that TapFile with the optional
 * fixed-point values, and the Answer carries the result as its body, with the file name and
 * conversion report as headers.
 */
#include "web/export_answer.h"

#include <cmath>
#include <cstdio>

#include "io/narrowing.h"
#include "io/render.h"
#include "library/extended_design.h"
#include "tools/c_identifier.h"
#include "tools/export_formats.h"
#include "tools/fixed_point.h"
#include "tools/tap_file.h"

namespace firdesign_web {

// The suite's own helpers: the tools' readers and writers, the narrowing rules.
using namespace filterdesign::detail;

namespace {

constexpr std::size_t longestSource = 64;

// Both members point at string literals, so a FormatFile can be returned by value and owns
// nothing.
struct FormatFile {
  const char* type;
  const char* extension;
};

// The text format has no case of its own and takes the default, as would a format added to
// ExportFormat without a case here.
FormatFile formatFile(ExportFormat format) {
  switch (format) {
    case ExportFormat::C: return {"text/x-c; charset=utf-8", ".h"};
    case ExportFormat::Csv: return {"text/csv; charset=utf-8", ".csv"};
    case ExportFormat::Json: return {"application/json", ".json"};
    case ExportFormat::Coe: return {"text/plain; charset=utf-8", ".coe"};
    default: return {"text/plain; charset=utf-8", ".txt"};
  }
}

// Gives four significant digits and an exponent: 0.0000152588 becomes "1.526e-05". The L in the
// format has to match the long double argument.
std::string shortNumber(long double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3Le", value);
  return text;
}

}  // namespace

Answer exportAnswer(const Json& body) {
  refuseUnknownFields(body, {"taps", "format", "name", "fixed", "double", "source", "exact"});
  const Json* tapsField = member(body, "taps");
  if (tapsField == nullptr) throw RequestRefusal("taps is missing", "taps");
  const std::vector<double> taps =
      realArray(*tapsField, "taps", static_cast<std::size_t>(filterdesign::extendedMaxTaps));
  if (taps.empty()) throw RequestRefusal("taps must hold at least one tap", "taps");

  const Json* formatField = member(body, "format");
  if (formatField == nullptr) throw RequestRefusal("format is missing: choose c, csv, json, coe or text", "format");
  ExportRequest request;
  const std::string format = text(*formatField, "format");
  if (!exportFormatNamed(format, request.format)) {
    throw RequestRefusal("unknown format \"" + format + "\": choose c, csv, json, coe or text", "format");
  }
  if (const Json* name = member(body, "name")) {
    request.name = text(*name, "name");
    const std::string objection = cIdentifierObjection(request.name);
    if (!objection.empty()) throw RequestRefusal("bad name: " + objection, "name");
  }
  if (const Json* fixed = member(body, "fixed")) {
    request.fixedBits = wholeNumber(*fixed, "fixed");
    // The range is tested only when the field is sent, which leaves 0 to mean "no fixed-point
    // conversion" in the tests below.
    if (request.fixedBits < minFixedBits || request.fixedBits > maxFixedBits) {
      throw RequestRefusal("fixed needs a number of bits from 2 to 32", "fixed");
    }
  }
  if (const Json* asDouble = member(body, "double")) request.asDouble = truthValue(*asDouble, "double");
  request.source = "firdesign-web";
  if (const Json* source = member(body, "source")) {
    request.source = text(*source, "source");
    bool plain = !request.source.empty() && request.source.size() <= longestSource;
    // Bytes outside printable ASCII fail whether char is signed or not: a UTF-8 byte is then
    // either below the space or above "~".
    for (const char c : request.source) plain = plain && c >= ' ' && c <= '~' && c != '/' && c != '\\';
    if (!plain) {
      throw RequestRefusal("source must be a plain name of 1 to 64 printable characters without \"/\"", "source");
    }
  }
  if (request.fixedBits > 0 && request.asDouble) throw RequestRefusal("fixed and double exclude each other", "double");
  if (request.format == ExportFormat::Coe && request.fixedBits == 0) {
    throw RequestRefusal("coe holds integers: give fixed bits", "fixed");
  }

  bool exactTaps = false;
  if (const Json* exact = member(body, "exact")) exactTaps = truthValue(*exact, "exact");
  if (exactTaps && taps.size() > static_cast<std::size_t>(filterdesign::maxFilterLength)) {
    throw RequestRefusal("the exact path's taps number at most 400", "taps");
  }
  for (std::size_t i = 0; i < taps.size(); ++i) {
    // The bound is the largest finite float. It is tested before either route calls round32, so a
    // tap such as 1e39 never reaches that narrowing.
    if (std::fabs(taps[i]) > 3.4028234663852886e38) {
      throw RequestRefusal("taps[" + std::to_string(i) + "] lies beyond the 32-bit range", "taps");
    }
  }

  TapFile file;
  if (exactTaps) {
    // The exact path's taps go the way of the programs' files: written as
    // firdesign's coefficient file holds them (its E22.8 records) and read
    // back as firexport reads that file, so that the result is the file
    // firexport writes from firdesign's coefficient file.
    std::string coefficients(1, ' ');
    appendInteger(coefficients, static_cast<std::int32_t>(taps.size()), 3);
    coefficients.append("\r\n");
    for (const double tap : taps) {
      coefficients.push_back(' ');
      appendExponent(coefficients, round32(tap), 22, 8);
      coefficients.append("\r\n");
    }
    TapFileResult read = readTapFile(coefficients, request.source);
    if (!read.ok) throw RequestRefusal(read.error, "taps");
    file = std::move(read.file);
  } else {
    // Each tap as given, and rounded to the 32-bit tap.
    file.kind = TapFileKind::Coefficients;
    file.taps64 = taps;
    for (const double tap : taps) file.taps32.push_back(round32(tap));
  }
  FixedTaps fixed;
  // The conversion starts from the 32-bit taps on both routes, so taps sent with more digits are
  // rounded to 32 bits first.
  if (request.fixedBits > 0) fixed = toFixedPoint(file.taps32, request.fixedBits);

  Answer answer;
  const FormatFile kind = formatFile(request.format);
  answer.contentType = kind.type;
  answer.body = exportTaps(file, request, fixed);
  // A name sent by the caller has passed cIdentifierObjection by now, which matters because it is
  // placed between quotes in a header.
  answer.headers.emplace_back("Content-Disposition",
                              "attachment; filename=\"" + request.name + std::string(kind.extension) + "\"");
  if (request.fixedBits > 0) {
    // Q1.n counts the sign bit apart from the n fraction bits, so 16 bits are reported as Q1.15.
    std::string report = "Q1." + std::to_string(request.fixedBits - 1) + " (" + std::to_string(request.fixedBits) +
                         " bits): largest tap error " + shortNumber(fixed.largestError) +
                         "; no frequency's response moves by more than " + shortNumber(fixed.errorSum);
    if (fixed.saturatedCount > 0) report += "; " + std::to_string(fixed.saturatedCount) + " saturated";
    answer.headers.emplace_back("X-Fixed-Point-Report", report);
  }
  return answer;
}

}  // namespace firdesign_web
