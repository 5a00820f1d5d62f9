/*
 * Reads a whole file into a string under a byte limit. The size from fstat turns away an oversized
 * regular file before its contents are read, and the loop counts again while reading, for pipes
 * and for files that grow meanwhile. Each error return after the open closes the descriptor, and
 * errno is saved before that because close may change it.
 */
#include "tools/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace filterdesign::detail {

namespace {

std::string tooLarge(const std::string& path, std::size_t limit) {
  return path + ": larger than " + std::to_string(limit >> 20) + " MiB, the limit of an input file (--max-input)";
}

}  // namespace

bool readInputFile(const std::string& path, std::size_t limit, std::string& contents, FileIdentity& identity,
                   std::string& error) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return error = "cannot read " + path + ": " + std::strerror(errno), false;
  struct stat st {};
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    const int number = S_ISDIR(st.st_mode) ? EISDIR : errno;
    close(fd);
    return error = "cannot read " + path + ": " + std::strerror(number), false;
  }
  identity = {st.st_dev, st.st_ino};
  contents.clear();
  // Room for a regular file at once; anything else grows to the limit at
  // most, so that an endless input costs the limit and no more.
  if (S_ISREG(st.st_mode)) {
    const auto size = static_cast<std::size_t>(st.st_size);
    if (size > limit) {
      close(fd);
      return error = tooLarge(path, limit), false;
    }
    contents.reserve(size + 1);
  }
  char buffer[65536];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      const int number = errno;
      close(fd);
      return error = "cannot read " + path + ": " + std::strerror(number), false;
    }
    if (got == 0) break;
    const auto count = static_cast<std::size_t>(got);
    // Written as a subtraction because contents is at most limit long, so the difference cannot
    // wrap.
    if (count > limit - contents.size()) {
      close(fd);
      contents.clear();
      contents.shrink_to_fit();
      return error = tooLarge(path, limit), false;
    }
    if (contents.size() + count > contents.capacity()) {
      // Doubling keeps the number of copies small, and the cap at limit still leaves enough room,
      // since the test above has shown that size + count fits.
      contents.reserve(std::min(limit, std::max(contents.capacity() * 2, contents.size() + count)));
    }
    contents.append(buffer, count);
  }
  close(fd);
  return true;
}

}  // namespace filterdesign::detail
