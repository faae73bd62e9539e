# Turns a file into a C++ source holding its bytes: -DINPUT= -DOUTPUT= -DNAME=
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hexLength)
math(EXPR byteCount "${hexLength} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
file(WRITE "${OUTPUT}" "// Generated from ${INPUT}; do not edit.\n#include <string_view>\nnamespace keylark {\nstatic const unsigned char kData[] = {${bytes}};\nextern const std::string_view ${NAME}(reinterpret_cast<const char*>(kData), ${byteCount});\n}  // namespace keylark\n")
