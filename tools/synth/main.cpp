// synth_gen [DIR]: writes every sound and the music made by SynthesiseAll() as WAV files into DIR (by
// default assets/audio, so run it from the repository root), and prints each file's levels.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "synth/synth.h"

int main(int argc, char** argv) {
    if (argc > 2) {
        std::fprintf(stderr, "usage: synth_gen [DIR]\n");
        return 2;
    }
    const std::filesystem::path dir = argc == 2 ? argv[1] : "assets/audio";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (!std::filesystem::is_directory(dir)) {
        std::fprintf(stderr, "synth_gen: cannot make the folder %s\n", dir.string().c_str());
        return 1;
    }
    for (const qs::synth::SynthClip& clip : qs::synth::SynthesiseAll()) {
        const std::filesystem::path out = dir / (clip.name + ".wav");
        // Written beside the target first, so that a failed write leaves the old file as it was.
        const std::filesystem::path partial = out.string() + ".partial";
        {
            std::ofstream file(partial, std::ios::binary | std::ios::trunc);
            file << qs::synth::WavBytes(clip);
            if (!file.flush()) {
                std::fprintf(stderr, "synth_gen: cannot write %s\n", partial.string().c_str());
                return 1;
            }
        }
        std::filesystem::rename(partial, out, ec);
        if (ec) {
            std::fprintf(stderr, "synth_gen: cannot replace %s: %s\n", out.string().c_str(),
                         ec.message().c_str());
            std::filesystem::remove(partial, ec);
            return 1;
        }
        const qs::synth::ClipLevels l = qs::synth::Measure(clip);
        std::printf("%-8s %6.3f s %5d Hz %s%s  peak %6.1f dBFS  rms %6.1f dBFS", clip.name.c_str(),
                    clip.Seconds(), clip.sampleRate, clip.channels == 2 ? "stereo" : "mono  ",
                    clip.loops ? " loop" : "     ", l.peakDb, l.rmsDb);
        if (clip.loops) {
            std::printf("  seam step %.4f (near it %.4f)", l.seamStep, l.nearSeamStep);
        }
        std::printf("\n");
    }
    return 0;
}
