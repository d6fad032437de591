/*
 * Turns a JSON recipe into audio samples in two stages. Composing checks the recipe into plain
 * structs and lays out each layer's notes as timed events in a Score; performing renders those
 * events into float buffers, then applies echo, folds loops, removes offset and scales to the
 * final level. Performing only reads the Score, and its noise comes from seeds held there, so
 * repeated performances give the same samples. Layers may be rendered on helper threads but are
 * mixed in recipe order. Failures come back as an error string with a null or empty result.
 */
#include "engine/audio/SoundSynth.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <numbers>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace sky {
namespace {

using nlohmann::json;

constexpr double kRate = AudioClip::kSampleRate;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kMinRelease = 0.002;  // a note never stops dead: that would click
constexpr double kMaxLength = 60.0;   // seconds of a clip: a piece of music with a few sections
constexpr double kMaxTail = 10.0;      // seconds of note tails and echo a loop may fold back
constexpr std::size_t kMaxNotes = 20000;  // per layer; far beyond any tune, short of a runaway
// Clips at least this long (with their tails) have their layers summed straight into the mix on
// one thread: a buffer per layer would be as big again as the mix (tens of megabytes).
constexpr double kDirectSeconds = 24.0;

// The order matches the list of wave names in ReadLayer, which casts the index of the chosen name
// straight to this type. A value added here needs its name at the same position there.
enum class Wave { Sine, Square, Triangle, Saw, Noise, Pluck };
// None has to stay first: ReadLayer adds one to the index of the type name to skip it, so
// "highpass" at index 1 becomes value 2.
enum class FilterType { None, Lowpass, Highpass, Bandpass };
// Same order as the names ReadRecipe accepts for "loop", whose index is cast to this type.
enum class LoopMode { None, Wrap, Crossfade };

// Attack, decay and release are seconds, sustain is a level from 0 to 1. A sustain of 0 changes
// the kind of envelope: the note rings for attack plus decay, and its hold time and release no
// longer matter.
struct Envelope {
    double attack = 0.005, decay = 0.1, sustain = 0.8, release = 0.05;
};

// One oscillator of a layer: ratio multiplies the note's frequency, and decay is the time in
// seconds in which this partial alone falls to about 37%, on top of the envelope. A decay of 0
// means no fade of its own.
struct Partial {
    double ratio = 1, gain = 1, decay = 0;
};

struct Slide {
    bool on = false;
    bool toHz = false;
    double amount = 0;  // semitones, or the target in Hz when toHz
    double time = -1;   // < 0: over the note's hold time
    double delay = 0;
};

// Rate is in Hz and delay in seconds. Depth depends on the use: semitones to either side for
// vibrato, the share of the level taken away for tremolo.
struct Lfo {
    double rate = 0, depth = 0, delay = 0;
};

struct Filter {
    FilterType type = FilterType::None;
    double cutoff = 1000, cutoffEnd = 0, q = 0.707;  // cutoffEnd 0: no sweep
    int poles = 2;                                   // 4: a second stage, twice as steep
};

// Step is the length in beats of a note that gives none, gate the part of that length a note is
// held, start is in seconds and transpose in semitones. With fill set, repeat is ignored and the
// pattern runs to the end of the clip.
struct Sequence {
    bool on = false;
    std::string notes;
    double tempo = 0;  // 0: the clip's tempo
    double step = 1, gate = 0.85, start = 0, transpose = 0;
    int repeat = 1;
    bool fill = false;
};

// Start and duration place the single note of a layer without a sequence; with one, the sequence's
// own start and note lengths are used. A negative duration means holding to the end of the clip.
struct Layer {
    Wave wave = Wave::Sine;
    double freq = 0;  // 0: not given (440 for tones, white for noise)
    double start = 0, duration = -1, gain = 1, pan = 0, duty = 0.5;
    Envelope env;
    // Must never be empty: RenderEvent reads the first partial even for noise and plucks, which
    // have no use for the others.
    std::vector<Partial> partials{Partial{}};
    Slide slide;
    Lfo vibrato, tremolo;
    Filter filter;
    Sequence seq;
};

struct Echo {
    double delay = 0, feedback = 0, mix = 0;
};

struct Recipe {
    double length = 0;
    LoopMode loop = LoopMode::None;
    double loopFade = 0.2;
    int channels = 1;
    double volume = 0.7;
    double rms = 0;  // 0: normalise peaks
    double tempo = 120;
    std::uint64_t seed = 0;
    Echo echo;
    std::vector<Layer> layers;
};

// One note to render: where it starts, how long it is held and at what pitch.
struct Event {
    // Start and hold are seconds from the beginning of the clip, velocity multiplies the layer's
    // gain. An unpitched event sounds as white noise in a noise layer and at 440 Hz in the others.
    double start, hold, freq, velocity;  // freq 0: unpitched
};

// ---------------------------------------------------------------------------------------------
// Reading, with the offending key's path in every message.

class Reader {
public:
    std::string error;

    // Keeps the first message, the one closest to the cause, and returns false so that a check can
    // end with "return Fail(...)".
    bool Fail(const std::string& path, const std::string& message) {
        if (error.empty()) error = path.empty() ? message : path + ": " + message;
        return false;
    }

    // Builds paths such as "layers[0].env.attack"; an empty path stands for the recipe's top level
    // and adds no dot.
    static std::string Join(const std::string& path, std::string_view key) {
        return path.empty() ? std::string(key) : path + "." + std::string(key);
    }

    // Unknown keys are errors, so a misspelt "atack" is reported where it would otherwise leave
    // the default in place unnoticed. The other readers call find on the value, so this check that
    // it is an object comes first.
    bool ObjectWithKeys(const json& j, const std::string& path,
                        std::initializer_list<std::string_view> keys) {
        if (!j.is_object()) return Fail(path, "must be an object");
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (std::find(keys.begin(), keys.end(), it.key()) == keys.end())
                return Fail(Join(path, it.key()), "unknown key");
        }
        return true;
    }

    // Reads j[key] into out when present; the value must lie in [min, max] (or (min, max] when
    // minOpen). Absent keys leave out untouched.
    bool Number(const json& j, std::string_view key, const std::string& path, double& out,
                double min, double max, bool minOpen = false) {
        auto it = j.find(key);
        if (it == j.end()) return true;
        std::string at = Join(path, key);
        if (!it->is_number()) return Fail(at, "must be a number");
        double v = it->get<double>();
        // The finite check is needed by itself: a NaN compares false with both limits and would
        // pass the range test.
        if (!std::isfinite(v) || v < min || v > max || (minOpen && v <= min)) {
            char buf[96];
            std::snprintf(buf, sizeof buf, "must be between %g%s and %g", min,
                          minOpen ? " (exclusive)" : "", max);
            return Fail(at, buf);
        }
        out = v;
        return true;
    }

    bool Integer(const json& j, std::string_view key, const std::string& path, int& out, int min,
                 int max) {
        auto it = j.find(key);
        if (it == j.end()) return true;
        std::string at = Join(path, key);
        // A number written with a fraction, even 2.0, is a floating-point value to the JSON
        // library and is refused here.
        if (!it->is_number_integer()) return Fail(at, "must be a whole number");
        // Read wide and compared before narrowing, so a huge value is reported and not cut down to
        // some int that happens to fit.
        auto v = it->get<long long>();
        if (v < min || v > max)
            return Fail(at, "must be between " + std::to_string(min) + " and " + std::to_string(max));
        out = static_cast<int>(v);
        return true;
    }

    bool Bool(const json& j, std::string_view key, const std::string& path, bool& out) {
        auto it = j.find(key);
        if (it == j.end()) return true;
        if (!it->is_boolean()) return Fail(Join(path, key), "must be true or false");
        out = it->get<bool>();
        return true;
    }

    // Reads a string that must be one of names; out receives its index.
    bool Choice(const json& j, std::string_view key, const std::string& path, int& out,
                std::initializer_list<std::string_view> names) {
        auto it = j.find(key);
        if (it == j.end()) return true;
        std::string at = Join(path, key);
        if (!it->is_string()) return Fail(at, "must be a string");
        auto s = it->get<std::string>();
        int i = 0;
        for (auto n : names) {
            if (n == s) {
                out = i;
                return true;
            }
            ++i;
        }
        std::string list;
        for (auto n : names) list += (list.empty() ? "" : ", ") + std::string(n);
        return Fail(at, "\"" + s + "\" is not one of " + list);
    }
};

