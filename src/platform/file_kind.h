#pragma once
// What stands at a path, in words, for the messages of code that writes only over plain files (the save
// folder's lock, screenshots).

#include <sys/types.h>

#include <string>

namespace qs {

// "a directory", "a FIFO", "a socket", "a device", or "not a plain file" for anything else.
std::string FileKindName(mode_t mode);

}  // namespace qs
