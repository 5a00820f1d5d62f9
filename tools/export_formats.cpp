#include "tools/export_formats.h"

#include <cstdint>

#include "tools/float_text.h"
#include "tools/utf8_text.h"

namespace filterdesign::detail {

namespace {

std::size_t tapCount(const TapFile& file) { return file.taps32.size(); }

// Tap i as written in every format: an integer in fixed point, else the
// shortest text of the 32-bit tap or of the 64-bit value.
std::string tapText(const TapFile& file, const ExportRequest& request, const FixedTaps& fixed, std::size_t i) {
  if (request.fixedBits > 0) return std::to_string(fixed.values[i]);
  return request.asDouble ? shortestText(file.taps64[i]) : shortestText(file.taps32[i]);
}

// "Q1.15" for 16 bits: one integer (sign) bit and bits-1 fraction bits.
std::string qFormat(int bits) { return "Q1." + std::to_string(bits - 1); }

std::string valueKind(const ExportRequest& request) {
  if (request.fixedBits > 0) return "in " + qFormat(request.fixedBits);
  return request.asDouble ? "as 64-bit reals" : "as 32-bit reals";
}

// The source name inside a comment: printable ASCII only, each other byte
// shown as "?", so that no name breaks the comment's line. (A base name
// holds no "/", so it cannot end or open a C comment either.)
std::string commentText(std::string_view text) {
  std::string out;
  for (const char c : text) out += (c >= ' ' && c <= '~') ? c : '?';
  return out;
}

// A JSON string: only what JSON requires escaped (quotes, backslashes and
// control characters; a space or a slash stays as it is), bytes that are
// no UTF-8 replaced by U+FFFD.
std::string jsonString(std::string_view text) {
  static const char hex[] = "0123456789abcdef";
  std::string out = "\"";
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
      ++i;
    } else if (c < 0x20) {
      out += "\\u00";
      out += hex[c >> 4];
      out += hex[c & 15];
      ++i;
    } else if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
    } else {
      const std::size_t length = utf8SequenceLength(text, i);
      if (length > 0) {
        out.append(text.substr(i, length));
        i += length;
      } else {
        out += "\\ufffd";
        ++i;
      }
    }
  }
  return out + "\"";
}

std::string upperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

std::string cHeader(const TapFile& file, const ExportRequest& request, const FixedTaps& fixed) {
  const std::string& name = request.name;
  const std::string guard = upperCase(name) + "_TAPS_H";
  const std::size_t count = tapCount(file);
  std::string out = "/* " + std::to_string(count) + " taps from " + commentText(request.source) +
                    ", written by firexport " + valueKind(request);
  if (request.fixedBits > 0) {
    out += ":\n   each value is the tap times 2^" + std::to_string(request.fixedBits - 1) +
           ", rounded to nearest and saturated. */\n";
  } else {
    out += ". */\n";
  }
  out += "#ifndef " + guard + "\n#define " + guard + "\n\n";
  std::string type;
  if (request.fixedBits > 0) {
    out += "#include <stdint.h>\n\n";
    type = request.fixedBits <= 16 ? "int16_t" : "int32_t";
  } else {
    type = request.asDouble ? "double" : "float";
  }
  out += "#define " + name + "_TAP_COUNT " + std::to_string(count) + "\n";
  if (request.fixedBits > 0)
    out += "#define " + name + "_FRACTION_BITS " + std::to_string(request.fixedBits - 1) + "\n";
  out += "\nstatic const " + type + " " + name + "[" + name + "_TAP_COUNT] = {\n";
  for (std::size_t i = 0; i < count; ++i) {
    std::string value;
    if (request.fixedBits > 0) {
      // -2^31 written as a literal would be the negation of a value too
      // large for int.
      value = fixed.values[i] == INT32_MIN ? "INT32_MIN" : std::to_string(fixed.values[i]);
    } else {
      value = tapText(file, request, fixed, i);
      // A C floating constant needs a point or an exponent before its suffix.
      if (value.find_first_of(".e") == std::string::npos) value += ".0";
      if (!request.asDouble) value += "f";
    }
    out += "    " + value + ",\n";
  }
  out += "};\n\n#endif /* " + guard + " */\n";
  return out;
}

std::string csv(const TapFile& file, const ExportRequest& request, const FixedTaps& fixed) {
  std::string out = "index,tap\n";
  for (std::size_t i = 0; i < tapCount(file); ++i)
    out += std::to_string(i) + "," + tapText(file, request, fixed, i) + "\n";
  return out;
}

std::string json(const TapFile& file, const ExportRequest& request, const FixedTaps& fixed) {
  std::string out = "{\"taps\": [";
  for (std::size_t i = 0; i < tapCount(file); ++i) {
    if (i > 0) out += ", ";
    out += tapText(file, request, fixed, i);
  }
  out += "], \"count\": " + std::to_string(tapCount(file)) + ", \"source\": " + jsonString(request.source) + "}\n";
  return out;
}

std::string coe(const TapFile& file, const ExportRequest& request, const FixedTaps& fixed) {
  std::string out = "; " + std::to_string(tapCount(file)) + " taps from " + commentText(request.source) +
                    ", written by firexport " + valueKind(request) + "\nradix=10;\ncoefdata=\n";
  for (std::size_t i = 0; i < tapCount(file); ++i) {
    out += tapText(file, request, fixed, i) + (i + 1 < tapCount(file) ? ",\n" : ";\n");
  }
  return out;
}

std::string text(const TapFile& file, const ExportRequest& request, const FixedTaps& fixed) {
  std::string out;
  for (std::size_t i = 0; i < tapCount(file); ++i) out += tapText(file, request, fixed, i) + "\n";
  return out;
}

}  // namespace

std::string exportTaps(const TapFile& file, const ExportRequest& request, const FixedTaps& fixed) {
  switch (request.format) {
    case ExportFormat::C: return cHeader(file, request, fixed);
    case ExportFormat::Csv: return csv(file, request, fixed);
    case ExportFormat::Json: return json(file, request, fixed);
    case ExportFormat::Coe: return coe(file, request, fixed);
    case ExportFormat::Text: return text(file, request, fixed);
  }
  return {};
}

bool exportFormatNamed(std::string_view text, ExportFormat& format) {
  static const struct {
    std::string_view name;
    ExportFormat format;
  } names[] = {{"c", ExportFormat::C},
               {"csv", ExportFormat::Csv},
               {"json", ExportFormat::Json},
               {"coe", ExportFormat::Coe},
               {"text", ExportFormat::Text}};
  for (const auto& entry : names) {
    if (entry.name == text) {
      format = entry.format;
      return true;
    }
  }
  return false;
}

}  // namespace filterdesign::detail
