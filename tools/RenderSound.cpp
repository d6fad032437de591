// Renders sound recipes to WAV files so they can be listened to outside the game.
//
//   render_sound NAME|RECIPE.json [OUT.wav]   one sound (a name is looked up in the content folder)
//   render_sound --all [OUTDIR]               every sound of the content folder, with a table of
//                                             length, level, rough pitch and loop seam; writes
//                                             OUTDIR/NAME.wav when OUTDIR is given
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundBank.h"
#include "engine/audio/SoundSynth.h"

namespace {

// WAV numbers are little-endian, so the low byte goes first whatever the host's order. Masking
// after the shift keeps negative samples in two's complement: -2 is written as fe ff.
void Put16(std::ofstream& f, int v) {
    f.put(static_cast<char>(v & 0xff));
    f.put(static_cast<char>((v >> 8) & 0xff));
}
void Put32(std::ofstream& f, std::uint32_t v) {
    Put16(f, static_cast<int>(v & 0xffff));
    Put16(f, static_cast<int>(v >> 16));
}

// Writes a 44-byte header and then the samples as 16-bit PCM, replacing an existing file. False
// means the file could not be opened or a write was seen to fail. An empty clip gives a header
// with a data size of 0.
bool WriteWav(const sky::AudioClip& clip, const std::filesystem::path& path) {
    std::ofstream f(path, std::ios::binary);
    if (!f) return false;
    const auto& s = clip.Samples();
    // Samples() covers all channels together, so the channel count must not be multiplied in
    // again.
    const std::uint32_t data = static_cast<std::uint32_t>(s.size() * 2);
    f.write("RIFF", 4);
    // The RIFF size leaves out its own tag and size field, 8 bytes: 44 - 8 = 36, plus the samples.
    Put32(f, 36 + data);
    f.write("WAVEfmt ", 8);
    Put32(f, 16);
    Put16(f, 1);  // PCM
    Put16(f, clip.Channels());
    Put32(f, static_cast<std::uint32_t>(clip.SampleRate()));
    // Bytes per second, then bytes per frame below: 44100 Hz stereo would give 176400 and 4.
    Put32(f, static_cast<std::uint32_t>(clip.SampleRate() * clip.Channels() * 2));
    Put16(f, clip.Channels() * 2);
    Put16(f, 16);
    f.write("data", 4);
    Put32(f, data);
    for (auto v : s) Put16(f, v);
    return static_cast<bool>(f);
}

// Zero crossings per second / 2 of the first channel: a rough pitch for tonal sounds.
double RoughPitch(const sky::AudioClip& clip) {
    // A cycle crosses zero twice, so 100 crossings in 0.5 s make 100 / 2 / 0.5 = 100 Hz. Zero
    // counts as positive, so a sample of exactly 0 between two signs gives one crossing, not two.
    // The lower bound on the length keeps an empty clip from dividing by zero.
    int crossings = 0;
    for (std::int64_t i = 1; i < clip.Frames(); ++i)
        if ((clip.At(i - 1, 0) < 0) != (clip.At(i, 0) < 0)) ++crossings;
    return crossings / 2.0 / std::max(clip.Length(), 1e-9);
}

// Jump across the loop point compared with the clip's typical step between samples.
double SeamRatio(const sky::AudioClip& clip) {
    // Around 1 the loop point is no rougher than the rest of the sound; a mean step of 0.01 with a
    // jump of 0.05 gives 5, likely heard as a click. Only the first channel is measured, and a
    // constant clip returns 0.
    double typical = 0;
    for (std::int64_t i = 1; i < clip.Frames(); ++i) typical += std::fabs(clip.At(i, 0) - clip.At(i - 1, 0));
    typical /= std::max<std::int64_t>(1, clip.Frames() - 1);
    double seam = std::fabs(clip.At(0, 0) - clip.At(clip.Frames() - 1, 0));
    return typical > 0 ? seam / typical : 0;
}

std::string LoopMode(const std::filesystem::path& recipe) {
    std::ifstream in(recipe);
    // Parsing without exceptions turns a missing or malformed file into a discarded value, which
    // is no object, so it ends as "none" like a recipe without a text "loop".
    auto j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_object() && j.contains("loop") && j["loop"].is_string()) return j["loop"].get<std::string>();
    return "none";
}

}  // namespace

