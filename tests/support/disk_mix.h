#pragma once
// What the desktop's sound really plays: SDL's disk audio driver writes the mix (44.1 kHz, 16-bit
// stereo) to a file instead of a device, a little faster than real time. A DiskMix points the audio
// driver at a file of its own while it lives; open the mixer backend after making it.
//
// Marks are frames already in the file: whatever is asked for after a mark is heard after it, within a
// few mixed blocks (kSettle).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace qs::test {

class DiskMix {
public:
    static constexpr std::size_t kRate = 44100;
    static constexpr std::size_t kSettle = 6 * 1024;  // frames a change may take to reach the file

    explicit DiskMix(const std::filesystem::path& dir);
    ~DiskMix();
    DiskMix(const DiskMix&) = delete;
    DiskMix& operator=(const DiskMix&) = delete;

    // Frames in the file so far.
    std::size_t Mark() const;
    // Waits until the file holds `frames` frames past `mark` (false if the driver stops writing).
    bool WaitPast(std::size_t mark, std::size_t frames) const;
    // The whole file as interleaved stereo samples (read it once the backend has gone).
    std::vector<int16_t> Read() const;

    static std::size_t Seconds(double s) { return static_cast<std::size_t>(s * kRate); }

private:
    std::filesystem::path m_file;
};

// The largest sample magnitude in frames [from, to) of interleaved stereo samples.
int PeakOf(const std::vector<int16_t>& mix, std::size_t from, std::size_t to);
// Frames in [from, to) where the left channel crosses zero going up.
int RisingCrossings(const std::vector<int16_t>& mix, std::size_t from, std::size_t to);

// Writes a 16-bit mono WAV file of `seconds` of a sine at `hz` with peak `level` (0 to 1).
void WriteToneWav(const std::filesystem::path& file, double hz, double seconds, double level);

}  // namespace qs::test
