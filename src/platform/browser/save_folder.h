#pragma once
// The page's saved-game folder (/save): emscripten's in-memory files, kept in the browser's IndexedDB
// (emscripten's IDBFS). save_folder.js loads it from IndexedDB before main starts; after that the files
// live in the page's memory and SyncSaveFolder copies the ones that changed back to IndexedDB. Only the
// web build has it (src/platform/browser/).
//
// A folder that could not be loaded (a browser that refuses its storage: some private windows, storage
// turned off) is never copied back: the copy would replace the player's saved game with the fresh one
// the game started on. Every sync then fails at once with the reason it could not be loaded.

#include <functional>
#include <string>

namespace qs {

// Where the saved game lives in the page's file system (the program's --data-dir).
inline constexpr const char* kSaveFolder = "/save";

// Copies the folder's changed files to IndexedDB; `done` is called later, from the browser's event loop
// (never inside this call), with "" once they are all kept or with why the browser refused them. A sync
// asked for while one runs waits for it and then runs once for all that asked meanwhile, so that every
// `done` hears of a copy that began after its call.
void SyncSaveFolder(std::function<void(const std::string& failure)> done);

}  // namespace qs
