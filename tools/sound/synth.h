// Building blocks of the sound generator: oscillators, noise, envelopes, filters and levels.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <vector>

namespace snd {

inline constexpr double kRate = 44100.0;
inline constexpr double kTwoPi = 2.0 * std::numbers::pi;

using Mono = std::vector<float>;
struct Stereo {
    Mono l, r;
};

size_t Samples(double seconds);
// Frequency of a MIDI note number (69 is A4, 440 Hz).
double NoteHz(double note);
// Level in dB of a linear amplitude, and back.
double Db(double amplitude);
double FromDb(double db);

// White noise from a fixed seed, so every run makes the same sounds.
class Noise {
  public:
    explicit Noise(uint32_t seed) : state_(seed ? seed : 1) {}
    float White(); // −1..1

  private:
    uint32_t state_;
};

// Oscillators that keep their phase between calls. Saw and pulse are band-limited (polyBLEP),
// so high notes stay clean instead of hissing with aliases; every wave is centred on zero.
class Osc {
  public:
    explicit Osc(double phase = 0) : phase_(phase) {}
    float Sine(double hz);
    float Saw(double hz);
    float Pulse(double hz, double duty);
    float Triangle(double hz);

  private:
    double Advance(double hz); // returns the phase before the step
    double phase_;
};

// Zero-delay state-variable filter: low, band and high pass from one state.
class Svf {
  public:
    struct Out {
        float low, band, high;
    };
    Out Run(float x, double cutoffHz, double q);

  private:
    double ic1_ = 0, ic2_ = 0;
};

// Second-order filter with fixed coefficients (shelves and passes for weighting and EQ).
class Biquad {
  public:
    static Biquad HighPass(double hz, double q);
    static Biquad LowPass(double hz, double q);
    static Biquad HighShelf(double hz, double q, double gainDb);
    float Run(float x);

  private:
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Exponential glide from f0 to f1 over seconds, then holding f1.
double Glide(double t, double seconds, double f0, double f1);
// Attack (linear), decay to sustain (exponential), release after gate seconds.
double Adsr(double t, double gate, double attack, double decay, double sustain, double release);

// Raised-cosine fades at both ends, so a wave starts and stops without a click.
void FadeEdges(Mono& x, double inSeconds, double outSeconds);
// Mixes src into dst starting at sample at, scaled by gain; dst grows as needed.
void MixInto(Mono& dst, const Mono& src, size_t at, float gain);
float Peak(const Mono& x);
void Scale(Mono& x, float gain);

// A loudness meter (libebur128): K-weighting (a low cut at 38 Hz and a +4 dB lift above 1.7 kHz,
// as broadcast meters weight what they hear), then the mean square over a window of the given
// length (whole milliseconds, at most about 30 s), summed over the channels, in LUFS. Finds the
// loudest window to the sample; a window as long as the signal (or longer) reads its mean
// loudness. A mono wave reads 3 dB under itself played on both sides.
struct Loudness {
    double lufs;  // −70 for silence
    size_t start; // the first sample of the loudest window
};
Loudness LoudestWindow(const std::vector<const Mono*>& channels, double windowSeconds);
// The loudest 100 ms of one channel: how loud an effect is heard.
double MomentaryLufs(const Mono& x);

} // namespace snd
