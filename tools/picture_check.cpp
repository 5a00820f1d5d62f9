/*
 * Keeps the length and up to 64 bytes from each end of a stream, however it is cut into pieces,
 * and judges from these alone whether the picture is complete.
 */
#include "tools/picture_check.h"

namespace filterdesign::detail {

namespace {

constexpr std::size_t kept = 64;

}  // namespace

void PictureCheck::add(std::string_view piece) {
  size_ += piece.size();
  if (head_.size() < kept) head_.append(piece.substr(0, kept - head_.size()));
  // A long piece replaces the tail outright; a short one is joined to it and the front trimmed, so
  // an end marker split between two pieces is still found.
  if (piece.size() >= kept) {
    tail_.assign(piece.substr(piece.size() - kept));
  } else {
    tail_.append(piece);
    if (tail_.size() > kept) tail_.erase(0, tail_.size() - kept);
  }
}

std::string PictureCheck::objection() const {
  if (size_ == 0) return "gnuplot wrote no picture";
  bool whole;
  if (format_ == PictureFormat::Png) {
    const std::string_view signature("\x89PNG\r\n\x1a\n", 8);
    const std::string_view end("IEND\xae\x42\x60\x82", 8);
    whole = std::string_view(head_).substr(0, 8) == signature && tail_.size() >= end.size() &&
            std::string_view(tail_).substr(tail_.size() - end.size()) == end;
  } else {
    const std::size_t last = tail_.find_last_not_of(" \t\r\n");
    // last + 1 is the length without trailing white space; the 6 characters before that point must
    // be the closing tag.
    whole = last != std::string::npos && last + 1 >= 6 && tail_.compare(last + 1 - 6, 6, "</svg>") == 0;
  }
  if (whole) return {};
  return "gnuplot wrote an incomplete picture (" + std::to_string(size_) + " bytes)";
}

}  // namespace filterdesign::detail
