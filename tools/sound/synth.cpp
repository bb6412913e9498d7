// Building blocks of the sound generator: oscillators, noise, envelopes, filters and levels.
#include "synth.h"

#include <algorithm>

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
    double v = (p < duty ? 1.0 : -1.0) + PolyBlep(p, dt) - PolyBlep(q, dt);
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

double EffectLoudnessDb(const float* x, size_t n) {
    Biquad lowCut = Biquad::HighPass(60.0, 0.5);
    Biquad presence = Biquad::HighShelf(1500.0, 0.707, 4.0);
    std::vector<double> squares(n);
    for (size_t i = 0; i < n; ++i) {
        double w = presence.Run(lowCut.Run(x[i]));
        squares[i] = w * w;
    }
    const size_t window = Samples(0.05);
    double sum = 0, loudest = 0;
    for (size_t i = 0; i < n; ++i) {
        sum += squares[i];
        if (i >= window) sum -= squares[i - window];
        loudest = std::max(loudest, sum / static_cast<double>(window));
    }
    return 10.0 * std::log10(std::max(loudest, 1e-20));
}

} // namespace snd
