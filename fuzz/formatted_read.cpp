// Formatted character reads as the dialogues make them: "(A)" and "(Aw)"
// into fixed-length targets, each after an optional prompt, on arbitrary
// console input. Every target is compared with what the line gives it.
//
// Input: a flags byte (bit 0 shares the line state of reads and writes,
// bit 1 puts a line of about 64 KiB first, so that lines longer than the
// input buffer are read too), a read count, per read a form byte (prompt and
// layout), a width byte and a target length byte, then the console input.
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz/harness.h"
#include "io/format.h"
#include "io/read.h"

using namespace filterdesign::detail;

namespace {

// What "(Aw)" (w = `width`) leaves in a target of `length` characters.
std::string expectedTarget(std::string_view line, int width, int length) {
  const int skip = width > length ? width - length : 0;
  const int take = width < length ? width : length;
  std::string target;
  if (static_cast<std::size_t>(skip) < line.size())
    target = std::string(line.substr(static_cast<std::size_t>(skip), static_cast<std::size_t>(take)));
  target.resize(static_cast<std::size_t>(length), ' ');
  return target;
}

struct Read {
  int prompt;  // 0 none, 1 prompt ending in "\", 2 list-directed line, 3 plain record
  bool widthGiven;
  int width;
  int length;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  startHarness();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  InputBytes in{data, size};
  const std::uint8_t flags = in.take();
  const int readCount = 1 + in.take() % 8;
  Read reads[8];
  for (int r = 0; r < readCount; ++r) {
    const std::uint8_t form = in.take();
    reads[r].prompt = form & 3;
    reads[r].widthGiven = (form & 4) != 0;
    reads[r].width = 1 + in.take();
    reads[r].length = in.take() % 201;
  }
  std::string input;
  if ((flags & 2) != 0) input.assign(65536 - 128 + in.take(), static_cast<char>(in.take()));
  input.append(in.rest());
  const std::vector<ConsoleLine> lines = linesOf(input);

  beginRun(input, (flags & 1) != 0);
  int done = 0;
  const bool completed = runUntilEnd([&] {
    char target[201];
    char layout[16];
    for (int r = 0; r < readCount; ++r) {
      const Read& read = reads[r];
      switch (read.prompt) {
        case 1: writeFormatted(consoleUnitNumber, "(' ENTER NAME: ',\\)"); break;
        case 2: writeListDirected(consoleUnitNumber, {"ANSWER Y OR N"}); break;
        case 3: writeFormatted(consoleUnitNumber, "(/' NEXT')"); break;
        default: break;
      }
      if (read.widthGiven) {
        std::snprintf(layout, sizeof layout, "(A%d)", read.width);
      } else {
        std::snprintf(layout, sizeof layout, "(A)");
      }
      for (char& c : target) c = '\x7f';
      readFormatted(consoleUnitNumber, layout, target, read.length);
      // Reached only when the line was there and did not end the input.
      check(static_cast<std::size_t>(r) < lines.size() && !lines[r].endOfInput, "a read went past the end of input");
      const int width = read.widthGiven ? read.width : read.length;
      check(std::string(target, static_cast<std::size_t>(read.length)) ==
                expectedTarget(lines[r].text, width, read.length),
            "a target differs from its line");
      check(target[read.length] == '\x7f', "a read wrote past its target");
      ++done;
    }
  });
  if (completed) {
    closeUnitsAtEnd();
    return 0;
  }
  // Each read takes one line: the read that ended the program is the first
  // with no line, or with a line ending in Ctrl-Z.
  check(static_cast<std::size_t>(done) >= lines.size() || lines[done].endOfInput, "a read ended before its line");
  check(lastReport() == readReport(6501), "a formatted read ended with another report than end of input");
  return 0;
}