// Fills in a preset before ReadLayer reads the layer's other keys, so each of those overrides just
// its own part. The case numbers are positions in ReadLayer's list of instrument names; -1, for no
// instrument, leaves the defaults alone.
void ApplyInstrument(Layer& l, int instrument) {
    switch (instrument) {
        case 0:  // marimba: a struck bar, bright tick over a round tone
            l.wave = Wave::Sine;
            l.env = {0.002, 0.45, 0, 0.05};
            l.partials = {{1, 1, 0}, {3.93, 0.3, 0.06}, {9.5, 0.1, 0.02}};
            break;
        case 1:  // bell: inharmonic partials, the high ones dying first
            l.wave = Wave::Sine;
            l.env = {0.002, 1.6, 0, 0.1};
            l.partials = {{1, 1, 0}, {2.0, 0.6, 0.9}, {2.76, 0.4, 0.6}, {5.4, 0.25, 0.3}, {8.93, 0.12, 0.15}};
            break;
        case 2:  // pluck
            l.wave = Wave::Pluck;
            l.env = {0.001, 0.8, 0, 0.05};
            break;
        case 3:  // chip: a soft square lead
            l.wave = Wave::Square;
            l.env = {0.003, 0.1, 0.5, 0.05};
            l.filter = {FilterType::Lowpass, 5000, 0, 0.707};
            break;
        case 4:  // pad: two detuned saws, filtered, slow in and out
            l.wave = Wave::Saw;
            l.env = {0.12, 0.3, 0.7, 0.3};
            // At 440 Hz the second saw runs at 442.64 Hz, so the two drift in and out of step
            // about 2.6 times a second, which gives the pad its slow movement.
            l.partials = {{1, 1, 0}, {1.006, 0.7, 0}};
            l.filter = {FilterType::Lowpass, 1500, 0, 0.707};
            l.vibrato = {5, 0.08, 0.2};
            break;
        case 5:  // whistle
            l.wave = Wave::Sine;
            l.env = {0.04, 0.1, 0.9, 0.08};
            l.vibrato = {6, 0.25, 0.08};
            break;
        default: break;
    }
}

// Keys left out keep what e already holds, so a marimba given just a "decay" still has the
// marimba's attack.
bool ReadEnvelope(Reader& r, const json& j, const std::string& path, Envelope& e) {
    if (!r.ObjectWithKeys(j, path, {"attack", "decay", "sustain", "release"})) return false;
    return r.Number(j, "attack", path, e.attack, 0, 10) && r.Number(j, "decay", path, e.decay, 0, 30) &&
           r.Number(j, "sustain", path, e.sustain, 0, 1) && r.Number(j, "release", path, e.release, 0, 10);
}

// Without withDelay a "delay" key is refused as unknown, so the read of it at the end finds
// nothing and the field stays at 0. Rate and depth limits come from the caller because vibrato and
// tremolo differ in both.
bool ReadLfo(Reader& r, const json& j, const std::string& path, Lfo& lfo, double maxRate,
             double maxDepth, bool withDelay) {
    if (withDelay) {
        if (!r.ObjectWithKeys(j, path, {"rate", "depth", "delay"})) return false;
    } else if (!r.ObjectWithKeys(j, path, {"rate", "depth"})) {
        return false;
    }
    return r.Number(j, "rate", path, lfo.rate, 0, maxRate) &&
           r.Number(j, "depth", path, lfo.depth, 0, maxDepth) && r.Number(j, "delay", path, lfo.delay, 0, 30);
}

// Reads one layer on top of the defaults in l. Order matters: the instrument's preset first, then
// the keys that replace parts of it. Returns false at the first problem, with l partly filled, and
// ReadRecipe then drops the whole recipe.
bool ReadLayer(Reader& r, const json& j, const std::string& path, double clipLength, Layer& l) {
    if (!r.ObjectWithKeys(j, path,
                          {"instrument", "wave", "freq", "note", "start", "duration", "gain", "pan", "env",
                           "duty", "partials", "slide", "vibrato", "tremolo", "filter", "sequence"}))
        return false;
    int instrument = -1;
    if (!r.Choice(j, "instrument", path, instrument, {"marimba", "bell", "pluck", "chip", "pad", "whistle"}))
        return false;
    ApplyInstrument(l, instrument);
    // Starts from the wave the instrument chose, so an absent "wave" key keeps it.
    int wave = static_cast<int>(l.wave);
    if (!r.Choice(j, "wave", path, wave, {"sine", "square", "triangle", "saw", "noise", "pluck"})) return false;
    l.wave = static_cast<Wave>(wave);

    if (j.contains("freq") && j.contains("note")) return r.Fail(path, "give either freq or note, not both");
    if (!r.Number(j, "freq", path, l.freq, 0, 20000, true)) return false;
    if (auto it = j.find("note"); it != j.end()) {
        // A value that is not a string becomes 0, the same result NoteFrequency gives for text it
        // can't read, so one test covers both.
        double f = it->is_string() ? SoundSynth::NoteFrequency(it->get<std::string>()) : 0;
        if (f <= 0) return r.Fail(Reader::Join(path, "note"), "must be a note name such as \"C5\" or \"F#4\"");
        l.freq = f;
    }
    if (!r.Number(j, "start", path, l.start, 0, clipLength) || !r.Number(j, "duration", path, l.duration, 0, 30) ||
        !r.Number(j, "gain", path, l.gain, 0, 4) || !r.Number(j, "pan", path, l.pan, -1, 1) ||
        !r.Number(j, "duty", path, l.duty, 0.05, 0.95))
        return false;
    if (auto it = j.find("env"); it != j.end() && !ReadEnvelope(r, *it, Reader::Join(path, "env"), l.env))
        return false;

    if (auto it = j.find("partials"); it != j.end()) {
        std::string at = Reader::Join(path, "partials");
        if (!it->is_array() || it->empty() || it->size() > 16)
            return r.Fail(at, "must be an array of 1 to 16 partials");
        // A given list replaces the instrument's partials as a whole; without the clear it would
        // be added to them.
        l.partials.clear();
        for (std::size_t i = 0; i < it->size(); ++i) {
            std::string pat = at + "[" + std::to_string(i) + "]";
            Partial p;
            const json& pj = (*it)[i];
            if (!r.ObjectWithKeys(pj, pat, {"ratio", "gain", "decay"}) ||
                !r.Number(pj, "ratio", pat, p.ratio, 0, 64, true) || !r.Number(pj, "gain", pat, p.gain, 0, 4) ||
                !r.Number(pj, "decay", pat, p.decay, 0, 30))
                return false;
            l.partials.push_back(p);
        }
    }

    if (auto it = j.find("slide"); it != j.end()) {
        std::string at = Reader::Join(path, "slide");
        if (!r.ObjectWithKeys(*it, at, {"semitones", "to", "time", "delay"})) return false;
        // Equal answers mean both keys or neither. Past this line exactly one is present, which is
        // why both reads below can share the field amount without one overwriting the other.
        if (it->contains("semitones") == it->contains("to")) return r.Fail(at, "needs either semitones or to");
        l.slide.on = true;
        l.slide.toHz = it->contains("to");
        if (!r.Number(*it, "semitones", at, l.slide.amount, -96, 96) ||
            !r.Number(*it, "to", at, l.slide.amount, 0, 20000, true) || !r.Number(*it, "time", at, l.slide.time, 0, 30) ||
            !r.Number(*it, "delay", at, l.slide.delay, 0, 30))
            return false;
    }
    if (auto it = j.find("vibrato"); it != j.end() &&
                                     !ReadLfo(r, *it, Reader::Join(path, "vibrato"), l.vibrato, 50, 24, true))
        return false;
    if (auto it = j.find("tremolo"); it != j.end() &&
                                     !ReadLfo(r, *it, Reader::Join(path, "tremolo"), l.tremolo, 100, 1, false))
        return false;

    if (auto it = j.find("filter"); it != j.end()) {
        std::string at = Reader::Join(path, "filter");
        if (!r.ObjectWithKeys(*it, at, {"type", "cutoff", "cutoffEnd", "q", "poles"})) return false;
        int type = 0;
        if (!r.Choice(*it, "type", at, type, {"lowpass", "highpass", "bandpass"})) return false;
        // The names leave out None, hence the plus one. A filter without a "type" is a lowpass,
        // whatever the instrument had.
        l.filter.type = static_cast<FilterType>(type + 1);
        // A filter block sweeps only when it names cutoffEnd itself.
        l.filter.cutoffEnd = 0;
        if (!it->contains("cutoff")) return r.Fail(at, "needs a cutoff");
        if (!r.Number(*it, "cutoff", at, l.filter.cutoff, 10, 22050) ||
            !r.Number(*it, "cutoffEnd", at, l.filter.cutoffEnd, 10, 22050) || !r.Number(*it, "q", at, l.filter.q, 0.5, 20) ||
            !r.Integer(*it, "poles", at, l.filter.poles, 2, 4))
            return false;
        // Integer checks a range and lets 3 through, but the renderer knows just one filter stage
        // or two.
        if (l.filter.poles == 3) return r.Fail(Reader::Join(at, "poles"), "must be 2 or 4");
    }

    if (auto it = j.find("sequence"); it != j.end()) {
        std::string at = Reader::Join(path, "sequence");
        if (!r.ObjectWithKeys(*it, at, {"notes", "tempo", "step", "gate", "start", "transpose", "repeat", "fill"}))
            return false;
        auto notes = it->find("notes");
        if (notes == it->end() || !notes->is_string() || notes->get<std::string>().empty())
            return r.Fail(Reader::Join(at, "notes"), "must be a non-empty string of notes");
        Sequence& s = l.seq;
        s.on = true;
        s.notes = notes->get<std::string>();
        // Step has a lower limit above zero, as do the note lengths in ParseTokens. Together they
        // keep a pattern's duration above zero, and LayerEvents divides by that duration.
        if (!r.Number(*it, "tempo", at, s.tempo, 20, 2000) || !r.Number(*it, "step", at, s.step, 1.0 / 64, 64) ||
            !r.Number(*it, "gate", at, s.gate, 0, 1, true) || !r.Number(*it, "start", at, s.start, 0, kMaxLength) ||
            !r.Number(*it, "transpose", at, s.transpose, -48, 48) || !r.Integer(*it, "repeat", at, s.repeat, 1, 256) ||
            !r.Bool(*it, "fill", at, s.fill))
            return false;
    }
    return true;
}

