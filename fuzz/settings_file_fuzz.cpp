// Fuzz target: the settings file (assets/settings.json), read as the game reads it at start. Promises
// checked: a file is taken whole or refused with a message naming it; a file taken gives every one of its
// settings, a key given twice its last value.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/game_app.h"
#include "fuzz/fuzz_support.h"

namespace {

namespace fs = std::filesystem;
using qs::Json;
using qs::fuzz::Expect;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path file = qs::fuzz::ScratchDir() / "settings.json";
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    qs::Settings settings;
    std::string error;
    if (!qs::LoadSettingsFile(file, &settings, &error)) {
        Expect(error.find(file.string()) != std::string::npos,
               "a refusal that does not name the file: " + error);
        return 0;
    }
    const Json parsed = Json::parse(bytes, nullptr, false);
    Expect(!parsed.is_discarded() && parsed.is_object(), "a file taken that is not a JSON object");
    Expect(settings.All().size() == parsed.size(), "settings lost or made up");
    for (const auto& [key, value] : parsed.items()) {
        Expect(value.is_string() && settings.Get(key, "\x01missing") == value.get<std::string>(),
               "setting \"" + key + "\" does not read back as given");
    }
    return 0;
}
