/*
 * Strips the blanks around a file name and matches its stem, ignoring ASCII case, against a fixed
 * table of device names. A match is returned as a pointer into that static table, so the caller
 * owns nothing and the pointer stays valid for the whole run.
 */
#include "io/file_names.h"

namespace filterdesign::detail {

namespace {

const DeviceName deviceNames[] = {
    {"CON", DeviceTarget::Console, nullptr},    {"USER", DeviceTarget::Console, nullptr},
    {"LINE", DeviceTarget::Console, nullptr},   {"ERR", DeviceTarget::StandardError, nullptr},
    {"NUL", DeviceTarget::Path, "/dev/null"},   {"PRN", DeviceTarget::Path, "/dev/lp0"},
    {"LPT1", DeviceTarget::Path, "/dev/lp0"},   {"LPT2", DeviceTarget::Path, "/dev/lp1"},
    {"LPT3", DeviceTarget::Path, "/dev/lp2"},   {"LPT4", DeviceTarget::Path, "/dev/lp3"},
    {"COM1", DeviceTarget::Path, "/dev/ttyS0"}, {"AUX", DeviceTarget::Path, "/dev/ttyS0"},
};

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool sameWithoutCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (upper(a[i]) != upper(b[i])) return false;
  }
  return true;
}

}  // namespace

// Returns a view into the caller's characters, which must outlive it. A name of blanks only
// becomes empty.
std::string_view trimBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

const DeviceName* findDeviceName(std::string_view fileName) {
  // CON.TXT gives the stem CON and matches, but CON.A.TXT gives CON.A and does not.
  std::size_t point = fileName.rfind('.');
  std::string_view stem = point == std::string_view::npos ? fileName : fileName.substr(0, point);
  for (const DeviceName& device : deviceNames) {
    if (sameWithoutCase(stem, device.name)) return &device;
  }
  return nullptr;
}

}  // namespace filterdesign::detail