// Exit codes: 0 for success, 1 when a sound cannot be made or the single output cannot be written,
// 2 for wrong usage.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s NAME|RECIPE.json [OUT.wav] | --all [OUTDIR]\n", argv[0]);
        return 2;
    }
    std::string arg = argv[1];
    sky::SoundBank bank;
    if (arg == "--all") {
        // An empty path stands for "table only" and is tested again before each write.
        std::filesystem::path outDir = argc > 2 ? argv[2] : "";
        if (!outDir.empty()) std::filesystem::create_directories(outDir);
        double total = 0;
        int failed = 0;
        std::printf("%-24s %6s %3s %6s %6s %8s %-9s %6s %7s\n", "name", "len s", "ch", "peak", "rms", "pitch Hz", "loop",
                    "seam", "ms");
        for (const auto& name : bank.Names()) {
            // The clock covers only Get(), not the measurements or the file writing.
            auto t0 = std::chrono::steady_clock::now();
            auto clip = bank.Get(name);
            double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            total += ms;
            if (!clip) {
                std::printf("%-24s FAILED\n", name.c_str());
                // A failed sound does not stop the run, so one pass lists every failure; its time
                // still counts in the total, and the exit code becomes 1.
                ++failed;
                continue;
            }
            // The loop mode comes from the recipe file itself. It decides whether a seam is
            // measured: a sound that does not loop shows 0.
            std::string loop = LoopMode(bank.Folder() / (name + ".json"));
            std::printf("%-24s %6.2f %3d %6.3f %6.3f %8.0f %-9s %6.2f %7.1f\n", name.c_str(), clip->Length(), clip->Channels(),
                        clip->Peak(), clip->Rms(), RoughPitch(*clip), loop.c_str(), loop == "none" ? 0.0 : SeamRatio(*clip), ms);
            if (!outDir.empty()) WriteWav(*clip, outDir / (name + ".wav"));
        }
        std::printf("%zu sounds, %d failed, %.0f ms to make them all\n", bank.Names().size(), failed, total);
        return failed == 0 ? 0 : 1;
    }

    std::shared_ptr<sky::AudioClip> clip;
    std::filesystem::path in(arg);
    std::string name = in.stem().string();
    // The extension alone decides: "wind.json" is read as a recipe from that path, while "wind" is
    // looked up in the bank.
    if (in.extension() == ".json") {
        std::ifstream f(in, std::ios::binary);
        std::stringstream text;
        text << f.rdbuf();
        std::string error;
        clip = sky::SoundSynth::RenderText(name, text.str(), error);
        if (!clip) {
            std::fprintf(stderr, "%s: %s\n", arg.c_str(), error.c_str());
            return 1;
        }
    } else {
        clip = bank.Get(arg);
        if (!clip) {
            std::fprintf(stderr, "no sound named %s in %s\n", arg.c_str(), bank.Folder().string().c_str());
            return 1;
        }
    }
    // The default output goes to the current directory, not beside the recipe: "sounds/wind.json"
    // becomes "wind.wav".
    std::filesystem::path out = argc > 2 ? argv[2] : name + ".wav";
    if (!WriteWav(*clip, out)) {
        std::fprintf(stderr, "cannot write %s\n", out.string().c_str());
        return 1;
    }
    std::printf("%s: %.2f s, %d channel(s), peak %.3f, rms %.3f -> %s\n", name.c_str(), clip->Length(), clip->Channels(),
                clip->Peak(), clip->Rms(), out.string().c_str());
    return 0;
}
