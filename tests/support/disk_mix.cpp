/*
 * Directs SDL's sound output into a file and measures what arrived there. Environment variables
 * select the file, Mark and WaitPast follow its growth, and Read loads it for PeakOf and
 * RisingCrossings. Positions are counted in stereo frames throughout, so a mark can be handed
 * straight to the measuring functions. The variables belong to the whole process, so only one
 * DiskMix at a time can direct the output.
 */
#include "support/disk_mix.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace qs::test {

DiskMix::DiskMix(const std::filesystem::path& dir) : m_file(dir / "mix.raw") {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", m_file.c_str(), 1);
    // Milliseconds between blocks of 1024 frames: about ten times real time.
    setenv("SDL_DISKAUDIODELAY", "2", 1);
}

DiskMix::~DiskMix() {
    // The variables are removed, not set back to values they may have had before.
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    unsetenv("SDL_DISKAUDIODELAY");
}

std::size_t DiskMix::Mark() const {
    std::error_code ec;
    const std::uintmax_t bytes = std::filesystem::file_size(m_file, ec);
    // A frame is two channels of 2 bytes, so 4096 bytes are 1024 frames and a frame only partly
    // written is not counted. A file that does not exist yet counts as 0.
    return ec ? 0 : static_cast<std::size_t>(bytes / 4);
}

bool DiskMix::WaitPast(std::size_t mark, std::size_t frames) const {
    // Waits on the file, not on a clock: the deadline only ends a run whose driver has stopped.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (Mark() < mark + frames) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));  // a poll, not a wait for a time
    }
    return true;
}

std::vector<int16_t> DiskMix::Read() const {
    std::ifstream in(m_file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> samples(bytes.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const auto lo = static_cast<unsigned char>(bytes[2 * i]);
        const auto hi = static_cast<unsigned char>(bytes[2 * i + 1]);
        // Joins two bytes with the low one first, so FF FF becomes 65535 and then -1. An odd byte
        // at the end was already left out by the division above.
        samples[i] = static_cast<int16_t>(static_cast<uint16_t>(lo | (hi << 8)));
    }
    return samples;
}

int PeakOf(const std::vector<int16_t>& mix, std::size_t from, std::size_t to) {
    int peak = 0;
    // Looks at both channels: frames 10 to 20 are samples 20 to 39. A range beyond the end is cut
    // to what is there.
    for (std::size_t i = from * 2; i < std::min(to * 2, mix.size()); ++i) {
        // Widened to int first, because the magnitude of -32768 does not fit in 16 bits.
        peak = std::max(peak, std::abs(static_cast<int>(mix[i])));
    }
    return peak;
}

int RisingCrossings(const std::vector<int16_t>& mix, std::size_t from, std::size_t to) {
    int count = 0;
    // Starts one frame in, since each step compares with the frame before it and that frame must
    // lie in the range too.
    for (std::size_t f = from + 1; f < to && f * 2 < mix.size(); ++f) {
        // The earlier sample must be below zero, so a stretch of zeros counts once at most. A
        // clean 440 Hz tone gives about 440 crossings per second.
        if (mix[(f - 1) * 2] < 0 && mix[f * 2] >= 0) {
            ++count;
        }
    }
    return count;
}

void WriteToneWav(const std::filesystem::path& file, double hz, double seconds, double level) {
    const uint32_t rate = 44100;
    const auto frames = static_cast<uint32_t>(seconds * rate);
    std::string out;
    // Appends the lowest `bytes` bytes of the value, low byte first, as WAV requires on any
    // machine.
    auto put = [&out](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            out.push_back(static_cast<char>((v >> (8 * i)) & 0xffu));
        }
    };
    out += "RIFF";
    // Counts everything after the first 8 bytes: 36 of header plus 2 per frame. One second has
    // 44100 frames, so 88236.
    put(36 + frames * 2, 4);
    out += "WAVEfmt ";
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(rate, 4);
    put(rate * 2, 4);
    put(2, 2);
    put(16, 2);
    out += "data";
    put(frames * 2, 4);
    for (uint32_t i = 0; i < frames; ++i) {
        const double x = level * std::sin(2.0 * 3.14159265358979323846 * hz * i / rate);
        // Going through the unsigned 16-bit type keeps the bit pattern of negative samples. Level
        // 1 peaks at 32767.
        put(static_cast<uint16_t>(static_cast<int16_t>(std::lround(x * 32767.0))), 2);
    }
    std::ofstream(file, std::ios::binary) << out;
}

}  // namespace qs::test
