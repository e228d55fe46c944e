#pragma once
// PNG files written a band of rows at a time (the screenshots): the picture is never held whole, so a
// screenshot costs a few rows of memory and the compressor's state however large the frame is.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace qs {

// Asks `rows(first, count, rgb)` for the picture's rows from the top, `count` rows at a time (fewer at
// the end), three bytes a pixel, and writes them to `file` as an RGB PNG. The picture is written to a new
// file beside the target and renamed over it once whole, so a failure leaves what was there before. The
// target is `file` when nothing or a plain file is there, the file a symbolic link leads to when that is
// a plain file; anything else (a directory, a FIFO, a device, a socket, a link to one or to nothing) is
// refused without being opened, so it is never written, removed or waited on. False with *error
// ("cannot write FILE", with what is there when it is refused) when the picture cannot be written, or
// for a size outside 1 to 16384 a side.
bool WritePngRows(const std::filesystem::path& file, int width, int height,
                  const std::function<void(int first, int count, uint8_t* rgb)>& rows, std::string* error);

}  // namespace qs
