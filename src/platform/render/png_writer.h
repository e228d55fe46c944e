#pragma once
// PNG files written a band of rows at a time (the screenshots): the picture is never held whole, so a
// screenshot costs a few rows of memory and the compressor's state however large the frame is.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace qs {

// Asks `rows(first, count, rgb)` for the picture's rows from the top, `count` rows at a time (fewer at
// the end), three bytes a pixel, and writes them to `file` as an RGB PNG. False with *error (and no file
// left behind) when the file cannot be made or written, or for a size outside 1 to 16384 a side.
bool WritePngRows(const std::filesystem::path& file, int width, int height,
                  const std::function<void(int first, int count, uint8_t* rgb)>& rows, std::string* error);

}  // namespace qs
