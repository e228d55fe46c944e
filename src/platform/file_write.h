#pragma once
// Writing a whole file so that a reader (or the next start after a kill) finds either the old file or the
// new one, never part of either: the bytes go to a new hidden file beside the target
// (".NAME.part-PID-N"), are flushed to the disk, and the file is renamed over the target; the folder is
// flushed after the rename. Only a plain file (or nothing) at the path is replaced. The hidden files a
// process killed while writing the same file left beside it go with the next write.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace qs {

// False with *error naming the file and why; what was at the path is then left as it was.
bool WriteFileWhole(const std::filesystem::path& file, const std::vector<uint8_t>& bytes, std::string* error);

// The file's bytes, at most maxBytes of them: false with *error (missing, unreadable, not a plain file,
// larger than maxBytes) naming the file.
bool ReadFileBytes(const std::filesystem::path& file, std::size_t maxBytes, std::vector<uint8_t>* bytes,
                   std::string* error);

}  // namespace qs