// Gives a clip without a "seed" one made from its name, so its noise is the same at each run.
// Changing the constants would change the noise of those clips.
std::uint64_t HashName(std::string_view name) {
    std::uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (unsigned char c : name) h = (h ^ c) * 1099511628211ull;
    return h;
}

// Reads the length before everything that is limited by it: the loop fade may take up to half of
// it and a layer must start within it. The "about" key is accepted but not read.
bool ReadRecipe(Reader& r, std::string_view name, const json& j, Recipe& out) {
    if (!r.ObjectWithKeys(j, "", {"about", "length", "loop", "loopFade", "channels", "volume", "rms", "tempo", "seed", "echo", "layers"}))
        return false;
    if (!j.contains("length")) return r.Fail("length", "is required");
    if (!r.Number(j, "length", "", out.length, 0, kMaxLength, true)) return false;
    int loop = 0;
    if (!r.Choice(j, "loop", "", loop, {"none", "wrap", "crossfade"})) return false;
    out.loop = static_cast<LoopMode>(loop);
    if (!r.Number(j, "loopFade", "", out.loopFade, 0, out.length / 2, true)) return false;
    // The range check covers a given loopFade but not the default of 0.2 s. A clip of 0.3 s
    // without the key would fade over more than half its length; here it gets 0.15 s.
    if (out.loop == LoopMode::Crossfade) out.loopFade = std::min(out.loopFade, out.length / 2);
    if (!r.Integer(j, "channels", "", out.channels, 1, 2) || !r.Number(j, "volume", "", out.volume, 0, 1, true) ||
        !r.Number(j, "rms", "", out.rms, 0, 0.5, true) ||
        !r.Number(j, "tempo", "", out.tempo, 20, 2000))
        return false;
    out.seed = HashName(name);
    if (auto it = j.find("seed"); it != j.end()) {
        if (!it->is_number_integer()) return r.Fail("seed", "must be a whole number");
        // A negative seed is allowed and wraps to a large unsigned value: -1 becomes the highest
        // 64-bit number.
        out.seed = static_cast<std::uint64_t>(it->get<long long>());
    }
    if (auto it = j.find("echo"); it != j.end()) {
        if (!r.ObjectWithKeys(*it, "echo", {"delay", "feedback", "mix"}) ||
            !r.Number(*it, "delay", "echo", out.echo.delay, 0, 2, true) ||
            !r.Number(*it, "feedback", "echo", out.echo.feedback, 0, 0.95) || !r.Number(*it, "mix", "echo", out.echo.mix, 0, 1))
            return false;
        // A delay that is given has already been checked to be above 0, so a value of 0 at this
        // point means the key was absent.
        if (out.echo.delay <= 0) return r.Fail("echo.delay", "is required");
    }
    auto layers = j.find("layers");
    if (layers == j.end() || !layers->is_array() || layers->empty() || layers->size() > 64)
        return r.Fail("layers", "must be an array of 1 to 64 layers");
    for (std::size_t i = 0; i < layers->size(); ++i) {
        Layer l;
        if (!ReadLayer(r, (*layers)[i], "layers[" + std::to_string(i) + "]", out.length, l)) return false;
        out.layers.push_back(std::move(l));
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Notes and sequences.

struct Token {
    // One word of a sequence: several frequencies make a chord that starts together and shares the
    // same length and velocity.
    std::vector<double> freqs;  // empty: rest; 0 entries: the layer's own freq
    double beats = 1, velocity = 1;
};

// Accepts the text only if all of it is a number: "1.5x" stops strtod before the end and "inf"
// fails the finite check. The copy is there because strtod needs a terminating zero, which a
// string_view doesn't promise. The output is written even on failure, so callers must not use it
// then.
bool ParseNumber(std::string_view text, double& out) {
    if (text.empty()) return false;
    std::string s(text);
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size() && std::isfinite(out);
}

// Splits the notes at white space and reads each word as pitch, then optionally ":beats" and
// ":velocity". "C4+E4:2:0.5" gives two frequencies, 2 beats and velocity 0.5; "r" is a rest with
// no frequencies; "x" stands for the layer's own pitch and is stored as 0.
bool ParseTokens(const Sequence& seq, std::vector<Token>& tokens, std::string& error) {
    std::string_view text = seq.notes;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        if (i >= text.size()) break;
        std::size_t end = i;
        while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
        std::string_view word = text.substr(i, end - i);
        i = end;

        Token t;
        t.beats = seq.step;
        // Without a colon find returns npos and substr takes the whole word; the sizes are then
        // equal and the default step and velocity stay.
        std::string_view pitch = word.substr(0, word.find(':'));
        if (pitch.size() < word.size()) {
            std::string_view rest = word.substr(pitch.size() + 1);
            std::string_view beats = rest.substr(0, rest.find(':'));
            // An empty length, as in "C4:", fails in ParseNumber and is reported and not taken as
            // the default step.
            if (!ParseNumber(beats, t.beats) || t.beats < 1.0 / 64 || t.beats > 64) {
                error = "bad length in \"" + std::string(word) + "\"";
                return false;
            }
            if (beats.size() < rest.size()) {
                if (!ParseNumber(rest.substr(beats.size() + 1), t.velocity) || t.velocity < 0 || t.velocity > 4) {
                    error = "bad velocity in \"" + std::string(word) + "\"";
                    return false;
                }
            }
        }
        if (pitch != "r" && pitch != "R") {
            std::size_t p = 0;
            // The test includes p equal to the size so that an empty last part is looked at as
            // well: "C4+" comes round with an empty note and is refused, and so is a word with no
            // pitch such as ":2".
            while (p <= pitch.size()) {
                std::size_t plus = pitch.find('+', p);
                std::string_view one = pitch.substr(p, plus == std::string_view::npos ? plus : plus - p);
                double f = (one == "x" || one == "X") ? 0 : SoundSynth::NoteFrequency(one);
                // Zero has two meanings here, the layer's own pitch for "x" and a failure from
                // NoteFrequency, so the text has to be checked along with the value.
                if (f < 0 || (f == 0 && one != "x" && one != "X")) {
                    error = "\"" + std::string(one) + "\" is not a note";
                    return false;
                }
                t.freqs.push_back(f);
                if (plus == std::string_view::npos) break;
                p = plus + 1;
            }
        }
        tokens.push_back(std::move(t));
    }
    if (tokens.empty()) {
        error = "has no notes";
        return false;
    }
    return true;
}

// Note events of a layer; endTime is where new notes may no longer start.
bool LayerEvents(const Layer& l, const Recipe& rec, double holdDefault, double endTime, std::vector<Event>& events,
                 std::string& error) {
    // Without a sequence the layer is one note. The clamp keeps its hold from going negative when
    // it starts later than the default hold reaches.
    if (!l.seq.on) {
        double hold = l.duration >= 0 ? l.duration : std::max(0.0, holdDefault - l.start);
        events.push_back({l.start, hold, l.freq, 1});
        return true;
    }
    std::vector<Token> tokens;
    if (!ParseTokens(l.seq, tokens, error)) return false;
    // Seconds per beat: a tempo of 120 gives 0.5 s.
    double beat = 60.0 / (l.seq.tempo > 0 ? l.seq.tempo : rec.tempo);
    double pattern = 0;
    for (auto& t : tokens) pattern += t.beats * beat;
    // Fill rounds up so that the last repeat covers the rest, and the end check in the loop stops
    // it part-way. An 8 s clip with a 2 s pattern needs 4 repeats; the small subtraction keeps a
    // quotient a hair over 4 from making it 5. A start at or past the end gives no repeats and no
    // notes.
    int repeats = l.seq.fill ? static_cast<int>(std::ceil((endTime - l.seq.start) / pattern - 1e-9)) : l.seq.repeat;
    double transpose = std::exp2(l.seq.transpose / 12.0);
    for (int r = 0; r < repeats; ++r) {
        // Each repeat's start is multiplied out from the first, so rounding errors from adding up
        // note lengths don't carry over from one repeat to the next.
        double t = l.seq.start + r * pattern;
        for (auto& tok : tokens) {
            // Times only rise, so the first note at or past the end finishes the layer. Notes that
            // started earlier may still sound beyond it.
            if (t >= endTime - 1e-9) return true;
            // A stored 0 takes the layer's frequency as it is, without the transpose. With 1 beat
            // at tempo 120 and a gate of 0.85, the note is held for 0.425 s.
            for (double f : tok.freqs)
                events.push_back({t, tok.beats * beat * l.seq.gate, f > 0 ? f * transpose : l.freq, tok.velocity});
            // Checked after each token, so a dense pattern under fill is stopped soon after the
            // limit and not once it has used up the memory.
            if (events.size() > kMaxNotes) {
                error = "more than " + std::to_string(kMaxNotes) + " notes";
                return false;
            }
            // Moves on by the full length, not the gated one: the gate leaves a gap between notes
            // and does not change the rhythm.
            t += tok.beats * beat;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Rendering.

class Rng {
public:
    explicit Rng(std::uint64_t seed) : _state(seed) {}
    std::uint64_t Next() {  // splitmix64
        std::uint64_t z = (_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Takes the top 53 bits, as many as a double holds exactly, and maps them to -1 up to but not
    // including 1.
    double Bipolar() { return static_cast<double>(Next() >> 11) * (2.0 / 9007199254740992.0) - 1.0; }

private:
    std::uint64_t _state;
};

constexpr int kSineSize = 4096;

// Built at the first call; the language makes that initialisation happen once even if several
// helper threads arrive together. The one entry past the full circle lets Sine read the upper
// neighbour of the last step without wrapping.
const std::array<float, kSineSize + 1>& SineTable() {
    static const auto table = [] {
        std::array<float, kSineSize + 1> t{};
        for (int i = 0; i <= kSineSize; ++i) t[i] = static_cast<float>(std::sin(kTwoPi * i / kSineSize));
        return t;
    }();
    return table;
}

double Sine(double phase) {  // phase in [0, 1)
    const auto& t = SineTable();
    // A phase of 0.25 gives x = 1024, the table's peak. Phase must stay below 1: then i is at most
    // 4095 and i + 1 is still inside the table.
    double x = phase * kSineSize;
    int i = static_cast<int>(x);
    double f = x - i;
    return t[i] + (t[i + 1] - t[i]) * f;
}

// Band-limiting correction at a waveform step; dt is the phase increment per sample.
double PolyBlep(double t, double dt) {
    if (dt <= 0) return 0;
    // Just after the step the correction runs from -1 at the step up to 0 one sample later; the
    // branch below does the mirror image before the step, from 0 up to 1. Adding it suits a rising
    // jump of 2, subtracting it a falling one.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0;
}

// Topology-preserving state-variable filter: stable for any cutoff below Nyquist.
class Svf {
public:
    // Works out coefficients only and leaves the filter's state alone, so a sweep can call it in
    // the middle of a note without a click. The clamp keeps the tangent away from half the sample
    // rate, where it grows without limit.
    void Set(double cutoff, double q) {
        double g = std::tan(std::numbers::pi * std::clamp(cutoff, 10.0, kRate * 0.45) / kRate);
        _k = 1.0 / q;
        _a1 = 1.0 / (1.0 + g * (g + _k));
        _a2 = g * _a1;
        _a3 = g * _a2;
    }
    // Filters one sample; v1 is the bandpass and v2 the lowpass output of the same step, and the
    // highpass is what remains of the input. Both state variables must be updated for each sample,
    // so each signal needs a filter object of its own.
    double Process(double v0, FilterType type) {
        double v3 = v0 - _ic2;
        double v1 = _a1 * _ic1 + _a2 * v3;
        double v2 = _ic2 + _a2 * _ic1 + _a3 * v3;
        _ic1 = 2 * v1 - _ic1;
        _ic2 = 2 * v2 - _ic2;
        switch (type) {
            case FilterType::Lowpass: return v2;
            case FilterType::Highpass: return v0 - _k * v1 - v2;
            case FilterType::Bandpass: return v1;
            case FilterType::None: break;
        }
        return v0;
    }

private:
    // With the coefficients at these values a lowpass gives silence, so Set has to come before the
    // first Process.
    double _k = 1, _a1 = 0, _a2 = 0, _a3 = 0, _ic1 = 0, _ic2 = 0;
};

// Envelope level at time t of a note held for hold seconds.
double EnvelopeAt(const Envelope& e, double t, double hold) {
    // A straight rise, then a decay that lands exactly on the sustain level because of its (1 - u)
    // factor. With the default envelope, halfway through the decay u is 0.5 and the level 0.8 +
    // 0.2 * 0.082 * 0.5, about 0.808. An attack of 0 skips the first branch and so its division.
    auto adsr = [&](double x) {
        if (x < e.attack) return x / e.attack;
        if (e.decay <= 0) return e.sustain;
        double u = std::min((x - e.attack) / e.decay, 1.0);
        return e.sustain + (1.0 - e.sustain) * std::exp(-5.0 * u) * (1.0 - u);
    };
    if (e.sustain <= 0) return t < e.attack + e.decay ? adsr(t) : 0.0;  // percussive: rings out
    if (t < hold) return adsr(t);
    double release = std::max(e.release, kMinRelease);
    double u = (t - hold) / release;
    if (u >= 1) return 0;
    // The release starts from the level the note had reached, so letting go during the attack
    // makes no jump: a hold of 0.002 s in an attack of 0.005 s fades from 0.4. Halfway through, a
    // quarter of that level is left.
    return adsr(hold) * (1 - u) * (1 - u);
}

// Has to agree with EnvelopeAt about when the level reaches zero: a shorter answer would cut notes
// off with a click, a longer one would render silence.
double EventLength(const Envelope& e, double hold) {
    if (e.sustain <= 0) return e.attack + e.decay;
    return hold + std::max(e.release, kMinRelease);
}

// Frames an event sounds for, from its first.
std::int64_t EventFrames(const Layer& l, const Event& ev) {
    return static_cast<std::int64_t>(std::ceil(EventLength(l.env, ev.hold) * kRate));
}

// Where a layer's notes go: channels of `size` frames whose first is frame `origin` of the clip,
// each sample added at that channel's gain.
struct LayerOut {
    // Frame f of the clip is at channel[c][f - origin]. The second pointer is not used when
    // channels is 1.
    std::array<float*, 2> channel{};
    std::array<float, 2> gain{1.0f, 1.0f};
    int channels = 1;
    std::int64_t size = 0;
    std::int64_t origin = 0;
};

// Renders one note into out.
void RenderEvent(const Layer& l, const Event& ev, Rng& rng, const LayerOut& out) {
    // Samples are added to what is there, since notes and layers overlap. The note's start must
    // not lie before the origin: the end is clipped to the buffer, the beginning is not.
    // PerformScore ensures this by taking the layer's earliest note as the origin.
    const double length = EventLength(l.env, ev.hold);
    const std::int64_t first = std::llround(ev.start * kRate) - out.origin;
    // A tail that passes the end of the buffer is cut here.
    const std::int64_t count = std::min<std::int64_t>(EventFrames(l, ev), out.size - first);
    if (count <= 0) return;

    const bool noise = l.wave == Wave::Noise;
    // Noise with a pitch keeps one random value for a whole cycle: at 1000 Hz it changes a
    // thousand times a second, which sounds rougher and lower than white noise.
    const bool holdNoise = noise && ev.freq > 0;
    const double baseFreq = ev.freq > 0 ? ev.freq : 440.0;
    const double amp = l.gain * ev.velocity;

    double slideSemis = 0, slideTime = 1, slideDelay = l.slide.delay;
    if (l.slide.on) {
        // A target in Hz is turned into a distance in semitones, -12 for 880 to 440 Hz, so both
        // kinds of slide move evenly in pitch. In a sequence each note gets its own distance to
        // the same target.
        slideSemis = l.slide.toHz ? 12.0 * std::log2(l.slide.amount / baseFreq) : l.slide.amount;
        // A percussive note rings past its hold, so its slide is spread over the time it really
        // sounds.
        double held = l.env.sustain <= 0 ? l.env.attack + l.env.decay : ev.hold;
        slideTime = l.slide.time >= 0 ? l.slide.time : held;
    }
    const bool bends = l.slide.on || (l.vibrato.rate > 0 && l.vibrato.depth > 0);

    const std::size_t np = (noise || l.wave == Wave::Pluck) ? 1 : l.partials.size();
    std::vector<double> phase(np, 0.0), partialAmp(np), partialFade(np);
    for (std::size_t k = 0; k < np; ++k) {
        const Partial& p = l.partials[k];
        partialAmp[k] = p.gain;
        // The factor per sample that leaves 1/e of the level after p.decay seconds.
        partialFade[k] = p.decay > 0 ? std::exp(-1.0 / (p.decay * kRate)) : 1.0;
    }

    std::vector<double> string;  // Karplus-Strong delay line
    std::size_t stringPos = 0;
    if (l.wave == Wave::Pluck) {
        // The string holds one period of the note, so its length in whole samples sets the pitch.
        // At least two are needed for the averaging to have a neighbour to work with.
        string.resize(std::max<std::size_t>(2, static_cast<std::size_t>(std::lround(kRate / baseFreq))));
        for (auto& s : string) s = rng.Bipolar();
        for (int pass = 0; pass < 2; ++pass)  // a softer pick: less of the initial hiss
            for (std::size_t k = 0; k + 1 < string.size(); ++k) string[k] = 0.5 * (string[k] + string[k + 1]);
        // The string's averaging keeps whatever offset the pick had: start it centred.
        double mean = 0;
        for (double s : string) mean += s;
        mean /= static_cast<double>(string.size());
        for (auto& s : string) s -= mean;
    }
    // Drawn for plucks too. Leaving it out there would shift the random numbers and change the
    // strings of the layer's later notes.
    double held = rng.Bipolar();

    Svf filter, second;
    const bool filtered = l.filter.type != FilterType::None;
    // The logarithm makes the sweep even in pitch: from 1000 to 4000 Hz the cutoff is at 2000
    // halfway through the note.
    const double sweep = (filtered && l.filter.cutoffEnd > 0) ? std::log(l.filter.cutoffEnd / l.filter.cutoff) : 0.0;
    const bool steep = filtered && l.filter.poles == 4;
    if (filtered) filter.Set(l.filter.cutoff, l.filter.q);
    if (steep) second.Set(l.filter.cutoff, l.filter.q);

    // Pitch and level change slowly: they are worked out once per block of kBlock samples; the
    // level is interpolated across the block, the pitch held (the phase stays continuous).
    constexpr int kBlock = 16;
    auto control = [&](double t, double& mult, double& level) {
        mult = 1.0;
        if (bends) {
            double semis = 0;
            // Once its time is up the slide stays at the full distance; a time of 0 jumps there at
            // once. For 12 semitones over 0.5 s with no delay, t = 0.25 gives 6 semitones, a
            // factor of 1.414.
            if (l.slide.on && t > slideDelay)
                semis += slideSemis * (slideTime > 0 ? std::min((t - slideDelay) / slideTime, 1.0) : 1.0);
            // Counting from the end of the delay starts the sine at zero, so the vibrato comes in
            // without a jump in pitch.
            if (l.vibrato.rate > 0 && t > l.vibrato.delay)
                semis += l.vibrato.depth * std::sin(kTwoPi * l.vibrato.rate * (t - l.vibrato.delay));
            mult = std::exp2(semis / 12.0);
        }
        level = EnvelopeAt(l.env, t, ev.hold);
        // Swings between the full level and 1 - depth, starting at full: a depth of 0.4 moves
        // between 1 and 0.6.
        if (l.tremolo.rate > 0) level *= 1.0 - l.tremolo.depth * 0.5 * (1.0 - std::cos(kTwoPi * l.tremolo.rate * t));
    };
    double multA = 1, levelA = 0, multB = 1, levelB = 0;
    // Fills the "end of block" pair for time zero; the loop moves it to the "start" pair before
    // working out the next one. Each block thus starts at the level the previous one ended on.
    control(0.0, multB, levelB);
    std::array<double, kBlock> block;

    for (std::int64_t b = 0; b < count; b += kBlock) {
        const int n = static_cast<int>(std::min<std::int64_t>(kBlock, count - b));
        multA = multB;
        levelA = levelB;
        // Evaluated a full block ahead even if fewer samples are left, because the level's slope
        // further down is divided by kBlock and not by n.
        control(static_cast<double>(b + kBlock) / kRate, multB, levelB);
        const double freq = baseFreq * multA;
        block.fill(0.0);

        if (l.wave == Wave::Pluck) {
            for (int j = 0; j < n; ++j) {
                std::size_t next = stringPos + 1 == string.size() ? 0 : stringPos + 1;
                block[j] = string[stringPos];
                // Averaging with the next sample dulls the string a little at each pass and 0.998
                // takes away some energy, so high harmonics die first. The old value has to be
                // written to the block before this line replaces it.
                string[stringPos] = 0.5 * (string[stringPos] + string[next]) * 0.998;
                stringPos = next;
            }
        } else if (noise) {
            double& a = partialAmp[0];
            for (int j = 0; j < n; ++j) {
                if (holdNoise) {
                    phase[0] += freq / kRate;
                    if (phase[0] >= 1.0) {
                        // With a high pitch bent upwards one sample can cover more than one cycle,
                        // so all whole cycles are taken off, not just one.
                        phase[0] -= std::floor(phase[0]);
                        held = rng.Bipolar();
                    }
                    block[j] = held * a;
                } else {
                    block[j] = rng.Bipolar() * a;
                }
                a *= partialFade[0];
            }
        } else {
            for (std::size_t k = 0; k < np; ++k) {
                double& a = partialAmp[k];
                // A partial's level never rises again, so once under the threshold it can be
                // skipped for the rest of the note.
                if (a < 1e-5) continue;  // faded out (high partials of bells and bars)
                const double fadeK = partialFade[k];
                // The cap holds partials that would pass half the sample rate at that limit. It
                // also keeps the step below one cycle, which the single subtraction after each
                // sample relies on.
                const double dt = std::min(freq * l.partials[k].ratio / kRate, 0.5);
                double ph = phase[k];
                switch (l.wave) {
                    case Wave::Sine:
                        for (int j = 0; j < n; ++j) {
                            block[j] += Sine(ph) * a;
                            a *= fadeK;
                            ph += dt;
                            if (ph >= 1.0) ph -= 1.0;
                        }
                        break;
                    case Wave::Triangle:
                        for (int j = 0; j < n; ++j) {
                            // From -1 at phase 0 to 1 at phase 0.5 and back. The wave has no jump,
                            // so it needs no PolyBlep.
                            block[j] += (1.0 - 4.0 * std::fabs(ph - 0.5)) * a;
                            a *= fadeK;
                            ph += dt;
                            if (ph >= 1.0) ph -= 1.0;
                        }
                        break;
                    case Wave::Saw:
                        for (int j = 0; j < n; ++j) {
                            // The saw falls from 1 to -1 where the phase wraps, so the correction
                            // is subtracted: at phase 0 it gives -1 + 1 = 0, the middle of the
                            // jump.
                            block[j] += (2.0 * ph - 1.0 - PolyBlep(ph, dt)) * a;
                            a *= fadeK;
                            ph += dt;
                            if (ph >= 1.0) ph -= 1.0;
                        }
                        break;
                    case Wave::Square: {
                        // Subtracting the wave's mean centres it: with a duty of 0.25 the mean is
                        // -0.5, the levels become 1.5 and -0.5, and a quarter of the first cancels
                        // three quarters of the second.
                        const double centre = 2.0 * l.duty - 1.0;  // a narrow pulse sits off zero
                        for (int j = 0; j < n; ++j) {
                            // The phase counted from the falling edge. The wave has two jumps per
                            // cycle, up at 0 and down at the duty point, and each needs its own
                            // correction with its own sign.
                            double shifted = ph + 1.0 - l.duty;
                            if (shifted >= 1.0) shifted -= 1.0;
                            double w = (ph < l.duty ? 1.0 : -1.0) - centre + PolyBlep(ph, dt) - PolyBlep(shifted, dt);
                            block[j] += w * a;
                            a *= fadeK;
                            ph += dt;
                            if (ph >= 1.0) ph -= 1.0;
                        }
                        break;
                    }
                    default: break;
                }
                phase[k] = ph;
            }
        }

        if (filtered) {
            // b moves in steps of 16, so this is true for each second block: the cutoff is updated
            // every 32 samples, which saves most of the tangents. The sweep covers the whole
            // sounding length of the note, release included.
            if (sweep != 0 && (b & 31) == 0) {
                const double cutoff = l.filter.cutoff * std::exp(sweep * (static_cast<double>(b) / kRate / length));
                filter.Set(cutoff, l.filter.q);
                if (steep) second.Set(cutoff, l.filter.q);
            }
            // The filter runs before the envelope is applied, so its ringing is faded out along
            // with the note. The second stage takes the first one's output.
            for (int j = 0; j < n; ++j) block[j] = filter.Process(block[j], l.filter.type);
            if (steep)
                for (int j = 0; j < n; ++j) block[j] = second.Process(block[j], l.filter.type);
        }
        const double step = (levelB - levelA) / kBlock;
        for (int c = 0; c < out.channels; ++c) {
            float* dst = out.channel[c] + first + b;
            for (int j = 0; j < n; ++j) dst[j] += static_cast<float>(block[j] * (levelA + step * j) * amp) * out.gain[c];
        }
    }
}

// Renders the layers of one clip on helper threads when the clip is long enough to pay for them
// (but shorter than kDirectSeconds), handing each layer's buffer over in order; short clips render
// on the calling thread. Helpers
// stay at most a few layers ahead of the one taken, so a piece of many long layers never holds
// all their buffers at once.
class LayerWorkers {
public:
    using RenderFn = std::function<void(std::size_t, std::vector<float>&)>;
    // The render function is called from several threads at once, with a different layer and
    // buffer each, so it must not write anything they share.
    LayerWorkers(std::size_t layers, std::size_t frames, RenderFn render) : render_(std::move(render)), done_(layers) {
        const std::size_t threads =
            std::min<std::size_t>(layers, std::size_t(std::max(1, SoundSynth::threads.load())));
        // With an empty pool Take does the rendering itself. For example, 4 layers of 50,000
        // frames make 200,000 samples, under the limit of 262,144, and start no threads.
        if (threads < 2 || layers * frames < kParallelSamples) return;
        // Sized before the first helper starts and never resized after, since helpers hold on to
        // elements of it while they render.
        buffers_.resize(layers);
        // Layers finished ahead of their turn wait in memory: no more of them than the budget holds.
        window_ = std::clamp<std::size_t>(kBufferBudget / std::max<std::size_t>(1, frames * sizeof(float)), 1, threads);
        for (std::size_t t = 0; t < threads; ++t)
            pool_.emplace_back([this] {
                // Each helper claims the next layer nobody has yet, so a layer is rendered once
                // and claims go up in order. The layer Take waits for next is inside the window,
                // so its helper is never held back.
                for (std::size_t li; (li = next_.fetch_add(1)) < buffers_.size();) {
                    {
                        std::unique_lock lock(mutex_);
                        ready_.wait(lock, [&] { return stop_ || li < taken_ + window_; });
                        if (stop_) return;
                    }
                    // Rendered without the lock, so helpers really do run side by side. The buffer
                    // belongs to this helper until done_ is set under the lock, which also makes
                    // its contents visible to Take.
                    render_(li, buffers_[li]);
                    std::lock_guard lock(mutex_);
                    done_[li] = true;
                    // One condition variable serves both Take and the waiting helpers, so all are
                    // woken and each checks its own condition.
                    ready_.notify_all();
                }
            });
    }
    ~LayerWorkers() {
        {
            // The flag is set under the lock so that a helper about to wait can't miss it. A
            // helper that is already rendering finishes its layer before the join returns, so
            // whatever the render function refers to must outlive this object.
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        ready_.notify_all();
        next_ = buffers_.size();
        for (auto& t : pool_) t.join();
    }
    // Layer li, rendered (waiting for it if a helper has it) into out. Layers are taken in order.
    void Take(std::size_t li, std::vector<float>& out) {
        if (pool_.empty()) return render_(li, out);
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [&] { return bool(done_[li]); });
        // Moving hands over the buffer without a copy and gives up the one out held before, so a
        // layer's memory goes away when the next is taken.
        out = std::move(buffers_[li]);
        buffers_[li] = {};
        // Lets one more layer start. Asking for a layer far ahead of its turn could wait forever,
        // as helpers don't begin it until the earlier ones are taken.
        taken_ = li + 1;
        ready_.notify_all();
    }

private:
    // How many layers may be in progress or waiting beyond those taken. With 500,000 frames a
    // buffer is up to 2,000,000 bytes, so the 8 MB budget allows 4. It is kept at 1 or more once
    // there are helpers; at 0 none could ever start.
    std::size_t window_ = 0, taken_ = 0;
    bool stop_ = false;
    static constexpr std::size_t kParallelSamples = 1 << 18;  // below it, threads cost more than they save
    // Bytes of layer buffers at once: a long piece's layer is megabytes, and while a map loads
    // its music is the largest thing in memory.
    static constexpr std::size_t kBufferBudget = std::size_t(8) << 20;
    RenderFn render_;
    std::vector<std::vector<float>> buffers_;
    std::vector<char> done_;
    std::atomic<std::size_t> next_{0};
    std::mutex mutex_;
    std::condition_variable ready_;
    std::vector<std::thread> pool_;
};

}  // namespace

// A recipe read and checked, with every layer's notes laid out.
class SoundSynth::Score {
public:
    std::string name;
    Recipe rec;
    // Same order and size as rec.layers; a layer's entry may be empty, for instance if its
    // sequence starts at the end of the clip.
    std::vector<std::vector<Event>> events;  // per layer
    double reach = 0;                        // seconds to the end of the last note
};

namespace {

// Takes the recipe by value because it may change the channel count before storing it. On failure
// it returns null with the layer's number in the message.
std::shared_ptr<const SoundSynth::Score> ComposeRecipe(std::string_view name, Recipe rec, std::string& error) {
    auto score = std::make_shared<SoundSynth::Score>();
    score->name = std::string(name);
    const double fade = rec.loop == LoopMode::Crossfade ? rec.loopFade : 0.0;
    const double holdDefault = rec.loop == LoopMode::Crossfade ? rec.length + fade : rec.length;

    // Gather every layer's notes first: a wrapped loop needs to know how far its tails reach.
    auto& events = score->events;
    events.resize(rec.layers.size());
    // Starting from the clip's length keeps reach - length from going negative when PerformScore
    // sizes the tail.
    double reach = rec.length;
    for (std::size_t li = 0; li < rec.layers.size(); ++li) {
        const Layer& l = rec.layers[li];
        // Leaves time for the release, so a held note ends with the clip: in 2 s with a release of
        // 0.05 s it is held for 1.95 s. A crossfaded loop needs the sound at full level through
        // the fade, so there the hold runs on to the end of it.
        double releaseRoom = l.env.sustain > 0 ? std::max(l.env.release, kMinRelease) : 0.0;
        double hold = rec.loop == LoopMode::Crossfade ? holdDefault : holdDefault - releaseRoom;
        std::string why;
        if (!LayerEvents(l, rec, hold, rec.length, events[li], why)) {
            error = "layers[" + std::to_string(li) + "].sequence.notes: " + why;
            return nullptr;
        }
        for (auto& ev : events[li]) reach = std::max(reach, ev.start + EventLength(l.env, ev.hold));
    }
    score->reach = reach;
    // Stereo with every layer centred has two equal channels: one is kept, at half the memory,
    // and the mixer plays it on both.
    if (rec.channels == 2 && std::all_of(rec.layers.begin(), rec.layers.end(), [](const Layer& l) { return l.pan == 0; }))
        rec.channels = 1;
    score->rec = std::move(rec);
    return score;
}

// Used both for the count that Frames reports and for the length PerformScore renders, so the two
// can't differ by a rounding.
std::int64_t LoopFrames(const Recipe& rec) { return std::llround(rec.length * kRate); }

// Works in a fixed order: render and mix, echo, fold to length, remove offset, set the level,
// convert. The echo comes before the fold so that its repeats wrap round the loop too. Returns
// samples interleaved by channel, or none with error set.
std::vector<AudioClip::Sample> PerformScore(const SoundSynth::Score& score, std::string& error) {
    const Recipe& rec = score.rec;
    const auto& events = score.events;
    const double reach = score.reach;
    const std::int64_t loopFrames = LoopFrames(rec);
    const double fade = rec.loop == LoopMode::Crossfade ? rec.loopFade : 0.0;
    double echoTail = 0;
    // The time for the repeats to fall to a thousandth. A delay of 0.3 s with feedback 0.5 takes
    // just under 10 repeats, about 3 s. Without feedback there is a single repeat and the
    // logarithm of 0 is avoided.
    if (rec.echo.mix > 0 && rec.echo.feedback > 0)
        echoTail = rec.echo.delay * std::log(0.001) / std::log(rec.echo.feedback);
    else if (rec.echo.mix > 0)
        echoTail = rec.echo.delay;

    // A one-shot gets no extra frames, so whatever rings past its length is cut. Loops render on
    // past their end to have something to fold back into the beginning.
    std::int64_t renderFrames = loopFrames;
    if (rec.loop == LoopMode::Wrap)
        renderFrames += std::llround(std::min(reach - rec.length + echoTail, kMaxTail) * kRate);
    else if (rec.loop == LoopMode::Crossfade)
        renderFrames += std::llround(fade * kRate);

    const int channels = rec.channels;
    std::vector<std::vector<float>> bus(channels, std::vector<float>(static_cast<std::size_t>(renderFrames), 0.0f));
    // Each layer is rendered into a buffer of its own with its own noise, so layers may be made
    // side by side; they are summed in their order, which keeps every sample the same. A buffer
    // spans only the frames its layer sounds in (a section of a longer piece).
    std::vector<std::int64_t> spanStart(rec.layers.size(), 0), spanEnd(rec.layers.size(), 0);
    for (std::size_t li = 0; li < rec.layers.size(); ++li) {
        // Leaves the span at 0 to 0, so the layer gets an empty buffer and adds nothing.
        if (events[li].empty()) continue;
        std::int64_t lo = renderFrames, hi = 0;
        for (auto& ev : events[li]) {
            const std::int64_t first = std::llround(ev.start * kRate);
            lo = std::min(lo, first);
            hi = std::max(hi, first + EventFrames(rec.layers[li], ev));
        }
        spanStart[li] = std::clamp<std::int64_t>(lo, 0, renderFrames);
        spanEnd[li] = std::clamp<std::int64_t>(hi, spanStart[li], renderFrames);
    }
    // Each layer's random numbers depend on the seed and its own index alone, never on which
    // thread renders it or when. A layer moved to another place in the recipe gets different
    // noise.
    auto layerRng = [&](std::size_t li) { return Rng(rec.seed ^ ((li + 1) * 0x9E3779B97F4A7C15ull)); };
    auto panGains = [&](const Layer& l) -> std::array<float, 2> {  // constant-power pan
        if (channels == 1) return {1.0f, 1.0f};
        // The centre gives both sides a gain of 1, the same as a mono clip, and hard left gives
        // 1.414 and 0. ComposeRecipe relies on the centre value when it keeps one channel for two
        // equal ones.
        double angle = (l.pan + 1.0) * std::numbers::pi / 4.0;
        return {static_cast<float>(std::cos(angle) * std::numbers::sqrt2), static_cast<float>(std::sin(angle) * std::numbers::sqrt2)};
    };
    // The length alone decides between the two paths, not the number of threads. Adding notes
    // straight into the mix rounds floats differently from adding whole layers, so a choice by
    // threads would make samples depend on the machine.
    if (renderFrames >= std::llround(kDirectSeconds * kRate)) {
        LayerOut out{{bus[0].data(), channels == 2 ? bus[1].data() : nullptr}, {}, channels, renderFrames, 0};
        for (std::size_t li = 0; li < rec.layers.size(); ++li) {
            Rng rng = layerRng(li);
            out.gain = panGains(rec.layers[li]);
            for (auto& ev : events[li]) RenderEvent(rec.layers[li], ev, rng, out);
        }
    } else {
        auto renderLayer = [&](std::size_t li, std::vector<float>& out) {
            out.assign(static_cast<std::size_t>(spanEnd[li] - spanStart[li]), 0.0f);
            Rng rng = layerRng(li);
            // Mono at gain 1, with the layer's first sounding frame as origin; the pan is applied
            // while mixing below, so one buffer serves both channels.
            const LayerOut into{{out.data(), nullptr}, {1.0f, 1.0f}, 1, std::int64_t(out.size()), spanStart[li]};
            for (auto& ev : events[li]) RenderEvent(rec.layers[li], ev, rng, into);
        };
        // Declared after renderLayer, and so destroyed before it: the helpers are joined while the
        // function and the spans it refers to still exist.
        LayerWorkers workers(rec.layers.size(), static_cast<std::size_t>(renderFrames), renderLayer);
        std::vector<float> scratch;
        for (std::size_t li = 0; li < rec.layers.size(); ++li) {
            workers.Take(li, scratch);
            const auto at = static_cast<std::size_t>(spanStart[li]);
            const auto gains = panGains(rec.layers[li]);
            for (int c = 0; c < channels; ++c)
                for (std::size_t i = 0; i < scratch.size(); ++i) bus[c][at + i] += scratch[i] * gains[c];
        }
    }

    if (rec.echo.mix > 0) {
        // At least one frame, so that an output is never fed by itself.
        const std::size_t delay = static_cast<std::size_t>(std::max<long>(1, std::lround(rec.echo.delay * kRate)));
        for (auto& ch : bus) {
            // The feedback loop's output, as far back as the delay reaches: slot i % delay holds
            // the output of `delay` frames ago until frame i replaces it.
            std::vector<float> line(std::min(delay, ch.size()), 0.0f);
            // The line stores the input plus the fed-back echo, the channel gets the input plus
            // the mixed echo. A single 1 with a delay of 3 frames, feedback 0.5 and mix 0.4 adds
            // 0.4 at frame 3, 0.2 at 6 and 0.1 at 9. The line must be written before ch[i]
            // changes, or the mix would enter the feedback.
            for (std::size_t i = 0, slot = 0; i < ch.size(); ++i, slot = slot + 1 == delay ? 0 : slot + 1) {
                float back = i >= delay ? line[slot] : 0.0f;
                line[slot] = ch[i] + static_cast<float>(rec.echo.feedback) * back;
                ch[i] += static_cast<float>(rec.echo.mix) * back;
            }
        }
    }

    // Folded to the clip's length in place (a long piece's buffers are tens of megabytes).
    const std::size_t n = static_cast<std::size_t>(loopFrames);
    for (auto& ch : bus) {
        if (rec.loop == LoopMode::Wrap) {
            // A tail may be longer than the loop and go round more than once: with 100 frames and
            // 250 rendered, 100 to 199 land on 0 to 99, and 200 to 249 on 0 to 49.
            for (std::size_t start = n; start < ch.size(); start += n) {
                const std::size_t end = std::min(ch.size(), start + n);
                for (std::size_t i = start; i < end; ++i) ch[i - start] += ch[i];
            }
        } else if (rec.loop == LoopMode::Crossfade) {
            const std::size_t fn = ch.size() - n;
            // The frames past the end fade out over the beginning as it fades in. The first frame
            // is then almost wholly the one that follows the loop's last, so the seam is
            // continuous. Sine and cosine squared add up to 1, which keeps the power even through
            // the fade.
            for (std::size_t i = 0; i < fn; ++i) {
                double w = (i + 0.5) / fn * std::numbers::pi / 2;
                ch[i] = static_cast<float>(ch[i] * std::sin(w) + ch[n + i] * std::cos(w));
            }
        }
        ch.resize(n);
    }
    auto& final = bus;

    // Take out whatever offset is left (envelopes and soft edges leave a little): summed over
    // many voices it would push the mix off centre. A loop loses its exact mean, so its seam
    // stays seamless; a one-shot goes through a DC blocker (about 10 Hz), so its silences stay
    // silent.
    for (auto& ch : final) {
        if (rec.loop != LoopMode::None) {
            double mean = 0;
            for (float s : ch) mean += s;
            mean /= static_cast<double>(std::max<std::size_t>(1, ch.size()));
            for (float& s : ch) s -= static_cast<float>(mean);
        } else {
            constexpr double kPole = 1.0 - kTwoPi * 10.0 / kRate;
            double lastIn = 0, lastOut = 0;
            for (float& s : ch) {
                // Passes on changes and lets a constant part leak away. It needs the previous
                // input, so lastIn is updated afterwards.
                lastOut = s - lastIn + kPole * lastOut;
                lastIn = s;
                s = static_cast<float>(lastOut);
            }
        }
    }
    // One peak over both channels leads to one scale, which keeps the balance between left and
    // right.
    float peak = 0.0f;
    for (auto& ch : final)
        for (float s : ch) peak = std::max(peak, std::fabs(s));
    // Stops here also because the scale divides by the peak, and an almost silent mix would be
    // blown up to full level.
    if (!(peak > 1e-5f)) {
        error = "renders silence";
        return {};
    }
    // Peak normalising by default; with an rms target the level follows loudness instead and
    // the peaks that would pass the volume ceiling are rounded off by a soft knee.
    float scale = static_cast<float>(rec.volume) / peak;
    bool limit = false;
    if (rec.rms > 0) {
        double sum = 0;
        for (auto& ch : final)
            for (float s : ch) sum += static_cast<double>(s) * s;
        const double rms = std::sqrt(sum / (static_cast<double>(n) * channels));
        scale = static_cast<float>(rec.rms / std::max(rms, 1e-9));
        // The limiter is switched on only if the loudest sample would pass the ceiling; otherwise
        // the signal is just scaled.
        limit = peak * scale > rec.volume;
    }
    const float ceiling = static_cast<float>(rec.volume);
    // Up to 60% of the ceiling samples pass unchanged. Above it tanh starts with the same slope,
    // so there is no corner, and flattens out towards the ceiling: with a volume of 0.7 the knee
    // is 0.42 and a sample of 0.98 comes out near 0.69.
    const float knee = ceiling * 0.6f;
    auto shape = [&](float x) {
        if (!limit) return x;
        float a = std::fabs(x);
        if (a <= knee) return x;
        float over = (a - knee) / (ceiling - knee);
        return std::copysign(knee + (ceiling - knee) * std::tanh(over), x);
    };
    // Fades of 2 and 5 ms take away clicks at the ends, each at most a quarter of a very short
    // clip. With fewer than 4 frames they become 0, the tests in sampleAt are then never true and
    // nothing is divided by 0.
    const std::size_t fadeIn = std::min<std::size_t>(n / 4, static_cast<std::size_t>(0.002 * kRate));
    const std::size_t fadeOut = std::min<std::size_t>(n / 4, static_cast<std::size_t>(0.005 * kRate));
    auto sampleAt = [&](int c, std::size_t i) {
        float g = scale;
        // Loops are left out: a fade at the ends would be heard as a gap at each turn.
        if (rec.loop == LoopMode::None) {
            if (i < fadeIn) g *= static_cast<float>(i) / fadeIn;
            if (n - 1 - i < fadeOut) g *= static_cast<float>(n - 1 - i) / fadeOut;
        }
        // Dividing by scale leaves just the fade, which is applied after the limiter so that the
        // fade's shape is not bent by it.
        return AudioClip::ToSample(shape(final[c][i] * scale) * (g / scale));
    };
    // The right channel first, and its part of the mix let go: the mix and the clip are never
    // whole in memory together.
    std::vector<AudioClip::Sample> right(channels == 2 ? n : 0);
    for (std::size_t i = 0; i < right.size(); ++i) right[i] = sampleAt(1, i);
    // Swapping with an empty vector gives the memory back at once; clear would keep it. This has
    // to wait until the right channel has been converted.
    if (channels == 2) std::vector<float>().swap(final[1]);
    std::vector<AudioClip::Sample> samples(n * static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < n; ++i) {
        samples[i * channels] = sampleAt(0, i);
        if (channels == 2) samples[i * 2 + 1] = right[i];
    }
    return samples;
}

}  // namespace

// Reads a letter in either case, an optional # or b and one octave digit, and returns the
// frequency in Hz with A4 at 440, or 0 for anything else. "C5" becomes 72 and 440 * 2^(3/12),
// about 523.25 Hz.
double SoundSynth::NoteFrequency(std::string_view note) {
    if (note.size() < 2) return 0;
    // Semitones above C in the same octave, as octave numbers change at C and not at A.
    static constexpr int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(note[0])));
    if (letter < 'A' || letter > 'G') return 0;
    int semis = kSemitone[letter - 'A'];
    std::size_t i = 1;
    if (note[i] == '#') {
        ++semis;
        ++i;
    } else if (note[i] == 'b') {
        // May go below C: "Cb4" gives -1 and ends up as 59, the same pitch as "B3".
        --semis;
        ++i;
    }
    // The length is compared first, so the digit is read only if it exists: "C#" leaves i at 2,
    // past its end, and stops at the first test.
    if (i + 1 != note.size() || note[i] < '0' || note[i] > '9') return 0;
    int octave = note[i] - '0';
    int midi = 12 * (octave + 1) + semis;
    return 440.0 * std::exp2((midi - 69) / 12.0);
}

// Reads and checks everything before a note is laid out, so a returned Score is complete. On
// failure the message starts with the path of the key at fault, where there is one.
std::shared_ptr<const SoundSynth::Score> SoundSynth::Compose(std::string_view name, const nlohmann::json& recipe,
                                                             std::string& error) {
    Reader reader;
    Recipe rec;
    if (!ReadRecipe(reader, name, recipe, rec)) {
        error = reader.error;
        return nullptr;
    }
    return ComposeRecipe(name, std::move(rec), error);
}

// Only the parsing sits in the try block: broken syntax is thrown by the library and turned into
// the error string, while wrong types and values are found by Reader's own checks.
std::shared_ptr<const SoundSynth::Score> SoundSynth::ComposeText(std::string_view name, std::string_view text,
                                                                 std::string& error) {
    json j;
    try {
        j = json::parse(text.begin(), text.end());
    } catch (const json::exception& e) {
        error = e.what();  // names the byte where the syntax broke
        return nullptr;
    }
    return Compose(name, j, error);
}

// Frames per channel, known without rendering; the number of samples is this times Channels.
std::int64_t SoundSynth::Frames(const Score& score) { return LoopFrames(score.rec); }
// Can be 1 for a recipe that asks for 2, when all its layers are centred.
int SoundSynth::Channels(const Score& score) { return score.rec.channels; }

std::vector<AudioClip::Sample> SoundSynth::PerformSamples(const Score& score, std::string& error) {
    return PerformScore(score, error);
}

// An empty result means PerformScore has set the error, so null is returned without touching it.
std::shared_ptr<AudioClip> SoundSynth::Perform(const Score& score, std::string& error) {
    auto samples = PerformScore(score, error);
    if (samples.empty()) return nullptr;
    return std::make_shared<AudioClip>(score.name, AudioClip::kSampleRate, score.rec.channels, std::move(samples));
}

// Composes and performs in one go. The error is written only on failure, so success shows in the
// returned pointer and not in the string.
std::shared_ptr<AudioClip> SoundSynth::Render(std::string_view name, const nlohmann::json& recipe, std::string& error) {
    auto score = Compose(name, recipe, error);
    return score ? Perform(*score, error) : nullptr;
}

std::shared_ptr<AudioClip> SoundSynth::RenderText(std::string_view name, std::string_view text, std::string& error) {
    auto score = ComposeText(name, text, error);
    return score ? Perform(*score, error) : nullptr;
}

}  // namespace sky
