#pragma once
// Shared by the fuzz targets: a scratch folder of their own (in memory when the system has /dev/shm), and
// a way to fail that libFuzzer reports with the input that caused it.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace qs::fuzz {

// A fresh folder for this process, made on first use and kept until it ends.
inline const std::filesystem::path& ScratchDir() {
    static const std::filesystem::path dir = [] {
        std::error_code ec;
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                               ? "/dev/shm"
                                               : std::filesystem::temp_directory_path();
        const std::filesystem::path made = base / ("quayside-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(made);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(ScratchDir(), ignored);
        });
        return made;
    }();
    return dir;
}

// A broken promise of the code under test: said on stderr, then an abort, which libFuzzer reports as a
// crash along with the input.
[[noreturn]] inline void Broken(const std::string& what) {
    std::fprintf(stderr, "fuzz: %s\n", what.c_str());
    std::abort();
}

inline void Expect(bool condition, const std::string& what) {
    if (!condition) {
        Broken(what);
    }
}

}  // namespace qs::fuzz
