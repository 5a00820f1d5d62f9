#pragma once
// Expected texts of the runtime's reports and console records, for the io_*
// tests that run io_probe as a process.
#include <cstdio>
#include <string>
#include <vector>

#include "io/reports.h"

inline std::string expectedIoReport(int condition, const std::string& statement, const std::string& name) {
  char number[16];
  std::snprintf(number, sizeof number, "F%04d", condition);
  return "\r\nrun-time error " + std::string(number) + ": " + statement + "(" + name + ")\r\n- " +
         filterdesign::detail::ioConditionText(condition) + "\r\n";
}

inline std::string expectedMathReport(const std::string& code, const std::string& line) {
  return "\r\nrun-time error " + code + ": MATH\r\n- " + line + "\r\n";
}

// Standard output of a run that wrote these console records (each starting
// with a blank) in redirected mode and then ended.
inline std::string consoleLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) {
    if (!out.empty()) out += "\r\n";
    out += line;
  }
  return lines.empty() ? out : out + "\r\n";
}
