// Turns a sound recipe (a small JSON document) into an AudioClip, so the game's sounds ship as
// data that anyone can tweak without an audio editor. Rendering is deterministic: the same recipe
// and name always give the same samples.
//
// Recipe (every key is optional unless marked; an unknown key is an error, to catch typos):
//
//   length     seconds, required, (0, 60]. The clip is exactly this long; for a loop it is the
//              loop's period.
//   loop       "none" (default) | "wrap" | "crossfade". "wrap" folds whatever sounds past the end
//              (note tails, echoes) back onto the start: right for note sequences whose bars
//              repeat. "crossfade" renders loopFade seconds more and blends that overhang into the
//              start: right for steady tones and noise (engines, wind). Non-looping clips get a
//              few milliseconds of fade at both ends so a cut never clicks.
//   loopFade   seconds of crossfade, default 0.2.
//   channels   1 (default) or 2; layers are panned into stereo with "pan". With every layer
//              centred the clip is made mono: both channels would be the same.
//   volume     peak level the finished clip is normalised to, (0, 1], default 0.7.
//   rms        loudness target, (0, 0.5]: the clip is scaled to this root-mean-square level
//              instead, and peaks that would pass volume are rounded off softly. Gives pieces of
//              music with different instruments the same loudness.
//   tempo      beats per minute of the sequences, default 120 (a sequence may override it).
//   seed       integer seed of the noise; default is derived from the sound's name.
//   echo       {"delay": s, "feedback": 0..0.95, "mix": 0..1}: a feedback delay on the whole clip.
//   layers     required, non-empty array of layers; they are summed.
//   about      free text for the reader (what the sound is, where it plays); ignored.
//
// Layer:
//
//   instrument "marimba" | "bell" | "pluck" | "chip" | "pad" | "whistle": sets the defaults of
//              wave, env, partials, filter and vibrato below; any key given beside it wins.
//   wave       "sine" (default) | "square" | "triangle" | "saw" | "noise" | "pluck". "noise" is white;
//              given a freq it is sample-and-hold noise at that rate (grainy, pitch follows
//              slides). "pluck" is a plucked string (Karplus-Strong); it ignores slide, vibrato
//              and partials.
//   freq       Hz, default 440; or "note": "C5" (A4 = 440 Hz, sharps "#", flats "b").
//   start      seconds from the clip's start, default 0 (single-note layers).
//   duration   seconds the note is held before its release; default: so that the release ends
//              with the clip (a crossfaded loop holds through its overhang).
//   gain       0..4, default 1. velocity of sequence notes multiplies it.
//   pan        -1 (left) .. 1 (right), default 0; stereo clips only.
//   env        {"attack": s, "decay": s, "sustain": 0..1, "release": s}; default 0.005, 0.1, 0.8,
//              0.05. A note with sustain 0 is percussive: it ignores its hold time and rings out
//              over attack + decay (marimba, bell, drum).
//   duty       pulse width of "square", 0.05..0.95, default 0.5.
//   partials   [{"ratio": r, "gain": g, "decay": s}, ...]: copies of the wave at r × the note's
//              frequency, each fading with its own time constant (0 = no extra fade). Default one
//              partial of ratio 1. Bells and marimbas are made of these.
//   slide      {"semitones": n} or {"to": Hz}, plus "time": s (default: the note's hold time)
//              and "delay": s (default 0): the pitch glides, evenly in semitones.
//   vibrato    {"rate": Hz, "depth": semitones, "delay": s}.
//   tremolo    {"rate": Hz, "depth": 0..1}: the amplitude wobbles (engines, flutter).
//   filter     {"type": "lowpass" (default) | "highpass" | "bandpass", "cutoff": Hz,
//              "cutoffEnd": Hz (sweeps over the note), "q": 0.5..20 (default 0.707),
//              "poles": 2 (default) | 4 (a second stage: twice as steep, e.g. to keep a bed
//              of noise from hissing across the whole band)}.
//   sequence   {"notes": "C5:1 E5 G5:2 r:1 C5+E5+G5:2", "tempo": bpm, "step": beats (default 1),
//              "gate": 0..1 (default 0.85), "start": s, "transpose": semitones,
//              "repeat": n (default 1) | "fill": true (repeat until the clip ends)}.
//              Tokens are pitch[:beats[:velocity]] (beats 1/64..64, velocity 0..4), "+" joins a
//              chord, "r" is a rest, "x" plays the layer's own freq (drums). A note is held for
//              beats × gate, then released.
//              Without a sequence a layer plays one note.
//
// Example (a two-note chime):
//   {"length": 0.8, "layers": [{"instrument": "bell",
//     "sequence": {"tempo": 240, "notes": "E6 C6:2"}}]}
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/audio/AudioClip.h"

namespace sky {

class SoundSynth {
public:
    // Renders a parsed recipe. On a malformed recipe (wrong type, out-of-range value, unknown key,
    // a recipe that renders silence) returns nullptr and writes the reason to error, naming the
    // offending key (e.g. "layers[1].env.sustain: must be between 0 and 1").
    static std::shared_ptr<AudioClip> Render(std::string_view name, const nlohmann::json& recipe,
                                             std::string& error);

    // Same from JSON text; a syntax error is reported through error as well.
    static std::shared_ptr<AudioClip> RenderText(std::string_view name, std::string_view text,
                                                 std::string& error);

    // Render in two steps: Compose reads and checks a recipe and lays out its notes, which is
    // quick and finds every fault but "renders silence"; Perform makes the samples, on any
    // thread. Between the two the clip's size is known, so a long clip can be handed out while
    // a worker is still making it.
    class Score;
    static std::shared_ptr<const Score> Compose(std::string_view name, const nlohmann::json& recipe,
                                                std::string& error);
    static std::shared_ptr<const Score> ComposeText(std::string_view name, std::string_view text,
                                                    std::string& error);
    static std::int64_t Frames(const Score& score);  // frames of the clip Perform will make
    static int Channels(const Score& score);
    static std::shared_ptr<AudioClip> Perform(const Score& score, std::string& error);
    // The same samples, interleaved, for a clip made elsewhere (see AudioClip::Fill); empty on
    // failure.
    static std::vector<AudioClip::Sample> PerformSamples(const Score& score, std::string& error);

    // Threads a long clip's layers may be rendered on at once (1: only the calling thread). The
    // samples are the same whatever the number. A piece of music of 24 s or more is made on the
    // calling thread alone, its layers summed straight into the mix, to hold half the memory.
    static inline std::atomic<int> threads{4};

    // Frequency in Hz of a note name such as "A4", "C#5", "Bb3"; 0 when the text is not a note.
    static double NoteFrequency(std::string_view note);
};

}  // namespace sky
