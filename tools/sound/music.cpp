// The music engine: instruments, a step sequencer and the mix of one looping piece.
#include "music.h"

#include <algorithm>

namespace snd {

namespace {

// Zero before the onset, then a linear 2 ms rise to full level multiplied by an exponential decay
// with time constant tau; for example, t = 1 ms gives 0.5 × exp(−0.001 / tau).
double Hit(double t, double tau) {
    return t < 0 ? 0.0 : std::min(t / 0.002, 1.0) * std::exp(-t / tau);
}

// Calls voice once per sample, in order, with that sample's time in seconds (i / kRate); voices
// keep oscillator and filter state between calls, so the calls must run from the first sample
// forward.
template <class Voice> Mono Render(double seconds, Voice voice) {
    Mono out(Samples(seconds));
    for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<float>(voice(i / kRate));
    return out;
}

// The lead, in the piece's own voice; a vibrato grows on held notes.
Mono Lead(LeadSound sound, double hz, double gate) {
    Osc a, b, c, vib;
    Svf lp;
    return Render(gate + 0.5, [&](double t) -> double {
        // Vibrato depth is zero for the first 0.15 s and then ramps to its full 1.2% by 0.45 s; at
        // t = 0.3 it is 0.5 × 0.012 = 0.006.
        double depth = std::clamp((t - 0.15) / 0.3, 0.0, 1.0) * 0.012;
        double f = hz * (1.0 + depth * vib.Sine(5.5));
        switch (sound) {
        case LeadSound::Brass: {
            double v = 0.55 * a.Pulse(f, 0.25) + 0.45 * b.Pulse(f * 1.004, 0.5);
            double env = Adsr(t, gate, 0.006, 0.25, 0.75, 0.09);
            // The cutoff starts at 6500 Hz and settles toward 3500 Hz with a 0.2 s time constant,
            // which makes each note open brightly and then darken.
            return lp.Run(static_cast<float>(v * env), 3500 + 3000 * std::exp(-t / 0.2), 0.8).low;
        }
        case LeadSound::Saws: {
            double v = (a.Saw(f * 0.993) + b.Saw(f) + c.Saw(f * 1.007)) / 2.2;
            double env = Adsr(t, gate, 0.003, 0.12, 0.6, 0.07);
            // The cutoff falls from 6800 Hz toward 1800 Hz in about 70 ms, and the resonance of
            // 2.2 gives the attack its bite.
            return lp.Run(static_cast<float>(v * env), 1800 + 5000 * std::exp(-t / 0.07), 2.2).low;
        }
        case LeadSound::Glass: {
            double index = 0.8 + 1.6 * std::exp(-t / 0.15);
            double v = a.Sine(f + index * f * b.Sine(f * 2.0)) + 0.25 * c.Triangle(f * 0.5);
            return 0.8 * v * Adsr(t, gate, 0.02, 0.4, 0.7, 0.15);
        }
        }
        // Silence for any LeadSound value not handled above.
        return 0.0;
    });
}

// A bright FM bell that doubles the melody.
Mono Bell(double hz, double gate) {
    Osc carrier, modulator;
    // The bell rings for a second past its gate, with the gate capped at 0.4 s so that long notes
    // do not render long tails.
    return Render(std::min(gate, 0.4) + 1.0, [&](double t) {
        double index = 2.5 * std::exp(-t / 0.25);
        // The modulator runs at 3.5 times the pitch; at t = 0 the index of 2.5 scales to 2.5 / 3.5
        // × 0.1 ≈ 0.071, so the pitch first swings by about ±7% and then steadies as the index
        // decays.
        double v = carrier.Sine(hz * (1.0 + index * modulator.Sine(hz * 3.5) / 3.5 * 0.1));
        return v * Hit(t, 0.45);
    });
}

// A plucky saw bass with a snapping filter.
Mono Bass(double hz, double gate, float velocity) {
    Osc saw, sub;
    Svf lp;
    return Render(gate + 0.15, [&](double t) {
        double v = 0.7 * saw.Saw(hz) + 0.5 * sub.Pulse(hz * 0.5, 0.5);
        // Velocity sets how far the filter snaps open: velocity 1 starts at 2880 Hz, velocity 0.7
        // starts at 2100 Hz, and both fall toward 280 Hz.
        double cutoff = 280 + 2600 * velocity * std::exp(-t / 0.08);
        v = lp.Run(static_cast<float>(v), cutoff, 1.4).low;
        // tanh soft-clips the filtered and enveloped bass so that resonant peaks round off instead
        // of exceeding ±1.
        return std::tanh(1.3 * v * Adsr(t, gate, 0.002, 0.2, 0.65, 0.03));
    });
}

// Short square plucks for the arpeggios.
Mono Arp(double hz, double gate) {
    Osc a;
    Svf lp;
    return Render(gate + 0.12, [&](double t) {
        double v = a.Pulse(hz, 0.25) * Adsr(t, gate, 0.001, 0.07, 0.2, 0.03);
        return lp.Run(static_cast<float>(v), 5000, 0.7).low;
    });
}

// Three saws drifting against each other, softly filtered, for chords.
Mono Pad(double hz, double gate) {
    Osc a(0.1), b(0.4), c(0.7);
    Svf lp;
    return Render(gate + 0.6, [&](double t) {
        // The outer saws are detuned by ±0.46% around the pitch, so they beat slowly against the
        // middle one.
        double v = (a.Saw(hz * 0.9954) + b.Saw(hz) + c.Saw(hz * 1.0046)) / 3.0;
        v *= Adsr(t, gate, 0.25, 1.0, 0.8, 0.45);
        return lp.Run(static_cast<float>(v), 1700, 0.7).low;
    });
}

Mono Kick(const DrumKit& kit) {
    Osc body;
    Noise noise(1);
    Biquad clickHp = Biquad::HighPass(3000, 0.7);
    return Render(kit.kickDecay * 2.5, [&](double t) {
        // The body's pitch glides from kit.kickTop to kit.kickBottom, and a 2 ms burst of noise
        // high-passed at 3 kHz adds the beater's click at kit.kickClick level.
        double v = body.Sine(Glide(t, 0.08, kit.kickTop, kit.kickBottom)) * Hit(t, kit.kickDecay);
        return v + kit.kickClick * clickHp.Run(noise.White()) * Hit(t, 0.002);
    });
}

Mono Snare(const DrumKit& kit) {
    Osc tone;
    Noise noise(2);
    Biquad hp = Biquad::HighPass(kit.snareCut, 0.7);
    return Render(0.1 + kit.snareDecay * 3, [&](double t) {
        double wires = 0;
        // Each hit starts 11 ms after the previous one; every hit except the last dies in 6 ms,
        // and the last rings for snareDecay. With snareHits = 3, onsets fall at 0, 11 and 22 ms,
        // which gives a clap.
        for (int k = 0; k < kit.snareHits; ++k)
            wires += Hit(t - 0.011 * k, k + 1 == kit.snareHits ? kit.snareDecay : 0.006);
        return 0.5 * tone.Sine(kit.snareTone) * Hit(t, 0.06) + 0.8 * hp.Run(noise.White()) * wires;
    });
}

Mono Cymbal(uint32_t seed, double cutoff, double tau, double seconds) {
    Noise noise(seed);
    // Two high passes in series give a steeper cut below the cutoff than one would.
    Biquad hp = Biquad::HighPass(cutoff, 0.7), hp2 = Biquad::HighPass(cutoff, 0.7);
    return Render(seconds, [&](double t) { return hp2.Run(hp.Run(noise.White())) * Hit(t, tau); });
}

Mono Voice(const Song& song, Instrument instrument, const Note& n, double stepSeconds) {
    // The gate is the note's length in seconds; drum voices ignore it along with the pitch.
    const double hz = NoteHz(n.pitch), gate = n.length * stepSeconds;
    const DrumKit& kit = song.kit;
    switch (instrument) {
    case Instrument::Lead: return Lead(song.lead, hz, gate);
    case Instrument::Bell: return Bell(hz, gate);
    case Instrument::Bass: return Bass(hz, gate, n.velocity);
    case Instrument::Arp: return Arp(hz, gate);
    case Instrument::Pad: return Pad(hz, gate);
    case Instrument::Kick: return Kick(kit);
    case Instrument::Snare: return Snare(kit);
    case Instrument::Hat: return Cymbal(3, kit.hatCut, kit.hatDecay, 0.1 + kit.hatDecay * 3);
    case Instrument::OpenHat: return Cymbal(4, kit.hatCut * 0.85, 0.15, 0.4);
    case Instrument::Crash: return Cymbal(5, 4000, 0.7, 2.0);
    }
    // An empty wave for any other instrument value; mixing an empty wave adds nothing.
    return {};
}

// Adds src into the loop at position at, wrapping whatever runs past its end to its start.
void MixLooped(Mono& loop, const Mono& src, size_t at, float gain) {
    // Indices wrap modulo the loop's length, so the loop must not be empty, and a source longer
    // than the loop lands on itself more than once.
    for (size_t i = 0; i < src.size(); ++i) loop[(at + i) % loop.size()] += gain * src[i];
}

// A high pass run over the loop until it has settled, so the cut too carries across the seam.
void HighPassLooped(Mono& x, double hz) {
    // Two silent passes bring both filters' state to what it would be after the loop's end; the
    // third pass then writes the output, so no step appears at the seam.
    Biquad first = Biquad::HighPass(hz, 0.7), second = Biquad::HighPass(hz, 0.7);
    for (int run = 0; run < 2; ++run)
        for (float v : x) second.Run(first.Run(v));
    for (float& v : x) v = second.Run(first.Run(v));
}

// A ping-pong echo three sixteenths long, each repeat darker. Run over the loop until its
// own repeats have settled, so the echo too carries across the seam.
void AddEcho(Stereo& mix, const Mono& send, double stepSeconds) {
    // The delay is taken modulo the length, so a loop shorter than three steps still reads valid
    // indices.
    const size_t n = send.size(), delay = Samples(3 * stepSeconds);
    Mono left(n), right(n);
    Biquad darkL = Biquad::LowPass(3000, 0.7), darkR = Biquad::LowPass(3000, 0.7);
    // Each run reads the previous run's values for samples not yet rewritten, so six runs let the
    // tail of the repeats wrap into the start.
    for (int run = 0; run < 6; ++run)
        for (size_t i = 0; i < n; ++i) {
            // Reads three steps back and wraps to the loop's end near the start. The left side
            // gets the send plus 0.38 of the right side's last repeat, and the right side takes
            // the left side's repeat, so each echo alternates sides and passes through another 3
            // kHz low pass.
            size_t from = (i + n - delay % n) % n;
            left[i] = darkL.Run(send[from] + 0.38f * right[from]);
            right[i] = darkR.Run(left[from]);
        }
    for (size_t i = 0; i < n; ++i) {
        mix.l[i] += 0.4f * left[i];
        mix.r[i] += 0.4f * right[i];
    }
}

} // namespace

Stereo RenderSong(const Song& song) {
    // The length of one sixteenth note; at 160 bpm it is 60 / 160 / 4 = 0.09375 s.
    const double stepSeconds = 60.0 / song.bpm / 4.0;
    // Eight bars at 160 bpm make 128 steps × 0.09375 s = 12 s.
    const size_t length = Samples(song.bars * 16 * stepSeconds);
    Stereo mix{Mono(length), Mono(length)};
    Mono echoSend(length);
    for (const Part& part : song.parts) {
        // Alternates per note within each part, starting on the left, so a part's spread puts
        // successive notes on opposite sides of its pan.
        bool left = true;
        for (const Note& n : part.notes) {
            Mono voice = Voice(song, part.instrument, n, stepSeconds);
            const size_t at = Samples(n.step * stepSeconds);
            // Constant-power panning.
            const double pan =
                std::clamp(part.pan + (left ? -part.spread : part.spread), -1.0f, 1.0f);
            // Pan −1..1 maps to an angle of 0..π/2. At pan 0 both cos and sin are 0.707, and the
            // √2 factor restores unit gain on each side; at pan −1 the left side gets √2 and the
            // right side gets nothing.
            const double angle = (pan + 1.0) * std::numbers::pi / 4.0;
            const double gain = part.gain * n.velocity * std::sqrt(2.0);
            MixLooped(mix.l, voice, at, static_cast<float>(gain * std::cos(angle)));
            MixLooped(mix.r, voice, at, static_cast<float>(gain * std::sin(angle)));
            // The echo send is mono and unpanned; AddEcho spreads it across both sides.
            if (part.echo > 0) MixLooped(echoSend, voice, at, part.echo * part.gain * n.velocity);
            left = !left;
        }
    }
    // The echo is added before the high pass and the gain, so both of those also act on the echo.
    AddEcho(mix, echoSend, stepSeconds);
    HighPassLooped(mix.l, 25);
    HighPassLooped(mix.r, 25);
    // Brings the loudest window, measured over the whole piece, to kMusicLufs; for example, a mix
    // measuring −20 LUFS gets FromDb(−6) ≈ 0.5.
    double gain =
        FromDb(kMusicLufs - LoudestWindow({&mix.l, &mix.r}, song.bars * 16 * stepSeconds).lufs);
    // The smaller of the two gains wins, so a loud peak can leave the piece quieter than
    // kMusicLufs.
    gain = std::min(gain, FromDb(kMusicPeakDb) / std::max(Peak(mix.l), Peak(mix.r)));
    Scale(mix.l, static_cast<float>(gain));
    Scale(mix.r, static_cast<float>(gain));
    return mix;
}

} // namespace snd
