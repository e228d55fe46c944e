# Writes OUT, a C++ file defining qs::BuiltInCatalogueText() as the bytes of IN (assets/catalogue.json):
# the catalogue the game falls back on when its assets folder has none. Run by the build whenever IN
# changes: cmake -DIN=... -DOUT=... -P embed_catalogue.cmake
file(READ "${IN}" bytes HEX)
string(LENGTH "${bytes}" digits)
math(EXPR size "${digits} / 2")
# As character values, a line of the file a line (a string literal this long is beyond what the language
# promises a compiler takes).
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," chars "${bytes}")
string(REPLACE "'\\x0a'," "'\\x0a',\n    " chars "${chars}")
file(WRITE "${OUT}.partial"
  "// Made by tools/embed_catalogue.cmake from ${IN}; do not edit.\n"
  "#include \"game-state/catalogue.h\"\n\n"
  "namespace qs {\n\n"
  "namespace {\n"
  "constexpr char kText[${size} + 1] = {\n    ${chars}'\\0'};\n"
  "}  // namespace\n\n"
  "std::string_view BuiltInCatalogueText() {\n"
  "    return std::string_view(kText, ${size});\n"
  "}\n\n"
  "}  // namespace qs\n")
file(RENAME "${OUT}.partial" "${OUT}")
