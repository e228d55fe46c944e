# Writes OUT, a C++ file defining qs::BuildSourceId(): the SHA-1 of the game's sources (every file of
# src/ in name order, names and bytes) and of the compiler and its flags, so that two programs built
# alike from the same sources (the game, its tests) share one id and any change of code or compiler gives
# another. Replays carry it: the runs are sailed again exactly only by the build that recorded them.
#   cmake -DSRC=<src folder> -DOUT=... -DCOMPILER=... -P build_id.cmake
file(GLOB_RECURSE files RELATIVE "${SRC}" "${SRC}/*.cpp" "${SRC}/*.h")
list(SORT files)
set(all "${COMPILER}\n")
foreach(f IN LISTS files)
  file(SHA1 "${SRC}/${f}" h)
  string(APPEND all "${f} ${h}\n")
endforeach()
string(SHA1 id "${all}")
string(SUBSTRING "${id}" 0 16 id)
set(text "// Made by tools/build_id.cmake; do not edit.\n#include <string_view>\n\nnamespace qs {\n\nstd::string_view BuildSourceId() {\n    return \"${id}\";\n}\n\n}  // namespace qs\n")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
  if(old STREQUAL text)
    return()
  endif()
endif()
file(WRITE "${OUT}" "${text}")
