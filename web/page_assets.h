#pragma once
// The page's files, compiled into the program (web/assets/, embedded at
// build time), so that the server needs no file of this machine.
#include <string_view>

namespace firdesign_web {

struct PageAsset {
  std::string_view path;  // "/", "/app.js", ...
  std::string_view contentType;
  std::string_view data;
};

// The asset served at `path`, or nullptr.
const PageAsset* findPageAsset(std::string_view path);

}  // namespace firdesign_web
