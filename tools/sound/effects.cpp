// The game's sound effects: one short wave per code, all in one bright arcade style.
#include "effects.h"

#include <algorithm>

namespace snd {

namespace {

template <class Voice> Mono Render(double seconds, Voice voice) {
    Mono out(Samples(seconds));
    for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<float>(voice(i / kRate));
    return out;
}

double Hit(double t, double tau) {
    return t < 0 ? 0.0 : std::min(t / 0.0015, 1.0) * std::exp(-t / tau);
}

// Start and closing chime: two bright rising notes.
Mono Chime() {
    Osc a, b;
    Svf lp;
    // Short enough to ring out within the 300 ms the game waits before it ends.
    return Render(0.28, [&](double t) {
        bool second = t >= 0.06;
        double hz = NoteHz(second ? 95 : 88);
        double env = Hit(second ? t - 0.06 : t, second ? 0.06 : 0.045);
        double v = 0.6 * a.Pulse(hz, 0.25) + 0.4 * b.Sine(hz / 2);
        return lp.Run(static_cast<float>(v * env), 7000, 0.7).low;
    });
}

// A small enemy bursts: a quick falling chirp over a bright noise crackle.
Mono SmallKill() {
    Osc tone;
    Noise noise(11);
    Svf band;
    return Render(0.35, [&](double t) {
        double chirp = tone.Pulse(Glide(t, 0.08, 1000, 120), 0.5) * Hit(t, 0.035);
        double crackle =
            band.Run(noise.White(), Glide(t, 0.2, 5000, 600), 1.2).band * Hit(t, 0.07) * 2.0;
        return 0.45 * chirp + crackle;
    });
}

struct BlastShape {
    uint32_t seed;
    double thumpHz, bodyTop, bodyTau;
    double crackle; // sparse sizzling sparks
    double ring;    // metallic ring of torn plates
    double boom;    // falling square tone
};

// A medium enemy bursts: thump, noise body, and one flavour on top.
Mono Blast(const BlastShape& s) {
    Osc thump, ring1, ring2, boom;
    Noise noise(s.seed), sparks(s.seed * 7 + 1);
    Svf body, sizzle;
    Biquad crackHp = Biquad::HighPass(2500, 0.7);
    return Render(0.75, [&](double t) {
        double v = thump.Sine(Glide(t, 0.15, s.thumpHz, 45)) * Hit(t, 0.12);
        float n = noise.White();
        v += body.Run(n, Glide(t, 0.5, s.bodyTop, 300), 0.9).low * Hit(t, s.bodyTau) * 1.3;
        v += crackHp.Run(n) * Hit(t, 0.012);
        float spark = sparks.White();
        double density = 0.02 * std::exp(-t / 0.25);
        double impulse = std::fabs(spark) < density ? spark / density * 0.8 : 0.0;
        v += s.crackle * sizzle.Run(static_cast<float>(impulse), 3000, 1.5).band;
        v += s.ring * (ring1.Sine(420) + ring2.Sine(611)) * 0.5 * Hit(t, 0.15);
        v += s.boom * boom.Pulse(Glide(t, 0.25, 400, 60), 0.5) * Hit(t, 0.09);
        return v;
    });
}

Mono MediumKill() {
    return Blast({10, 160, 4000, 0.17, 0, 0, 0.35});
}
Mono MediumKillSparks() {
    return Blast({17, 150, 4500, 0.15, 1.0, 0, 0});
}
Mono MediumKillRing() {
    return Blast({18, 170, 3500, 0.16, 0, 0.45, 0});
}

// One rumbling explosion: deep falling thump, a rolling noise body, a sharp crack on top.
double Explosion(double t, Osc& thump, Svf& body, Biquad& crack, Noise& noise, double size) {
    if (t < 0) return 0;
    float n = noise.White();
    double v = thump.Sine(Glide(t, 0.5 * size, 110, 30)) * Hit(t, 0.35 * size);
    v += body.Run(n, Glide(t, 1.2 * size, 2500, 120), 0.7).low * Hit(t, 0.45 * size) * 1.4;
    v += crack.Run(n) * Hit(t, 0.012);
    return v;
}

// A large enemy bursts: a big explosion and two aftershocks, with some grit.
Mono LargeKill() {
    Osc th[3];
    Svf body[3];
    Biquad crack[3] = {Biquad::HighPass(2000, 0.7), Biquad::HighPass(2000, 0.7),
                       Biquad::HighPass(2000, 0.7)};
    Noise noise(8);
    const double at[3] = {0, 0.12, 0.3}, size[3] = {1.0, 0.35, 0.4}, level[3] = {1.0, 0.5, 0.5};
    return Render(1.5, [&](double t) {
        double v = 0;
        for (int k = 0; k < 3; ++k)
            v += level[k] * Explosion(t - at[k], th[k], body[k], crack[k], noise, size[k]);
        return std::tanh(1.5 * v) / 1.5;
    });
}

// The ship's explosion: two big blasts a moment apart and a long fading crackle.
Mono ShipExplosion() {
    Osc th[2];
    Svf body[2], tail;
    Biquad crack[2] = {Biquad::HighPass(2000, 0.7), Biquad::HighPass(2000, 0.7)};
    Noise noise(11), sparks(111);
    return Render(2.2, [&](double t) {
        double v = Explosion(t, th[0], body[0], crack[0], noise, 1.2);
        v += 0.8 * Explosion(t - 0.35, th[1], body[1], crack[1], noise, 1.3);
        float s = sparks.White();
        double impulse = std::fabs(s) < 0.01 ? s * 60.0 : 0.0;
        v += tail.Run(static_cast<float>(impulse), 2500, 1.2).band * Hit(t - 0.2, 0.6) * 0.5;
        return std::tanh(1.5 * v) / 1.5;
    });
}

// The ship falls apart: a long falling electric whine, wobbling more as it dies.
Mono PowerDown() {
    Osc a, b, wobble;
    Svf lp;
    return Render(1.6, [&](double t) {
        double depth = 0.02 + 0.06 * t;
        double hz = Glide(t, 1.4, 1600, 35) * (1.0 + depth * wobble.Sine(9));
        double v = 0.5 * a.Saw(hz) + 0.5 * b.Saw(hz * 1.01);
        double env = std::min(t / 0.004, 1.0) * (t < 1.1 ? 1.0 : std::exp(-(t - 1.1) / 0.12));
        return lp.Run(static_cast<float>(v * env), Glide(t, 1.4, 6000, 300), 1.0).low;
    });
}

// The shield takes a hit with energy to spare: a hard metallic clank.
Mono ShieldClank() {
    Osc carrier, modulator, blip;
    Noise noise(6);
    Biquad clickHp = Biquad::HighPass(3000, 0.7);
    return Render(0.4, [&](double t) {
        double index = 0.5 + 3.5 * std::exp(-t / 0.08);
        double fm = carrier.Sine(520 + index * 520 * 1.4 * modulator.Sine(520 * 1.4) / 1.4);
        double v = fm * Hit(t, 0.12) + 0.5 * blip.Pulse(260, 0.5) * Hit(t, 0.05);
        return v + clickHp.Run(noise.White()) * Hit(t, 0.005);
    });
}

// The shield takes a hit and is running low: a harsh falling three-note warning.
Mono ShieldWarning() {
    Osc tone, ringMod;
    Svf lp;
    return Render(0.5, [&](double t) {
        const double notes[3] = {NoteHz(81), NoteHz(74), NoteHz(69)};
        int k = std::min(static_cast<int>(t / 0.1), 2);
        double local = t - 0.1 * k;
        double env = Hit(local, k == 2 ? 0.12 : 0.08);
        double v = tone.Pulse(notes[k], 0.3) * (0.6 + 0.4 * ringMod.Sine(70));
        return lp.Run(static_cast<float>(v * env), 5000, 0.8).low;
    });
}

// The body of every hit on the ship: a short low crunch.
Mono HitCrunch() {
    Osc thud;
    Noise noise(9);
    Svf lp;
    float held = 0;
    return Render(0.3, [&](double t) {
        float n = noise.White();
        // Held at a lower rate for a gritty, crushed sound.
        if (Samples(t) % 7 == 0) held = n;
        double v = lp.Run(held, Glide(t, 0.15, 1800, 400), 0.8).low * Hit(t, 0.06) * 1.6;
        return v + thud.Sine(Glide(t, 0.12, 220, 60)) * Hit(t, 0.08);
    });
}

// An enemy fires: a thin falling "pew".
Mono EnemyShot() {
    Osc tone;
    Svf lp;
    return Render(0.15, [&](double t) {
        double v = tone.Pulse(Glide(t, 0.1, 1700, 420), 0.125) * Hit(t, 0.045);
        return lp.Run(static_cast<float>(v), 6000, 0.7).low;
    });
}

// A strong shot hits and the target holds: a short bright "tink".
Mono Tink() {
    Osc a, b, c;
    Noise noise(16);
    Biquad clickHp = Biquad::HighPass(4000, 0.7);
    return Render(0.14, [&](double t) {
        double v = (a.Sine(NoteHz(100)) + 0.6 * b.Sine(NoteHz(107)) + 0.3 * c.Sine(5200)) *
                   Hit(t, 0.03) * 0.6;
        return v + clickHp.Run(noise.White()) * Hit(t, 0.003);
    });
}

// The sword charge starts: a rising "shing".
Mono ChargeStart() {
    Osc saw, pulse;
    Noise noise(19);
    Svf band, air;
    return Render(0.6, [&](double t) {
        double hz = Glide(t, 0.35, 220, 880);
        double v = 0.6 * saw.Saw(hz) + 0.4 * pulse.Pulse(hz * 2, 0.25);
        v = band.Run(static_cast<float>(v), Glide(t, 0.4, 800, 6000), 1.5).band;
        v += air.Run(noise.White(), Glide(t, 0.4, 1500, 9000), 2.0).band * 0.6;
        double env = std::min(t / 0.02, 1.0) * std::exp(-t / 0.3);
        return v * env;
    });
}

// The sword charge held: an electric hum with a fizzing edge. Every part repeats a whole
// number of times per second, so one second of it loops without a seam.
Mono ChargeLoop() {
    const size_t period = Samples(1.0);
    Noise noise(20);
    Mono fizzTable(period);
    for (float& v : fizzTable) v = noise.White();
    Osc pulse, fifth, pwm, sweep, flutter, trem;
    Svf lp, band;
    Mono out(period);
    // Three runs through the loop let the filters settle into the repeating state.
    for (int run = 0; run < 3; ++run)
        for (size_t i = 0; i < period; ++i) {
            double duty = 0.5 + 0.2 * pwm.Sine(2);
            // Less the pulse's own offset, which would only sway the wave slowly off centre.
            double v = pulse.Pulse(110, duty) - (2 * duty - 1) + 0.5 * fifth.Saw(165);
            v = lp.Run(static_cast<float>(v), 900 + 600 * sweep.Sine(4), 2.0).low;
            double f = flutter.Sine(16);
            v += band.Run(fizzTable[i], 5000, 3.0).band * f * f * 0.8;
            out[i] = static_cast<float>(v * (0.75 + 0.25 * trem.Sine(8)));
        }
    return out;
}

// The sword charge is let go: a falling zap with a rush of air and a punch.
Mono ChargeRelease() {
    Osc saw, pulse, thump;
    Noise noise(21);
    Svf lp, whoosh;
    return Render(0.8, [&](double t) {
        double v = 0.6 * saw.Saw(Glide(t, 0.35, 1800, 90)) +
                   0.4 * pulse.Pulse(Glide(t, 0.35, 900, 45), 0.3);
        v = lp.Run(static_cast<float>(v), Glide(t, 0.4, 8000, 400), 3.0).low * Hit(t, 0.2);
        v += whoosh.Run(noise.White(), Glide(t, 0.5, 6000, 500), 1.5).band * Hit(t, 0.25) * 0.9;
        return v + thump.Sine(Glide(t, 0.12, 140, 40)) * Hit(t, 0.12);
    });
}

// One arrow of the arrow charge: a quick airy "fwip".
Mono ArrowShot() {
    Osc tri;
    Noise noise(5);
    Svf band;
    return Render(0.18, [&](double t) {
        double v = band.Run(noise.White(), Glide(t, 0.08, 1500, 9000), 2.0).band * Hit(t, 0.04);
        return 1.4 * v + 0.5 * tri.Triangle(Glide(t, 0.06, 1200, 2400)) * Hit(t, 0.03);
    });
}

// The ship's volley: a light, short tick, heard many times a second.
Mono VolleyTick() {
    Osc tone;
    Noise noise(3);
    Biquad clickHp = Biquad::HighPass(5000, 0.7);
    return Render(0.09, [&](double t) {
        double v = tone.Pulse(Glide(t, 0.04, 2400, 1300), 0.5) * Hit(t, 0.02);
        return v + 0.5 * clickHp.Run(noise.White()) * Hit(t, 0.005);
    });
}

// Where the loop starts: at its quietest rising zero crossing, so the first start is soft.
void StartAtZeroCrossing(Mono& x) {
    size_t best = 0;
    double bestSlope = 1e9;
    for (size_t i = 0; i < x.size(); ++i) {
        float a = x[i], b = x[(i + 1) % x.size()];
        if (a <= 0 && b > 0 && b - a < bestSlope) {
            bestSlope = b - a;
            best = std::fabs(a) < std::fabs(b) ? i : (i + 1) % x.size();
        }
    }
    std::rotate(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(best), x.end());
}

} // namespace

const std::vector<Effect>& Effects() {
    namespace sound = velnor::sound;
    static const std::vector<Effect> effects = {
        {&sound::kChime, Chime},
        {&sound::kSmallKill, SmallKill},
        {&sound::kVolley, VolleyTick},
        {&sound::kArrow, ArrowShot},
        {&sound::kShieldHolds, ShieldClank},
        {&sound::kShieldLow, ShieldWarning},
        {&sound::kLargeKill, LargeKill},
        {&sound::kHitCrunch, HitCrunch},
        {&sound::kMediumKill, MediumKill},
        {&sound::kShipDestroyed, ShipExplosion},
        {&sound::kShipFallsApart, PowerDown},
        {&sound::kEnemyShot, EnemyShot},
        {&sound::kShotHit, Tink},
        {&sound::kMediumKillSparks, MediumKillSparks},
        {&sound::kMediumKillRing, MediumKillRing},
        {&sound::kChargeStart, ChargeStart},
        {&sound::kChargeHeld, ChargeLoop},
        {&sound::kChargeRelease, ChargeRelease},
    };
    return effects;
}

Mono Finish(const Effect& e) {
    Mono x = e.make();
    // No offset may survive into the file: a wave that ends off zero clicks.
    Biquad dcCut = Biquad::HighPass(20, 0.7);
    if (!e.entry->loops)
        for (float& v : x) v = dcCut.Run(v);
    if (e.entry->loops)
        StartAtZeroCrossing(x);
    else
        FadeEdges(x, 0.0015, 0.012);
    double gain = FromDb(kEffectLoudnessDb - EffectLoudnessDb(x.data(), x.size()));
    gain = std::min(gain, FromDb(kPeakLimitDb) / Peak(x));
    Scale(x, static_cast<float>(gain));
    return x;
}

} // namespace snd
