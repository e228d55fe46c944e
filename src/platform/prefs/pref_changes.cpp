// PrefChanges (save_writer.h), shared by the writer on its thread and the browser's inline one.

#include <utility>

#include "platform/prefs/save_writer.h"

namespace qs {

void PrefChanges::Merge(PrefChanges later) {
    if (empty()) {
        *this = std::move(later);
        return;
    }
    for (auto& [key, value] : later.writes) {
        deletes.erase(key);
        writes.insert_or_assign(key, std::move(value));
    }
    for (const std::string& key : later.deletes) {
        writes.erase(key);
        deletes.insert(key);
    }
}

}  // namespace qs
