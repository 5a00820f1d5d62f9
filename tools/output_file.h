#pragma once
// The one way both tools write an output file named with -o.
//
// The target is looked at, its links followed, before anything is created:
//   - a symbolic link is followed to the file it names (or, when it leads
//     nowhere, to the name it would create), which is then treated as
//     below; the link itself stays;
//   - a folder is refused;
//   - a character or block device, a FIFO or a socket is opened as it is,
//     without creating anything, and written directly;
//   - a regular file, or a name that does not exist yet, is written under a
//     short temporary name in the same folder, flushed to the disk and
//     renamed over the target when complete: the target appears whole or
//     not at all. A file the tool may not write is refused, as an open
//     would refuse it. A replaced file keeps its permission bits (and, when the
//     tool may set them, its owner and group); its other hard links keep
//     the old contents.
// An interruption removes the temporary file (tools/interruption.h).
#include <sys/types.h>

#include <string>
#include <string_view>

namespace filterdesign::detail {

class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();  // removes the temporary file unless committed

  // Opens `path` as above; `program` begins the temporary file's name.
  // False with `error` set ("cannot write PATH: reason") on failure.
  bool open(const std::string& path, std::string_view program, std::string& error);
  // Writes all of `data`; false with `error` set when a write fails.
  bool write(std::string_view data, std::string& error);
  // Whether the target is written directly (a device, FIFO or socket).
  bool direct() const { return direct_; }
  // Ends the output: closes a direct target; flushes, closes and renames a
  // temporary file over the target. False with `error` set on failure.
  bool commit(std::string& error);

 private:
  std::string failure(int number) const;

  std::string path_;       // as given, for messages
  std::string target_;     // the file replaced: `path_` with its links followed
  std::string temporary_;  // empty when direct or committed
  int fd_ = -1;
  bool direct_ = false;
};

// The device and inode of a file read.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
};

// Whether `path`, its links followed, is the file `identity` names.
bool namesFile(const std::string& path, const FileIdentity& identity);

// Writes all of `contents` to the descriptor; false when a write fails
// (errno then says why).
bool writeAll(int fd, std::string_view contents);

// Gives each of the descriptors 0, 1 and 2 that is closed a placeholder
// that fails as a closed one would (/dev/null opened for the other
// direction), so that no file the tool opens later takes its number and
// receives what was meant for standard output or error.
void occupyClosedStandardDescriptors();

}  // namespace filterdesign::detail
