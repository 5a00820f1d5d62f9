#pragma once
// Whether the bytes gnuplot wrote are a whole picture: a PNG begins with its
// signature and ends with its IEND chunk, an SVG ends with "</svg>" (and
// white space). Fed piece by piece; keeps only the ends.
#include <cstddef>
#include <string>
#include <string_view>

#include "tools/gnuplot_script.h"

namespace filterdesign::detail {

class PictureCheck {
 public:
  explicit PictureCheck(PictureFormat format) : format_(format) {}
  void add(std::string_view piece);
  // Empty when the picture is whole; else why not ("no picture", ...).
  std::string objection() const;

 private:
  PictureFormat format_;
  std::size_t size_ = 0;
  std::string head_;  // the first bytes
  std::string tail_;  // the last bytes
};

}  // namespace filterdesign::detail
