// Building blocks of the sound generator: oscillators, noise, envelopes, filters and levels.
#include "synth.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

namespace snd {

size_t Samples(double seconds) {
    return static_cast<size_t>(std::lround(seconds * kRate));
}

double NoteHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

double Db(double amplitude) {
    return 20.0 * std::log10(std::max(amplitude, 1e-12));
}

double FromDb(double db) {
    return std::pow(10.0, db / 20.0);
}

float Noise::White() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(static_cast<double>(state_) / 2147483648.0 - 1.0);
}

namespace {

// The correction that rounds off a saw's or pulse's step within one sample of it.
double PolyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

} // namespace

double Osc::Advance(double hz) {
    double p = phase_;
    phase_ += hz / kRate;
    phase_ -= std::floor(phase_);
    return p;
}

float Osc::Sine(double hz) {
    return static_cast<float>(std::sin(kTwoPi * Advance(hz)));
}

float Osc::Saw(double hz) {
    double dt = std::min(hz / kRate, 0.5);
    double p = Advance(hz);
    return static_cast<float>(2.0 * p - 1.0 - PolyBlep(p, dt));
}

float Osc::Pulse(double hz, double duty) {
    double dt = std::min(hz / kRate, 0.5);
    double p = Advance(hz);
    double q = p + 1.0 - duty;
    q -= std::floor(q);
    // Less the wave's own offset (2·duty − 1), so a narrow pulse stays centred on zero.
    double v = (p < duty ? 1.0 : -1.0) + PolyBlep(p, dt) - PolyBlep(q, dt) - (2.0 * duty - 1.0);
    return static_cast<float>(v);
}

float Osc::Triangle(double hz) {
    double p = Advance(hz);
    return static_cast<float>(p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p);
}

Svf::Out Svf::Run(float x, double cutoffHz, double q) {
    double g = std::tan(std::numbers::pi * std::clamp(cutoffHz, 10.0, kRate * 0.45) / kRate);
    double k = 1.0 / std::max(q, 0.05);
    double a1 = 1.0 / (1.0 + g * (g + k));
    double v3 = x - ic2_;
    double v1 = a1 * ic1_ + g * a1 * v3;
    double v2 = ic2_ + g * v1;
    ic1_ = 2.0 * v1 - ic1_;
    ic2_ = 2.0 * v2 - ic2_;
    return {static_cast<float>(v2), static_cast<float>(v1), static_cast<float>(x - k * v1 - v2)};
}

namespace {

struct Rbj {
    double cosw, alpha, a;
};

Rbj RbjTerms(double hz, double q, double gainDb) {
    double w = kTwoPi * hz / kRate;
    return {std::cos(w), std::sin(w) / (2.0 * q), std::pow(10.0, gainDb / 40.0)};
}

} // namespace

Biquad Biquad::HighPass(double hz, double q) {
    Rbj t = RbjTerms(hz, q, 0);
    double a0 = 1 + t.alpha;
    Biquad f;
    f.b0_ = (1 + t.cosw) / 2 / a0;
    f.b1_ = -(1 + t.cosw) / a0;
    f.b2_ = f.b0_;
    f.a1_ = -2 * t.cosw / a0;
    f.a2_ = (1 - t.alpha) / a0;
    return f;
}

Biquad Biquad::LowPass(double hz, double q) {
    Rbj t = RbjTerms(hz, q, 0);
    double a0 = 1 + t.alpha;
    Biquad f;
    f.b0_ = (1 - t.cosw) / 2 / a0;
    f.b1_ = (1 - t.cosw) / a0;
    f.b2_ = f.b0_;
    f.a1_ = -2 * t.cosw / a0;
    f.a2_ = (1 - t.alpha) / a0;
    return f;
}

Biquad Biquad::HighShelf(double hz, double q, double gainDb) {
    Rbj t = RbjTerms(hz, q, gainDb);
    double s = 2 * std::sqrt(t.a) * t.alpha;
    double a0 = (t.a + 1) - (t.a - 1) * t.cosw + s;
    Biquad f;
    f.b0_ = t.a * ((t.a + 1) + (t.a - 1) * t.cosw + s) / a0;
    f.b1_ = -2 * t.a * ((t.a - 1) + (t.a + 1) * t.cosw) / a0;
    f.b2_ = t.a * ((t.a + 1) + (t.a - 1) * t.cosw - s) / a0;
    f.a1_ = 2 * ((t.a - 1) - (t.a + 1) * t.cosw) / a0;
    f.a2_ = ((t.a + 1) - (t.a - 1) * t.cosw - s) / a0;
    return f;
}

float Biquad::Run(float x) {
    double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return static_cast<float>(y);
}

double Glide(double t, double seconds, double f0, double f1) {
    double u = std::clamp(t / seconds, 0.0, 1.0);
    return f0 * std::pow(f1 / f0, u);
}

double Adsr(double t, double gate, double attack, double decay, double sustain, double release) {
    auto held = [&](double u) {
        if (u < attack) return u / attack;
        return sustain + (1.0 - sustain) * std::exp(-(u - attack) / decay);
    };
    if (t < 0) return 0;
    if (t < gate) return held(t);
    return held(gate) * std::exp(-(t - gate) / release);
}

void FadeEdges(Mono& x, double inSeconds, double outSeconds) {
    size_t in = std::min(Samples(inSeconds), x.size());
    size_t out = std::min(Samples(outSeconds), x.size());
    for (size_t i = 0; i < in; ++i)
        x[i] *= static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * i / in));
    for (size_t i = 0; i < out; ++i)
        x[x.size() - 1 - i] *= static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * i / out));
}

