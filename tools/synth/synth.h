#pragma once
// The game's sounds and music, synthesised from a few parameters each: the same bytes every run, so the
// WAV files in assets/audio/ are this code's output and nothing else.
//
//   music     a light looping tune: eight bars of chords, bass, a bell melody and soft drums
//   click     a soft tick for every button
//   horn      a deep ship's horn
//   engine    a diesel hum loop, played faster and louder as the ship gathers way
//   success   a bright rising chime for a reward
//   failure   a low falling tone for a failure
//   beep      the reversing beep, one beep and its pause, looped
//   attach    a short metal clunk for a line made fast
//   hit       a soft thud of the hull meeting something hard
//   enginefail  the engine dying: a clank, then the hum sagging and sputtering out
//
// A loop is made to repeat without a click: every tail that runs past its end is folded back onto its
// start, and every steady partial completes whole cycles in the loop's length.

#include <cstdint>
#include <string>
#include <vector>

namespace qs::synth {

struct SynthClip {
    std::string name;  // the clip name the scenes use: the file is <name>.wav
    int sampleRate = 44100;
    int channels = 1;  // 1 mono, 2 stereo (interleaved)
    bool loops = false;
    std::vector<int16_t> samples;

    std::size_t Frames() const { return samples.size() / static_cast<std::size_t>(channels); }
    double Seconds() const { return static_cast<double>(Frames()) / sampleRate; }
};

// Every clip, in a fixed order.
std::vector<SynthClip> SynthesiseAll();

// The clip as a canonical 16-bit PCM WAV file.
std::string WavBytes(const SynthClip& clip);

// Levels in dB relative to full scale (0 dBFS is the largest 16-bit sample).
struct ClipLevels {
    double peakDb = -200.0;
    double rmsDb = -200.0;  // over the whole clip
    // The largest step between consecutive samples inside the clip, and the step from its last sample back
    // to its first (what a loop plays at its seam), both as a share of full scale.
    double largestStep = 0.0;
    double seamStep = 0.0;
    // The largest step among the few frames on either side of the seam: a seam no larger than its
    // neighbours is not heard.
    double nearSeamStep = 0.0;
};

ClipLevels Measure(const SynthClip& clip);

}  // namespace qs::synth
