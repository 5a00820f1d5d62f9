#pragma once
// The whole input file of a tool, up to a size limit.
#include <cstddef>
#include <string>

#include "tools/output_file.h"

namespace filterdesign::detail {

// The default limit on an input file: far beyond any file the suite's
// programs write, and small enough that reading it cannot exhaust memory.
constexpr std::size_t defaultInputLimit = std::size_t{64} << 20;

// The whole contents of `path`, at most `limit` bytes, and the identity of
// the file read; false with `error` set ("cannot read PATH: reason", or
// "PATH: more than N MiB ...") when it cannot be read or is larger.
bool readInputFile(const std::string& path, std::size_t limit, std::string& contents, FileIdentity& identity,
                   std::string& error);

}  // namespace filterdesign::detail
