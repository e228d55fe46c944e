// scene_fmt [--check] FILE...: writes scene and prefab files in the one layout scene files use (see
// FormatSceneText), in place. With --check it changes nothing, names every file not in that layout and
// exits 1 if there is one. A file that is not JSON is named and left alone (exit 1).
//
//     scene_fmt assets/scenes/MainMenu.json assets/prefabs/*.json

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/scene/scene_text.h"

namespace {

bool ReadText(const std::filesystem::path& file, std::string* text) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return false;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    *text = buffer.str();
    return true;
}

// Written beside the file first, so that a failed write leaves the old file as it was.
bool WriteText(const std::filesystem::path& file, const std::string& text) {
    const std::filesystem::path partial = file.string() + ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) {
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(partial, file, ec);
    if (ec) {
        std::filesystem::remove(partial, ec);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    bool check = false;
    std::vector<std::filesystem::path> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--check") {
            check = true;
        } else {
            files.emplace_back(arg);
        }
    }
    if (files.empty()) {
        std::fprintf(stderr, "usage: scene_fmt [--check] FILE...\n");
        return 2;
    }
    int status = 0;
    for (const auto& file : files) {
        std::string text;
        if (!ReadText(file, &text)) {
            std::fprintf(stderr, "scene_fmt: cannot read %s\n", file.string().c_str());
            status = 1;
            continue;
        }
        qs::Json value;
        std::string error;
        if (!qs::ParseSceneText(text, &value, &error)) {
            std::fprintf(stderr, "scene_fmt: %s is not JSON (%s)\n", file.string().c_str(), error.c_str());
            status = 1;
            continue;
        }
        const std::string laidOut = qs::FormatSceneText(value);
        if (laidOut == text) {
            continue;
        }
        if (check) {
            std::printf("%s is not laid out (run scene_fmt on it)\n", file.string().c_str());
            status = 1;
        } else if (!WriteText(file, laidOut)) {
            std::fprintf(stderr, "scene_fmt: cannot write %s\n", file.string().c_str());
            status = 1;
        } else {
            std::printf("scene_fmt: laid out %s\n", file.string().c_str());
        }
    }
    return status;
}
