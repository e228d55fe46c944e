#include "platform/browser/save_folder.h"

#include <emscripten.h>

#include <utility>
#include <vector>

namespace qs {

namespace {

using Done = std::function<void(const std::string&)>;

struct Syncs {
    bool running = false;
    std::vector<Done> current;  // those the running copy answers
    std::vector<Done> next;     // asked for while it runs: the copy after it
};

Syncs& State() {
    static Syncs syncs;
    return syncs;
}

// clang-format off
// Starts one copy of the folder to IndexedDB (save_folder.js); it answers qs_save_folder_synced once.
EM_JS(void, qs_save_folder_sync, (), {
    Module.qsSaveFolder.sync();
});
// clang-format on

void Start(Syncs& s) {
    s.running = true;
    s.current = std::exchange(s.next, {});
    qs_save_folder_sync();
}

}  // namespace

void SyncSaveFolder(Done done) {
    Syncs& s = State();
    s.next.push_back(std::move(done));
    if (!s.running) {
        Start(s);
    }
}

}  // namespace qs

// The end of a copy started by qs_save_folder_sync: "" when every file is kept, else why not.
extern "C" EMSCRIPTEN_KEEPALIVE void qs_save_folder_synced(const char* failure) {
    qs::Syncs& s = qs::State();
    std::vector<qs::Done> answered = std::exchange(s.current, {});
    s.running = false;
    if (!s.next.empty()) {
        qs::Start(s);
    }
    const std::string why = failure != nullptr ? failure : "";
    for (qs::Done& done : answered) {
        done(why);
    }
}
