// Building blocks of the sound generator: oscillators, noise, envelopes, filters and levels.
#include "synth.h"

#include <algorithm>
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

Biquad Biquad::Coefficients(double b0, double b1, double b2, double a1, double a2) {
    Biquad f;
    f.b0_ = b0;
    f.b1_ = b1;
    f.b2_ = b2;
    f.a1_ = a1;
    f.a2_ = a2;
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

// The two stages of K-weighting, designed for our rate from the meters' analog prototypes:
// a +4 dB shelf above 1.7 kHz (the head's presence) and a low cut at 38 Hz.
std::pair<Biquad, Biquad> KWeighting() {
    double k = std::tan(std::numbers::pi * 1681.974450955533 / kRate), q = 0.7071752369554196;
    double vh = std::pow(10.0, 3.999843853973347 / 20.0), vb = std::pow(vh, 0.4996667741545416);
    double a0 = 1.0 + k / q + k * k;
    Biquad shelf = Biquad::Coefficients((vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0,
                                        (vh - vb * k / q + k * k) / a0, 2.0 * (k * k - 1.0) / a0,
                                        (1.0 - k / q + k * k) / a0);
    k = std::tan(std::numbers::pi * 38.13547087602444 / kRate);
    q = 0.5003270373238773;
    a0 = 1.0 + k / q + k * k;
    Biquad lowCut =
        Biquad::Coefficients(1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0);
    return {shelf, lowCut};
}

} // namespace

Loudness LoudestWindow(const std::vector<const Mono*>& channels, double windowSeconds) {
    const size_t n = channels.empty() ? 0 : channels.front()->size();
    std::vector<double> squares(n);
    for (const Mono* c : channels) {
        auto [shelf, lowCut] = KWeighting();
        for (size_t i = 0; i < n; ++i) {
            double w = lowCut.Run(shelf.Run((*c)[i]));
            squares[i] += w * w;
        }
    }
    const size_t window = std::max<size_t>(std::min(Samples(windowSeconds), n), 1);
    double sum = 0, loudest = 0;
    size_t start = 0;
    for (size_t i = 0; i < n; ++i) {
        sum += squares[i];
        if (i >= window) sum -= squares[i - window];
        if (i + 1 >= window && sum > loudest) {
            loudest = sum;
            start = i + 1 - window;
        }
    }
    double meanSquare = loudest / static_cast<double>(window);
    return {meanSquare > 1e-7 ? -0.691 + 10.0 * std::log10(meanSquare) : -70.0, start};
}

double MomentaryLufs(const Mono& x) {
    return LoudestWindow({&x}, 0.1).lufs;
}

} // namespace snd
