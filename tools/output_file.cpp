#include "tools/output_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tools/interruption.h"

namespace filterdesign::detail {

namespace {

// The folder part of a path: "." for a bare name, "/" for a name in it.
std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The name a link that leads nowhere would create: `path` with every
// symbolic link along the chain at its end followed by hand. False with
// errno set when a link cannot be read or the chain is too long.
bool followDanglingLinks(const std::string& path, std::string& target) {
  target = path;
  for (int hops = 0; hops <= 40; ++hops) {
    struct stat st {};
    if (lstat(target.c_str(), &st) != 0) return errno == ENOENT;
    if (!S_ISLNK(st.st_mode)) {
      errno = ENOENT;  // a link's target vanished meanwhile
      return false;
    }
    std::vector<char> link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
    const ssize_t length = readlink(target.c_str(), link.data(), link.size());
    if (length < 0) return false;
    if (static_cast<std::size_t>(length) >= link.size()) {
      errno = ENAMETOOLONG;
      return false;
    }
    const std::string next(link.data(), static_cast<std::size_t>(length));
    target = next.front() == '/' ? next : folderOf(target) + "/" + next;
  }
  errno = ELOOP;
  return false;
}

}  // namespace

OutputFile::~OutputFile() {
  if (fd_ >= 0) close(fd_);
  if (!temporary_.empty()) {
    InterruptionsHeld held;
    unlink(temporary_.c_str());
    registerTemporaryFile(nullptr);
  }
}

std::string OutputFile::failure(int number) const { return "cannot write " + path_ + ": " + std::strerror(number); }

bool OutputFile::open(const std::string& path, std::string_view program, std::string& error) {
  path_ = path;
  // What the name leads to, its links followed by the system (so that
  // /dev/stdout and the other links under /proc lead to what they stand
  // for).
  struct stat st {};
  bool exists = stat(path.c_str(), &st) == 0;
  if (!exists && errno != ENOENT) return error = failure(errno), false;
  if (exists && S_ISDIR(st.st_mode)) return error = failure(EISDIR), false;
  if (exists && S_ISREG(st.st_mode)) {
    // The file itself, whose folder takes the temporary file.
    char* real = realpath(path.c_str(), nullptr);
    if (real == nullptr) return error = failure(errno), false;
    target_ = real;
    std::free(real);
    // Renaming over a file the tool may not write would get round its
    // permissions.
    if (access(target_.c_str(), W_OK) != 0) return error = failure(errno), false;
  } else if (!exists && !followDanglingLinks(path, target_)) {
    return error = failure(errno), false;
  }

  if (exists && !S_ISREG(st.st_mode)) {
    // A device, FIFO or socket: written as it is, never replaced.
    fd_ = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) return error = failure(errno), false;
    direct_ = true;
    return true;
  }

  // A short name of its own, so that a target whose name is near the
  // length limit still has room for it.
  std::string name = folderOf(target_) + "/." + std::string(program) + ".XXXXXX";
  {
    InterruptionsHeld held;
    fd_ = mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) return error = failure(errno), false;
    temporary_ = name;
    registerTemporaryFile(temporary_.c_str());
  }
  if (exists) {
    // The replaced file's owner where the tool may set it, and its
    // permission bits (after the owner, which would clear set-id bits).
    if (st.st_uid != geteuid() || st.st_gid != getegid()) {
      [[maybe_unused]] const int owned = fchown(fd_, st.st_uid, st.st_gid);
    }
    if (fchmod(fd_, st.st_mode & 07777) != 0) return error = failure(errno), false;
  } else {
    // mkostemp makes the file private; give it the mode of a plainly
    // created one.
    const mode_t mask = umask(0);
    umask(mask);
    if (fchmod(fd_, 0666 & ~mask) != 0) return error = failure(errno), false;
  }
  return true;
}

bool OutputFile::write(std::string_view data, std::string& error) {
  if (!writeAll(fd_, data)) return error = failure(errno), false;
  return true;
}

bool OutputFile::commit(std::string& error) {
  const int fd = fd_;
  fd_ = -1;
  if (direct_) {
    if (close(fd) != 0) return error = failure(errno), false;
    return true;
  }
  // On the disk before the rename, so that a crash right after success
  // cannot leave an empty file under the target's name.
  if (fsync(fd) != 0) {
    const int number = errno;
    close(fd);
    return error = failure(number), false;
  }
  if (close(fd) != 0) return error = failure(errno), false;
  if (std::rename(temporary_.c_str(), target_.c_str()) != 0) return error = failure(errno), false;
  {
    InterruptionsHeld held;
    temporary_.clear();
    registerTemporaryFile(nullptr);
  }
  // The rename itself on the disk; a folder that cannot be synced changes
  // nothing about the file.
  const int folder = ::open(folderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    fsync(folder);
    close(folder);
  }
  return true;
}

bool namesFile(const std::string& path, const FileIdentity& identity) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && st.st_dev == identity.device && st.st_ino == identity.inode;
}

bool writeAll(int fd, std::string_view contents) {
  while (!contents.empty()) {
    const ssize_t written = ::write(fd, contents.data(), contents.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return false;
    if (written == 0) {
      errno = EIO;
      return false;
    }
    contents.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

void occupyClosedStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    // open gives the lowest free number: this one.
    const int placeholder = ::open("/dev/null", (fd == 0 ? O_WRONLY : O_RDONLY) | O_NOCTTY);
    if (placeholder >= 0 && placeholder != fd) close(placeholder);
  }
}

}  // namespace filterdesign::detail
