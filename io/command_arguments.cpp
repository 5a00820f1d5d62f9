/*
 * Hands out the stored command-line arguments one by one, starting after the program name; before
 * keepCommandArguments runs, each take is empty.
 */
#include "io/command_arguments.h"

#include <cstring>

#include "io/file_names.h"

namespace filterdesign::detail {

namespace {

constexpr std::size_t argumentNameLength = 80;

int argumentCount = 0;
char** arguments = nullptr;
int nextArgument = 1;

}  // namespace

void keepCommandArguments(int argc, char** argv) {
  argumentCount = argc;
  arguments = argv;
  nextArgument = 1;
}

std::string_view takeArgumentForBlankName() {
  if (arguments == nullptr || nextArgument >= argumentCount) return {};
  const char* argument = arguments[nextArgument++];
  if (argument == nullptr) return {};
  // The cut comes before the trimming, so leading blanks count toward the 80 characters.
  return trimBlanks(std::string_view(argument, strnlen(argument, argumentNameLength)));
}

}  // namespace filterdesign::detail
