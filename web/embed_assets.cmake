# Writes OUTPUT, a C++ source holding each file of ASSETS (a list of
# "path|type|file" entries) as a byte array and the table findPageAsset
# reads. Run at build time with cmake -P.
set(arrays "")
set(table "")
set(index 0)
foreach(entry ${ASSETS})
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 path)
  list(GET parts 1 type)
  list(GET parts 2 file)
  file(READ "${file}" hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND arrays "const unsigned char asset${index}[] = {${bytes}0};\n")
  string(APPEND table "    {\"${path}\", \"${type}\", std::string_view(reinterpret_cast<const char*>(asset${index}), ${size})},\n")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE "${OUTPUT}.new" "// Generated from web/assets by web/embed_assets.cmake; do not edit.
#include \"web/page_assets.h\"

namespace firdesign_web {

namespace {

${arrays}
const PageAsset assets[] = {
${table}};

}  // namespace

const PageAsset* findPageAsset(std::string_view path) {
  for (const PageAsset& asset : assets) {
    if (asset.path == path) return &asset;
  }
  return nullptr;
}

}  // namespace firdesign_web
")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