void MixInto(Mono& dst, const Mono& src, size_t at, float gain) {
    if (dst.size() < at + src.size()) dst.resize(at + src.size(), 0.0f);
    for (size_t i = 0; i < src.size(); ++i) dst[at + i] += gain * src[i];
}

float Peak(const Mono& x) {
    float p = 0;
    for (float v : x) p = std::max(p, std::fabs(v));
    return p;
}

void Scale(Mono& x, float gain) {
    for (float& v : x) v *= gain;
}

namespace {

// libebur128's meter over the given channels, holding at least the last windowMs
// milliseconds.
class Meter {
  public:
    Meter(size_t channels, unsigned long windowMs)
        : meter_(ebur128_init(static_cast<unsigned>(channels), static_cast<unsigned long>(kRate),
                              EBUR128_MODE_M)),
          channels_(channels) {
        const int set = meter_ ? ebur128_set_max_window(meter_, std::max(windowMs, 400ul))
                               : EBUR128_ERROR_NOMEM;
        if (set != EBUR128_SUCCESS && set != EBUR128_ERROR_NO_CHANGE)
            throw std::runtime_error("the loudness meter cannot hold a window of " +
                                     std::to_string(windowMs) + " ms");
    }
    Meter(const Meter&) = delete;
    Meter& operator=(const Meter&) = delete;
    ~Meter() { ebur128_destroy(&meter_); }

    // Samples from..to of each channel, or silence past their end.
    void Add(const std::vector<const Mono*>& channels, size_t from, size_t to) {
        frames_.resize((to - from) * channels_);
        for (size_t i = from; i < to; ++i)
            for (size_t c = 0; c < channels_; ++c)
                frames_[(i - from) * channels_ + c] =
                    i < channels[c]->size() ? (*channels[c])[i] : 0.0f;
        ebur128_add_frames_float(meter_, frames_.data(), to - from);
    }
    // The K-weighted mean square of the last windowMs milliseconds, summed over the channels.
    double MeanSquare(unsigned long windowMs) const {
        double lufs = -HUGE_VAL;
        ebur128_loudness_window(meter_, windowMs, &lufs);
        return std::isfinite(lufs) ? std::pow(10.0, (lufs + 0.691) / 10.0) : 0.0;
    }

  private:
    ebur128_state* meter_;
    size_t channels_;
    std::vector<float> frames_;
};

// The mean over the whole signal, read in as few windows as the meter holds: 10 s ones, then
// 10 ms ones (the shortest window of whole milliseconds that is also a whole number of
// samples) for the rest, the last read with silence after the signal.
double WholeMeanSquare(const std::vector<const Mono*>& channels, size_t n) {
    constexpr unsigned long kLongMs = 10000, kShortMs = 10;
    constexpr size_t kLong = 441000, kShort = 441;
    Meter meter(channels.size(), kLongMs);
    double sum = 0;
    size_t at = 0;
    for (; at + kLong <= n; at += kLong) {
        meter.Add(channels, at, at + kLong);
        sum += meter.MeanSquare(kLongMs) * kLong;
    }
    for (; at < n; at += kShort) {
        meter.Add(channels, at, at + kShort);
        sum += meter.MeanSquare(kShortMs) * kShort;
    }
    return sum / static_cast<double>(std::max<size_t>(n, 1));
}

// The loudest whole window of ms milliseconds (window samples) among those ending at first,
// first + step, … up to last; the meter hears the signal from its start, as it would whole.
struct Window {
    double meanSquare;
    size_t end;
};
Window LoudestEnding(const std::vector<const Mono*>& channels, unsigned long ms, size_t first,
                     size_t last, size_t step) {
    Meter meter(channels.size(), ms);
    meter.Add(channels, 0, first);
    Window loudest{0, first};
    for (size_t end = first;;) {
        const double meanSquare = meter.MeanSquare(ms);
        if (meanSquare > loudest.meanSquare) loudest = {meanSquare, end};
        if (end >= last) return loudest;
        const size_t next = std::min(end + step, last);
        meter.Add(channels, end, next);
        end = next;
    }
}

} // namespace

Loudness LoudestWindow(const std::vector<const Mono*>& channels, double windowSeconds) {
    const size_t n = channels.empty() ? 0 : channels.front()->size();
    const unsigned long ms = std::max(std::lround(windowSeconds * 1000.0), 1l);
    const size_t window = ms * static_cast<size_t>(kRate) / 1000;
    if (window >= n) {
        const double meanSquare = WholeMeanSquare(channels, n);
        return {meanSquare > 1e-7 ? -0.691 + 10.0 * std::log10(meanSquare) : -70.0, 0};
    }
    // Each reading sums the whole window. Up to the meter's own window (400 ms) every sample
    // is read; a longer window first in steps of a hundredth of it, then sample by sample
    // around the loudest of those.
    const size_t step = ms <= 400 ? 1 : window / 100;
    Window loudest = LoudestEnding(channels, ms, window, n, step);
    if (step > 1)
        loudest = LoudestEnding(channels, ms,
                                std::max(window, loudest.end - std::min(loudest.end, 2 * step)),
                                std::min(n, loudest.end + 2 * step), 1);
    return {loudest.meanSquare > 1e-7 ? -0.691 + 10.0 * std::log10(loudest.meanSquare) : -70.0,
            loudest.end - window};
}

double MomentaryLufs(const Mono& x) {
    return LoudestWindow({&x}, 0.1).lufs;
}

} // namespace snd
