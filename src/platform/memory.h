#pragma once
// Memory the allocator holds free goes back to the system: called where much is let go at once (a scene
// unloaded, a quality's pictures and programs, a scene's batches), so that what comes next starts from
// what is really in use rather than on top of the old.

namespace qs {

void ReturnFreedMemory();

}  // namespace qs
