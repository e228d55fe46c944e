// Fuzz target: a value read back from the preference store. Two ways in, chosen by the first byte:
//   even: the game writes one value (an int, a float's bit pattern or a string's bytes under a key of
//         any bytes), saves and opens the store again: it must read back bit for bit, and no line is
//         logged;
//   odd:  a row of any column values, of either form of the table, written by another program: the open
//         must either read it, and then give back what it read through a save and another open, or
//         move the file aside with one log line; never anything else.

#include <sqlite3.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/prefs/data_dir.h"
#include "platform/prefs/preference_store.h"

namespace {

namespace fs = std::filesystem;
using qs::fuzz::Expect;

// The input read front to back; past its end every read gives zeros.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    uint64_t Bits(int bytes) {
        uint64_t value = 0;
        for (int i = 0; i < bytes; ++i) {
            value = (value << 8) | Byte();
        }
        return value;
    }
    std::string Text(size_t length) {
        std::string text;
        while (text.size() < length && m_at < m_size) {
            text.push_back(static_cast<char>(m_data[m_at++]));
        }
        return text;
    }
    std::string Rest() { return Text(m_size); }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

bool SameValue(const qs::PrefValue& a, const qs::PrefValue& b) {
    if (a.index() != b.index()) {
        return false;
    }
    if (const auto* f = std::get_if<float>(&a)) {
        return std::bit_cast<uint32_t>(*f) == std::bit_cast<uint32_t>(std::get<float>(b));
    }
    return a == b;
}

fs::path StoreDir() {
    return qs::fuzz::ScratchDir() / "prefs";
}

fs::path StoreFile() {
    return StoreDir() / qs::kPreferencesFileName;
}

void Fresh() {
    std::error_code ec;
    fs::remove_all(StoreDir(), ec);
    fs::create_directories(StoreDir());
}

std::unique_ptr<qs::PreferenceStore> Open(std::vector<std::string>* log) {
    std::string error;
    auto store = qs::PreferenceStore::Open(
        StoreFile(), [log](const std::string& line) { log->push_back(line); }, &error);
    Expect(store != nullptr, "the store does not open: " + error);
    return store;
}

void Write(qs::PreferenceStore& store, const std::string& key, const qs::PrefValue& value) {
    if (const auto* i = std::get_if<int32_t>(&value)) {
        store.SetInt(key, *i);
    } else if (const auto* f = std::get_if<float>(&value)) {
        store.SetFloat(key, *f);
    } else {
        store.SetString(key, std::get<std::string>(value));
    }
}

// Opens the store again and checks that it holds exactly `key` = `value`.
void ExpectReadsBack(const std::string& key, const qs::PrefValue& value) {
    std::vector<std::string> log;
    auto store = Open(&log);
    const qs::PrefMap all = store->All();
    Expect(log.empty(), "reading back logged: " + (log.empty() ? "" : log[0]));
    Expect(all.size() == 1 && all.count(key) == 1 && SameValue(all.at(key), value),
           "a value does not read back as it was saved");
    const qs::PrefMap saved = store->ReadSaved();
    Expect(saved.size() == 1 && saved.count(key) == 1 && SameValue(saved.at(key), value),
           "ReadSaved differs from the open");
}

void RoundTrip(Reader& in) {
    const uint8_t kind = in.Byte() % 3;
    const std::string key = in.Text(in.Byte());
    qs::PrefValue value;
    if (kind == 0) {
        value = static_cast<int32_t>(static_cast<uint32_t>(in.Bits(4)));
    } else if (kind == 1) {
        value = std::bit_cast<float>(static_cast<uint32_t>(in.Bits(4)));
    } else {
        value = in.Rest();
    }
    {
        std::vector<std::string> log;
        auto store = Open(&log);
        Write(*store, key, value);
        Expect(store->SaveAndWait(), "a save failed: " + store->SaveError());
    }
    ExpectReadsBack(key, value);
}

// Binds column `index` from the input: NULL, an integer, a real, text or a blob.
void BindAny(sqlite3_stmt* stmt, int index, Reader& in) {
    switch (in.Byte() % 5) {
        case 0:
            sqlite3_bind_null(stmt, index);
            break;
        case 1:
            sqlite3_bind_int64(stmt, index, static_cast<int64_t>(in.Bits(8)));
            break;
        case 2:
            sqlite3_bind_double(stmt, index, std::bit_cast<double>(in.Bits(8)));
            break;
        case 3: {
            const std::string text = in.Text(in.Byte());
            sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const std::string blob = in.Text(in.Byte());
            sqlite3_bind_blob(stmt, index, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
            break;
        }
    }
}

void ForeignRow(Reader& in) {
    const bool firstForm = (in.Byte() & 1) != 0;
    sqlite3* db = nullptr;
    Expect(sqlite3_open(StoreFile().c_str(), &db) == SQLITE_OK, "cannot make the store");
    const char* create = firstForm
                             ? "CREATE TABLE prefs(key TEXT NOT NULL PRIMARY KEY, type INTEGER NOT NULL, "
                               "ival INTEGER, sval TEXT)"
                             : "CREATE TABLE prefs(key TEXT NOT NULL PRIMARY KEY, type INTEGER NOT NULL, "
                               "ival INTEGER, fval REAL, sval TEXT)";
    Expect(sqlite3_exec(db, create, nullptr, nullptr, nullptr) == SQLITE_OK, "cannot make the table");
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db,
                       firstForm ? "INSERT INTO prefs VALUES (?1, ?2, ?3, ?5)"
                                 : "INSERT INTO prefs VALUES (?1, ?2, ?3, ?4, ?5)",
                       -1, &insert, nullptr);
    const std::string key = in.Text(in.Byte());
    sqlite3_bind_text(insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(insert, 2, static_cast<int64_t>(in.Byte() % 4));
    BindAny(insert, 3, in);
    BindAny(insert, 4, in);
    BindAny(insert, 5, in);
    const int rc = sqlite3_step(insert);
    sqlite3_finalize(insert);
    sqlite3_close(db);
    if (rc != SQLITE_DONE) {
        return;  // a row this table does not take (e.g. a NULL type)
    }

    std::vector<std::string> log;
    auto store = Open(&log);
    if (!log.empty()) {
        Expect(log.size() == 1 && log[0].find("was unreadable") != std::string::npos && store->All().empty(),
               "a row the game cannot read, not moved aside cleanly: " + log[0]);
        return;
    }
    const qs::PrefMap all = store->All();
    Expect(all.size() == 1 && all.count(key) == 1, "a row read under another key");
    const qs::PrefValue value = all.at(key);
    Write(*store, key, value);
    Expect(store->SaveAndWait(), "saving a value read from the store failed: " + store->SaveError());
    store.reset();
    ExpectReadsBack(key, value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Reader in(data, size);
    Fresh();
    if ((in.Byte() & 1) == 0) {
        RoundTrip(in);
    } else {
        ForeignRow(in);
    }
    return 0;
}
