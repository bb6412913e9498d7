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

// A small enemy bursts: a low thump under a round tonal pop, with a puff of dull noise.
Mono SmallKill() {
    Osc thump, pop, popOctave;
    Noise noise(11);
    Biquad puffLp = Biquad::LowPass(2000, 0.7);
    return Render(0.3, [&](double t) {
        double v = 0.6 * thump.Sine(Glide(t, 0.08, 200, 60)) * Hit(t, 0.05);
        double popHz = Glide(t, 0.06, 1000, 420);
        v += 0.8 * (pop.Sine(popHz) + 0.35 * popOctave.Triangle(2 * popHz)) * Hit(t - 0.003, 0.035);
        v += 0.5 * puffLp.Run(noise.White()) * Hit(t, 0.03);
        return std::tanh(1.2 * v);
    });
}

// A medium enemy bursts as a boom: a deep double thump and a falling growl under a dull roar.
Mono MediumKill() {
    Osc thump, growl;
    Noise noise(10);
    Svf body;
    return Render(0.7, [&](double t) {
        double v =
            0.8 * thump.Sine(Glide(t, 0.2, 130, 38)) * (Hit(t, 0.1) + 0.7 * Hit(t - 0.09, 0.12));
        v += 0.35 * growl.Pulse(Glide(t, 0.3, 260, 60), 0.5) * Hit(t, 0.14);
        v += body.Run(noise.White(), Glide(t, 0.45, 2200, 250), 0.8).low * Hit(t, 0.18) * 1.7;
        return std::tanh(1.4 * v) / 1.4;
    });
}

// A medium enemy bursts into sparks: a sharp crack, a hissing burst and a long spray of
// crackles, thinning out.
Mono MediumKillSparks() {
    Osc thump;
    Noise noise(17), sparks(17 * 7 + 1);
    Svf burst, sizzle;
    Biquad crackHp = Biquad::HighPass(1800, 0.7);
    return Render(0.75, [&](double t) {
        float n = noise.White();
        double v = 0.5 * thump.Sine(Glide(t, 0.08, 240, 80)) * Hit(t, 0.05);
        v += 0.8 * crackHp.Run(n) * Hit(t, 0.008);
        v += 0.8 * burst.Run(n, Glide(t, 0.25, 3500, 1200), 1.0).band * Hit(t, 0.06);
        float spark = sparks.White();
        double density = 0.05 * std::exp(-t / 0.3);
        double impulse = std::fabs(spark) < density ? spark / density : 0.0;
        v += 1.4 * sizzle.Run(static_cast<float>(impulse), Glide(t, 0.6, 3200, 1600), 2.5).band *
             std::min(t / 0.03, 1.0);
        return std::tanh(1.3 * v) / 1.3;
    });
}

// A medium enemy bursts with its plates torn: a hard clang whose metal rings on, bending down.
Mono MediumKillRing() {
    Osc partial[4], thump;
    Noise noise(18);
    Svf hitBand;
    const double ratios[4] = {1.0, 1.59, 2.42, 3.37}, taus[4] = {0.5, 0.32, 0.2, 0.12},
                 levels[4] = {0.5, 0.4, 0.3, 0.2};
    return Render(0.9, [&](double t) {
        double bend = Glide(t, 0.8, 1.0, 0.94);
        double v = 0.7 * thump.Sine(Glide(t, 0.1, 160, 60)) * Hit(t, 0.06);
        for (int k = 0; k < 4; ++k)
            v += levels[k] * partial[k].Sine(310 * ratios[k] * bend) * Hit(t, taus[k]);
        v += 0.7 * hitBand.Run(noise.White(), 2200, 1.2).band * Hit(t, 0.02);
        return std::tanh(1.3 * v) / 1.3;
    });
}

// One rumbling explosion: deep falling thump, a rolling noise body, a sharp crack on top.
// Its thump starts at thumpHz, so two explosions at once do not add up in step.
double Explosion(double t, Osc& thump, Svf& body, Biquad& crack, Noise& noise, double size,
                 double thumpHz) {
    if (t < 0) return 0;
    float n = noise.White();
    double v = thump.Sine(Glide(t, 0.5 * size, thumpHz, 30)) * Hit(t, 0.35 * size);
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
            v += level[k] * Explosion(t - at[k], th[k], body[k], crack[k], noise, size[k], 110);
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
        double v = Explosion(t, th[0], body[0], crack[0], noise, 1.2, 85);
        v += 0.8 * Explosion(t - 0.35, th[1], body[1], crack[1], noise, 1.3, 95);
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
            double v = pulse.Pulse(110, duty) + 0.5 * fifth.Saw(165);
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

// The ship's volley: a soft, dull tick of noise with a little tone under it, all below 4 kHz.
// It is over well before the next shot restarts it (about 17 times a second), and it starts
// without a hard edge, so a stream of them patters instead of buzzing.
Mono VolleyTick() {
    Osc tone;
    Noise noise(3);
    Svf band;
    Biquad lp1 = Biquad::LowPass(3200, 0.6), lp2 = Biquad::LowPass(3200, 0.6);
    return Render(0.045, [&](double t) {
        double env =
            std::sin(std::min(t / 0.003, 1.0) * std::numbers::pi / 2) * std::exp(-t / 0.009);
        double v = band.Run(noise.White(), Glide(t, 0.03, 2400, 1300), 1.1).band * 1.4;
        v += 0.35 * tone.Sine(Glide(t, 0.03, 900, 600));
        return lp2.Run(lp1.Run(static_cast<float>(v * env)));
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
    // Levels in dB against the small kill: the volley and the hits that come many times a
    // second stay under the kills, the big blasts stand over them.
    static const std::vector<Effect> effects = {
        {&sound::kChime, Chime, -2},
        {&sound::kSmallKill, SmallKill, 0},
        {&sound::kVolley, VolleyTick, -11},
        {&sound::kArrow, ArrowShot, -8},
        {&sound::kShieldHolds, ShieldClank, -1},
        {&sound::kShieldLow, ShieldWarning, 1},
        {&sound::kLargeKill, LargeKill, 4.5},
        {&sound::kHitCrunch, HitCrunch, -1},
        {&sound::kMediumKill, MediumKill, 2},
        {&sound::kShipDestroyed, ShipExplosion, 5},
        {&sound::kShipFallsApart, PowerDown, 2},
        {&sound::kEnemyShot, EnemyShot, -5},
        {&sound::kShotHit, Tink, -9},
        {&sound::kMediumKillSparks, MediumKillSparks, 2},
        {&sound::kMediumKillRing, MediumKillRing, 2},
        {&sound::kChargeStart, ChargeStart, -3},
        {&sound::kChargeHeld, ChargeLoop, -6},
        {&sound::kChargeRelease, ChargeRelease, 1},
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
    double gain = FromDb(kSmallKillLufs + e.levelDb - MomentaryLufs(x));
    gain = std::min(gain, FromDb(kPeakLimitDb) / Peak(x));
    Scale(x, static_cast<float>(gain));
    return x;
}

} // namespace snd
