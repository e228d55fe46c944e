// SaveWriter in the browser (prefs/save_writer.h): the web build has no threads, so each transaction is
// written at once, inside the Hand that gives it; the store's file is in the page's memory, where a
// write waits for no disk. What makes a save last is the copy of the save folder to IndexedDB
// (save_folder.h) that each written transaction asks for, which the browser answers later, between
// frames. So the writer's results come in two steps:
//   - a transaction that fails keeps its changes, as on the desktop: they are written again with the next
//     save;
//   - a written one stays unsaved (Unsaved lists it) until a copy begun after it is kept. A copy the
//     browser refuses (its storage quota, storage it cannot open) is a failure like a failed
//     transaction: one report for a run of them, and the next Hand, empty or not, asks for a copy again.
//     The file already holds those changes, so nothing is written again for them.
// Idle and WaitIdle never wait: nothing is left to write once Hand has returned. The page's driver waits
// for the copies itself before it answers (save_folder.js, settled).

#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/browser/save_folder.h"
#include "platform/prefs/save_writer.h"

namespace qs {

namespace {

// A writer's transactions written to the page's memory and not yet kept by IndexedDB, oldest first,
// each with its number: a copy keeps those written before it began.
struct Unkept {
    std::deque<std::pair<uint64_t, PrefChanges>> written;
    uint64_t lastWritten = 0;
    std::function<void(uint64_t upTo, const std::string& failure)> answered;
};

// The writer's own state that its header does not hold, by writer (the header is the threaded writer's).
std::map<const SaveWriter*, std::shared_ptr<Unkept>>& Writers() {
    static std::map<const SaveWriter*, std::shared_ptr<Unkept>> writers;
    return writers;
}

Unkept& UnkeptOf(const SaveWriter* writer) {
    return *Writers().at(writer);
}

}  // namespace

SaveWriter::SaveWriter(WriteFn write) : m_write(std::move(write)) {
    auto unkept = std::make_shared<Unkept>();
    // The answer of a copy of the save folder, begun when transaction `upTo` was the last one written.
    unkept->answered = [this, weak = std::weak_ptr<Unkept>(unkept)](uint64_t upTo,
                                                                    const std::string& failure) {
        const std::shared_ptr<Unkept> state = weak.lock();
        if (!state) {
            return;  // the writer has gone meanwhile
        }
        if (failure.empty()) {
            while (!state->written.empty() && state->written.front().first <= upTo) {
                state->written.pop_front();
            }
            // Kept: the saves are whole again, unless a transaction has failed since.
            if (m_kept.empty()) {
                m_lastFailure.clear();
                m_lastWritten = true;
            }
        } else {
            if (m_lastWritten) {
                PrefChanges lost;
                for (const auto& [number, changes] : state->written) {
                    lost.Merge(changes);
                }
                m_runsStarted.emplace_back(failure, lost.size());
            }
            m_lastFailure = failure;
            m_lastWritten = false;
        }
        m_finished.fetch_add(1, std::memory_order_release);
    };
    Writers()[this] = std::move(unkept);
}

SaveWriter::~SaveWriter() {
    Writers().erase(this);  // a copy still under way finishes unheard
}

void SaveWriter::Hand(PrefChanges changes) {
    ++m_asked;
    PrefChanges all = std::exchange(m_kept, {});
    all.Merge(std::move(changes));
    std::string failure;
    bool written = false;
    try {
        written = all.empty() || m_write(all, &failure);
    } catch (const std::exception& e) {
        failure = e.what();
    }
    if (!written && failure.empty()) {
        failure = "unknown error";
    }
    m_done = m_asked;
    m_finished.fetch_add(1, std::memory_order_release);
    if (!written) {
        if (m_lastWritten) {
            m_runsStarted.emplace_back(failure, all.size());
        }
        m_lastFailure = std::move(failure);
        m_lastWritten = false;
        m_kept = std::move(all);  // under whatever is handed over next, whose values win
        return;
    }
    Unkept& unkept = UnkeptOf(this);
    const uint64_t number = ++unkept.lastWritten;
    if (!all.empty()) {
        unkept.written.emplace_back(number, std::move(all));
    }
    // The file holds it; it is saved once IndexedDB has a copy (and a failed one is asked for again).
    std::weak_ptr<Unkept> weak = Writers().at(this);
    SyncSaveFolder([weak, number](const std::string& why) {
        if (const std::shared_ptr<Unkept> state = weak.lock()) {
            state->answered(number, why);
        }
    });
}

void SaveWriter::WaitIdle() {}  // nothing is left to write once Hand has returned

bool SaveWriter::Idle() {
    return m_done == m_asked;
}

SaveWriter::Report SaveWriter::Take() {
    Report report;
    m_taken = m_finished.load(std::memory_order_relaxed);
    report.runsStarted = std::exchange(m_runsStarted, {});
    report.lastFailure = m_lastFailure;
    return report;
}

PrefChanges SaveWriter::Unsaved() {
    PrefChanges all;
    for (const auto& [number, changes] : UnkeptOf(this).written) {
        all.Merge(changes);
    }
    all.Merge(m_kept);
    all.Merge(m_handed);
    return all;
}

void SaveWriter::Run() {}  // no thread: Hand writes

}  // namespace qs
