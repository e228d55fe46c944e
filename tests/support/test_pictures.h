#pragma once
// Pictures for tests, made here: PNG and JPEG files of a given size, a PNG header that declares any
// size, and bytes as the hex text the local feed server takes ("body_hex").

#include <cstdint>
#include <string>
#include <vector>

namespace qs::test {

std::vector<std::uint8_t> MakePng(int width, int height);
std::vector<std::uint8_t> MakeJpeg(int width, int height);
// A PNG signature and IHDR chunk declaring width x height, with a tiny broken IDAT after them.
std::vector<std::uint8_t> PngHeaderOnly(std::uint32_t width, std::uint32_t height);
std::string Hex(const std::vector<std::uint8_t>& bytes);

}  // namespace qs::test
