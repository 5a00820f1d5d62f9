#pragma once
// Whole files in and out for the tools.
//
// An output file appears whole or not at all: written under a
// temporary name beside its final name and renamed over it when complete,
// so that a failed run leaves an existing file as it was and no partial
// file behind.
#include <string>
#include <string_view>

namespace filterdesign::detail {

class PendingFile {
 public:
  PendingFile() = default;
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;
  ~PendingFile();  // removes the temporary file unless committed

  // Creates the temporary file for `path`; false with `error` set on failure.
  bool create(const std::string& path, std::string& error);
  int descriptor() const { return fd_; }
  // Closes the file and renames it to its final name.
  bool commit(std::string& error);

 private:
  std::string path_;
  std::string temporary_;
  int fd_ = -1;
};

// Writes all of `contents` to the descriptor; false when a write fails.
bool writeAll(int fd, std::string_view contents);

// `contents` into `path` through a PendingFile.
bool writeWholeFile(const std::string& path, std::string_view contents, std::string& error);

// The whole contents of `path`; false with `error` set when it cannot be read.
bool readWholeFile(const std::string& path, std::string& contents, std::string& error);

}  // namespace filterdesign::detail
