/*
 * Reads and writes whole files through POSIX descriptors, turning errno into one-line messages.
 * writeWholeFile chains create, writeAll and commit on a PendingFile, and an early return leaves
 * the cleanup to its destructor. An fd_ of -1 and an empty temporary_ mean that nothing remains to
 * close or remove.
 */
#include "tools/tool_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace filterdesign::detail {

PendingFile::~PendingFile() {
  if (fd_ >= 0) close(fd_);
  if (!temporary_.empty()) unlink(temporary_.c_str());
}

bool PendingFile::create(const std::string& path, std::string& error) {
  path_ = path;
  // mkstemp overwrites the X's in place, so it needs a writable, null-terminated buffer. Keeping
  // the full path as prefix puts the temporary in the target's directory, where rename need not
  // cross file systems.
  std::vector<char> name(path.begin(), path.end());
  for (const char c : std::string_view(".XXXXXX")) name.push_back(c);
  name.push_back('\0');
  fd_ = mkstemp(name.data());
  if (fd_ < 0) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  temporary_ = name.data();
  // mkstemp makes the file private; give it the mode of a plainly created one.
  const mode_t mask = umask(0);
  // The mask can only be read by setting it, so the old one is put back at once. A mask of 022
  // gives mode 0644.
  umask(mask);
  fchmod(fd_, 0666 & ~mask);
  return true;
}

bool PendingFile::commit(std::string& error) {
  const int fd = fd_;
  // Cleared before the close, so the destructor cannot close the same number twice. On failure
  // temporary_ stays set and the destructor unlinks the file.
  fd_ = -1;
  // A failed close can report a late write error, and the short circuit then skips the rename.
  if (close(fd) != 0 || std::rename(temporary_.c_str(), path_.c_str()) != 0) {
    error = "cannot write " + path_ + ": " + std::strerror(errno);
    return false;
  }
  temporary_.clear();
  return true;
}

bool writeAll(int fd, std::string_view contents) {
  while (!contents.empty()) {
    const ssize_t written = write(fd, contents.data(), contents.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    contents.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

bool writeWholeFile(const std::string& path, std::string_view contents, std::string& error) {
  PendingFile file;
  if (!file.create(path, error)) return false;
  if (!writeAll(file.descriptor(), contents)) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  return file.commit(error);
}

bool readWholeFile(const std::string& path, std::string& contents, std::string& error) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot read " + path + ": " + std::strerror(errno);
    return false;
  }
  struct stat st;
  // Opening a directory for reading succeeds, so it is caught here, before `contents` is touched.
  if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    close(fd);
    error = "cannot read " + path + ": " + std::strerror(EISDIR);
    return false;
  }
  contents.clear();
  char buffer[65536];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      // The message is built before close, which could change errno.
      error = "cannot read " + path + ": " + std::strerror(errno);
      close(fd);
      return false;
    }
    if (got == 0) break;
    contents.append(buffer, static_cast<std::size_t>(got));
  }
  close(fd);
  return true;
}

}  // namespace filterdesign::detail
