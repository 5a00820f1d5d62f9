#pragma once
// File names as the programs give them: blanks around them removed, and the
// names that stand for character devices.
#include <string_view>

namespace filterdesign::detail {

std::string_view trimBlanks(std::string_view text);

enum class DeviceTarget : unsigned char { Console, StandardError, Path };

struct DeviceName {
  const char* name;  // upper case, compared without regard to case
  DeviceTarget target;
  const char* path;  // the device file for DeviceTarget::Path
};

// The device that a file name names (the part before its last point is
// compared), or nullptr.
const DeviceName* findDeviceName(std::string_view fileName);

}  // namespace filterdesign::detail
