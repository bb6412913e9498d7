// The game's three pieces of music, written out bar by bar.
#include "songs.h"

#include <map>
#include <sstream>
#include <stdexcept>

namespace snd {

namespace {

// Splits on whitespace and drops "|" bar markers, which therefore have to stand apart from the
// notes as tokens of their own.
std::vector<std::string> Tokens(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string t; in >> t;)
        if (t != "|") out.push_back(t);
    return out;
}

// "C", "F#", "Bb" → 0..11.
int PitchClass(const std::string& name, size_t& used) {
    static const std::map<char, int> naturals = {{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5},
                                                 {'G', 7}, {'A', 9}, {'B', 11}};
    // Only the first character selects the natural note; an empty or unknown name throws.
    auto found = name.empty() ? naturals.end() : naturals.find(name[0]);
    if (found == naturals.end()) throw std::invalid_argument("not a note: \"" + name + "\"");
    used = 1;
    int pc = found->second;
    if (name.size() > 1 && (name[1] == '#' || name[1] == 'b')) {
        pc += name[1] == '#' ? 1 : -1;
        used = 2;
    }
    // Adding 12 before the modulo keeps a flat on C in range: "Cb" gives −1 → 11. Likewise "Bb"
    // gives 11 − 1 = 10.
    return (pc + 12) % 12;
}

// "E5" → 76.
int NoteNumber(const std::string& name) {
    size_t used = 0;
    int pc = PitchClass(name, used);
    // Exactly one octave digit from 0 to 8 must follow the pitch class; anything extra, or
    // nothing, throws.
    if (used + 1 != name.size() || name[used] < '0' || name[used] > '8')
        throw std::invalid_argument("not a note: \"" + name + "\"");
    // Octave 4 starts at 60; for example, "E5" gives 12 × 6 + 4 = 76.
    return 12 * (name[used] - '0' + 1) + pc;
}

// A chord symbol ("Em", "Bb", "A") as its root (octave 2) and its three tones.
struct Chord {
    int root;
    int third, fifth;
};

Chord ParseChord(const std::string& symbol) {
    size_t used = 0;
    int pc = PitchClass(symbol, used);
    std::string quality = symbol.substr(used);
    if (quality != "" && quality != "m") throw std::invalid_argument("not a chord: " + symbol);
    // The root sits in octave 2 (C = 36), the third is 3 semitones for "m" and 4 otherwise, and
    // the fifth is always 7. For example, "Em" gives root 40 with tones 40, 43 and 47.
    return {36 + pc, quality == "m" ? 3 : 4, 7};
}

} // namespace

// Each token takes one step, and steps returns how many there were. A "." extends the last note
// only when that note ends exactly at the current step, so a "." after a rest "-" stays silent.
// For example, "E5 . . B4" gives E5 at firstStep for 3 steps, then B4.
std::vector<Note> ParseMelody(const std::string& text, int firstStep, int& steps) {
    std::vector<Note> notes;
    steps = 0;
    for (const std::string& t : Tokens(text)) {
        if (t == ".") {
            if (!notes.empty() && notes.back().step + notes.back().length == firstStep + steps)
                ++notes.back().length;
        } else if (t != "-") {
            notes.push_back({firstStep + steps, 1, static_cast<double>(NoteNumber(t)), 0.8f});
        }
        ++steps;
    }
    return notes;
}

namespace {

// How one section of a piece is played.
struct Section {
    // The number of chords sets the section's length in bars.
    std::vector<std::string> chords; // one per bar
    std::string melody;              // sixteen tokens a bar, or empty
    const char* bass;                // bass rhythm, or nullptr
    const char* arp;                 // arpeggio figure, or nullptr
    const char* drums;               // drum pattern, or nullptr
    // The fields are often filled by position, so this order decides which flag a bare true or
    // false sets: pad first, then bell.
    bool pad = false;
    bool bell = false; // a bell an octave up doubles the melody
    bool lead = true;  // the lead plays the melody (else the bell alone, if it is on)
    bool fill = true;  // the last bar's drums roll into the next section
    bool crash = true; // a crash on the section's first beat
};

// Bass rhythms: "1" the root, "5" its fifth, "8" the root an octave up; "." holds, "-" rests.
const std::map<std::string, std::string> kBass = {
    {"drive", "1 . 8 . 1 . 8 . 1 . 8 . 1 . 8 ."},
    {"gallop", "1 . 1 8 1 . 1 8 1 . 1 8 5 . 8 ."},
    {"long", "1 . . . . . . . 5 . . . 8 . . ."},
    {"pulse", "1 1 8 1 1 8 1 1 5 1 1 5 8 1 5 8"},
};

// Arpeggio figures: indices into the chord's tones spread over two octaves from octave 4.
const std::map<std::string, std::string> kArp = {
    {"up", "0 1 2 3 4 5 4 3 2 1 0 1 2 3 4 5"},
    {"roll", "0 2 4 2 1 3 5 3 0 2 4 2 1 3 5 3"},
    {"wide", "0 4 2 5 0 4 2 5 1 5 3 4 1 5 3 4"},
};

// Drum patterns, three lines: kick, snare, cymbals. "x" hit, "X" accent, "g" ghost, "o" open
// hat, "-" nothing.
struct Drums {
    const char* kick;
    const char* snare;
    const char* hats;
};
// Each pattern covers one bar of sixteen steps. "fill" takes the place of a section's last bar
// when Section::fill is on.
const std::map<std::string, Drums> kDrums = {
    {"full",
     {"x - - - - - x - x - - - - - - -", "- - - - X - - g - - - - X - - -",
      "x - x - x - x - x - x - x - o -"}},
    {"drive",
     {"x - - - x - - x x - - - x - - -", "- - - - X - - - - - - - X - - g",
      "x - x x x - x - x - x x x - o -"}},
    {"half",
     {"x - - - - - - - x - - - - - - -", "- - - - - - - - X - - - - - - -",
      "x - x - x - x - x - x - x - x -"}},
    {"hats",
     {"- - - - - - - - - - - - - - - -", "- - - - - - - - - - - - - - - -",
      "x - x - x - x - x - x - x - o -"}},
    {"build",
     {"x - - - x - - - x - - - x - - -", "- - - - - - - - x - - - x - x -",
      "x x x - x x x - x x x - x x o -"}},
    {"fill",
     {"x - - - - - x - x - - - - - - -", "- - - - X - - g x - x x X x X X",
      "x - x - x - x - - - - - - - - -"}},
};

float DrumVelocity(char c) {
    // An accent 'X' gets 1.0 and a ghost 'g' gets 0.35; every other hit, including 'x' and 'o',
    // gets 0.75.
    return c == 'X' ? 1.0f : c == 'g' ? 0.35f : 0.75f;
}

// Appends sections to one song in sequence: bar_ counts the bars written so far, so each Add
// places its notes right after the previous section's.
class Composer {
  public:
    explicit Composer(Song& song) : song_(song) {
        // Parts are pushed in the order of the Instrument enumeration, because Part() finds a part
        // by casting the instrument to an index; this also assumes song.parts starts empty.
        const Instrument all[] = {Instrument::Lead,  Instrument::Bell, Instrument::Bass,
                                  Instrument::Arp,   Instrument::Pad,  Instrument::Kick,
                                  Instrument::Snare, Instrument::Hat,  Instrument::OpenHat,
                                  Instrument::Crash};
        const float gains[] = {0.32f, 0.12f, 0.34f, 0.13f, 0.10f,
                               0.55f, 0.30f, 0.09f, 0.08f, 0.10f};
        // Lead, bass, kick and snare in the middle; the arpeggio steps from side to side,
        // the bell and the hats stand apart, the chord's tones spread wide.
        const float pans[] = {0.0f, 0.6f, 0.0f, -0.1f, 0.0f, 0.0f, 0.05f, 0.45f, 0.6f, -0.5f};
        const float spreads[] = {0, 0.3f, 0, 0.9f, 0.9f, 0, 0, 0.45f, 0, 0};
        const float echoes[] = {0.45f, 0.6f, 0, 0.4f, 0.1f, 0, 0.05f, 0, 0, 0};
        for (size_t i = 0; i < std::size(all); ++i)
            song_.parts.push_back({all[i], gains[i], pans[i], spreads[i], echoes[i], {}});
    }

    void Add(const Section& s) {
        // The section's first step, sixteen steps per bar already written.
        const int first = bar_ * 16;
        const int bars = static_cast<int>(s.chords.size());
        if (!s.melody.empty()) AddMelody(s, first, bars);
        for (int b = 0; b < bars; ++b) {
            Chord c = ParseChord(s.chords[static_cast<size_t>(b)]);
            int at = first + b * 16;
            if (s.bass) AddBass(c, kBass.at(s.bass), at);
            if (s.arp) AddArp(c, kArp.at(s.arp), at);
            if (s.pad)
                for (int tone : {c.root + 24, c.root + 24 + c.third, c.root + 24 + c.fifth})
                    Part(Instrument::Pad).push_back({at, 16, static_cast<double>(tone), 0.8f});
            // Only the section's last bar takes the fill pattern, and only when fill is on.
            bool fill = s.fill && b == bars - 1;
            if (s.drums) AddDrums(kDrums.at(fill ? "fill" : s.drums), at);
        }
        // A crash on the section's first step, added only when the section has drums.
        if (s.crash && s.drums) Part(Instrument::Crash).push_back({first, 1, 0, 0.8f});
        bar_ += bars;
        // Kept equal to the total so far, so the song's length follows the last Add.
        song_.bars = bar_;
    }

  private:
    std::vector<Note>& Part(Instrument i) { return song_.parts[static_cast<size_t>(i)].notes; }

    void AddMelody(const Section& s, int first, int bars) {
        int steps = 0;
        for (const Note& n : ParseMelody(s.melody, first, steps)) {
            if (s.lead) Part(Instrument::Lead).push_back(n);
            if (s.bell) Part(Instrument::Bell).push_back({n.step, n.length, n.pitch + 12, 0.8f});
        }
        // Checked after the notes are added, so a melody of the wrong length throws with its notes
        // already in the parts.
        if (steps != bars * 16)
            throw std::invalid_argument("a melody of " + std::to_string(steps) + " steps for " +
                                        std::to_string(bars) + " bars");
    }

    void AddBass(const Chord& c, const std::string& rhythm, int at) {
        int steps = 0;
        for (const std::string& t : Tokens(rhythm)) {
            int step = at + steps++;
            if (t == ".") {
                // Lengthens the last bass note whatever step it ended on, so a "." at the start of
                // a bar holds the previous bar's note across the bar line, as in the "long"
                // rhythm.
                if (!Part(Instrument::Bass).empty()) ++Part(Instrument::Bass).back().length;
            } else if (t != "-") {
                // "5" adds the fifth, "8" adds an octave, and any other token plays the root, two
                // octaves below the arpeggio.
                int pitch = c.root + (t == "5" ? c.fifth : t == "8" ? 12 : 0);
                // steps has already been advanced, so steps − 1 is this token's position;
                // positions 0, 4, 8 and 12 get the full accent.
                float velocity = (steps - 1) % 4 == 0 ? 1.0f : 0.7f;
                Part(Instrument::Bass).push_back({step, 1, static_cast<double>(pitch), velocity});
            }
        }
    }

    void AddArp(const Chord& c, const std::string& figure, int at) {
        const int tones[3] = {0, c.third, c.fifth};
        int step = at;
        for (const std::string& t : Tokens(figure)) {
            int k = std::stoi(t);
            // k % 3 picks root, third or fifth, and k / 3 raises by octaves from octave 4. For
            // example, k = 4 on Em (root 40) gives 40 + 24 + 3 + 12 = 79.
            int pitch = c.root + 24 + tones[k % 3] + 12 * (k / 3);
            float velocity = (step - at) % 4 == 0 ? 0.9f : 0.65f;
            Part(Instrument::Arp).push_back({step++, 1, static_cast<double>(pitch), velocity});
        }
    }

    void AddDrums(const Drums& d, int at) {
        // Each token takes one step, and only its first character counts; 'o' goes to the open
        // instrument. Kick and snare pass the same instrument twice, so an 'o' there plays a
        // normal hit.
        auto line = [&](const char* text, Instrument hit, Instrument open) {
            int step = at;
            for (const std::string& t : Tokens(text)) {
                char c = t[0];
                if (c != '-') Part(c == 'o' ? open : hit).push_back({step, 1, 0, DrumVelocity(c)});
                ++step;
            }
        };
        line(d.kick, Instrument::Kick, Instrument::Kick);
        line(d.snare, Instrument::Snare, Instrument::Snare);
        line(d.hats, Instrument::Hat, Instrument::OpenHat);
    }

    Song& song_;
    int bar_ = 0;
};

// Stage 1: fast and driving, E minor. A biting saw lead over tight, punchy drums; after the
// themes a new turn, a breakdown of bells and chords, a build, and a last climb.
Song StageOne() {
    // In field order: kick from 190 to 50 Hz decaying over 0.12 s with click 0.4; snare tone 210
    // Hz, wires 0.09 s, cut at 1600 Hz, one hit; hats cut at 9000 Hz, decaying over 0.02 s.
    const DrumKit kit{190, 50, 0.12, 0.4, 210, 0.09, 1600, 1, 9000, 0.02};
    // bars starts at zero, and each Composer::Add brings it up to date.
    Song song{"velnor stage 1", 160, 0, LeadSound::Saws, kit, {}};
    Composer c(song);
    const std::vector<std::string> loop = {"Em", "C", "D", "B", "Em", "C", "D", "B"};
    const std::string themeA = "E5 . . B4 | . . E5 . | G5 . . F#5 | . E5 D5 . "
                               "E5 . . . | . . . . | C5 . D5 . | E5 . G5 . "
                               "F#5 . . D5 | . . A4 . | D5 . . E5 | . F#5 A5 . "
                               "B5 . . . | A5 . G5 . | F#5 . . . | D#5 . . . "
                               "E5 . . B4 | . . E5 . | G5 . . F#5 | . E5 D5 . "
                               "E5 . . . | . . G5 . | A5 . G5 . | E5 . C5 . "
                               "D5 . . . | F#5 . A5 . | D6 . . C6 | . B5 A5 . "
                               "B5 . . . | . . . . | F#5 . D#5 . | B4 . . . ";
    // Positional fields: no melody, and the trailing true turns on the pad; fill and crash keep
    // their defaults.
    c.Add({{"Em", "C", "D", "B"}, "", "drive", "up", "half", true});
    c.Add({loop, themeA, "drive", "up", "drive"});
    c.Add({{"Am", "D", "G", "Em", "C", "D", "B", "B"},
           "A5 . . . | G5 . E5 . | C5 . . . | E5 . A5 . "
           "B5 . . A5 | . . F#5 . | D5 . . . | F#5 . A5 . "
           "G5 . . . | B5 . D6 . | B5 . . . | G5 . D5 . "
           "E5 . . . | . . . . | G5 . F#5 . | E5 . D5 . "
           "C5 . E5 . | G5 . C6 . | B5 . . . | G5 . E5 . "
           "F#5 . A5 . | D6 . . . | C6 . . B5 | . A5 F#5 . "
           "B5 . . . | . . . . | A5 . . . | G5 . . . "
           "F#5 . . . | . . . . | D#5 . . . | B4 . . . ",
           "gallop",
           "roll",
           "full",
           true});
    // Pad off, bell on: the bell doubles the theme an octave above the lead.
    c.Add({loop, themeA, "drive", "wide", "drive", false, true});
    c.Add({{"Am", "Em", "C", "G", "Am", "Em", "F", "B"},
           "A5 . . C6 | . . B5 . | A5 . E5 . | . . A5 . "
           "G5 . . B5 | . . G5 . | E5 . . . | B4 . E5 . "
           "G5 . . E5 | . . G5 . | C6 . . B5 | . . G5 . "
           "B5 . . . | A5 . G5 . | D5 . . . | . . . . "
           "A5 . . C6 | . . B5 . | A5 . E6 . | . . D6 . "
           "B5 . . G5 | . . E5 . | G5 . B5 . | E6 . . . "
           "F5 . . A5 | . . C6 . | A5 . F5 . | C5 . . . "
           "B4 . D#5 . | F#5 . B5 . | A5 . . . | F#5 . D#5 . ",
           "gallop",
           "roll",
           "drive",
           false,
           true});
    // Lead off and bell on, so the bell plays the melody alone. With no drums, neither the fill
    // nor the crash is added.
    c.Add({.chords = {"Em", "C", "G", "D", "Em", "C", "Am", "B"},
           .melody = "E5 . . . | . . . . | B5 . . . | . . . . "
                     "G5 . . . | . . . . | E5 . . . | . . . . "
                     "D5 . . . | . . G5 . | . . B5 . | . . . . "
                     "A5 . . . | . . . . | F#5 . . . | . . . . "
                     "E5 . . . | . . . . | B5 . . . | . . . . "
                     "C6 . . . | . . . . | G5 . . . | . . E5 . "
                     "A5 . . . | . . C6 . | . . E6 . | . . . . "
                     "D#6 . . . | . . . . | B5 . . . | F#5 . . . ",
           .bass = "long",
           .arp = "roll",
           .drums = nullptr,
           .pad = true,
           .bell = true,
           .lead = false});
    // No melody and no pad; fill stays on, so the last bar plays the fill pattern instead of the
    // build.
    c.Add({{"C", "D", "B", "B"}, "", "pulse", "up", "build", false});
    c.Add({loop, themeA, "drive", "up", "full", false, true});
    c.Add({{"C", "D", "Em", "Em", "C", "D", "B", "B"},
           "E5 . G5 . | C6 . . . | B5 . C6 . | E6 . . . "
           "D6 . . . | A5 . F#5 . | A5 . D6 . | F#6 . . . "
           "E6 . . . | . . . . | D6 . B5 . | G5 . B5 . "
           "E6 . . . | D6 . . . | B5 . . . | G5 . . . "
           "C6 . . . | E6 . . . | G6 . . . | E6 . C6 . "
           "D6 . . . | F#6 . . . | A6 . . . | F#6 . D6 . "
           "D#6 . . . | . . . . | F#6 . . . | D#6 . B5 . "
           "B5 . . . | . . . . | A5 . F#5 . | D#5 . . . ",
           "gallop",
           "wide",
           "full",
           true});
    // The melody holds B5 through its third bar and rests for half of the last bar before climbing
    // back toward the loop's start.
    c.Add({{"C", "D", "B", "B"},
           "G5 . . . | E5 . . . | C6 . . . | B5 . G5 . "
           "A5 . . . | F#5 . . . | D6 . . . | C6 . A5 . "
           "B5 . . . | . . . . | . . . . | . . . . "
           "- - - - | - - - - | F#5 . A5 . | B5 . D#6 . ",
           "gallop",
           "up",
           "full",
           true});
    return song;
}

// Title: broad and heroic, A minor, with a brassy lead over a big, roomy kit.
Song Title() {
    // A slower decay and a longer, lower kick, with longer wires than stage 1.
    const DrumKit kit{150, 45, 0.2, 0.25, 175, 0.18, 900, 1, 7000, 0.03};
    Song song{"velnor title", 140, 0, LeadSound::Brass, kit, {}};
    Composer c(song);
    // An intro with the pad and the hats pattern only; the crash is not added, because it also
    // needs drums, which "hats" provides, so it is added after all.
    c.Add({{"Am", "F", "G", "E"}, "", "long", "roll", "hats", true});
    c.Add({{"Am", "F", "G", "Em", "Am", "F", "G", "E"},
           "A4 . . . | . . E5 . | . . A5 . | . . G5 . "
           "F5 . . . | . . E5 . | C5 . . . | . . . . "
           "D5 . . . | . . G5 . | . . B5 . | . . A5 . "
           "G5 . . . | . . . . | E5 . . . | . . . . "
           "A4 . . . | . . E5 . | . . A5 . | . . C6 . "
           "C6 . . . | . . A5 . | F5 . . . | A5 . C6 . "
           "D6 . . . | . . C6 . | B5 . . . | G5 . . . "
           "G#5 . . . | . . . . | B5 . . . | E5 . . . ",
           "drive",
           "roll",
           "full",
           true});
    c.Add({{"F", "G", "Em", "Am", "Dm", "G", "E", "E"},
           "C6 . . . | A5 . . . | F5 . . . | A5 . . . "
           "B5 . . . | G5 . . . | D5 . . . | G5 . . . "
           "E5 . . . | G5 . B5 . | E6 . . . | D6 . B5 . "
           "C6 . . . | . . . . | A5 . . . | . . . . "
           "F5 . . . | A5 . D6 . | . . C6 . | . . A5 . "
           "B5 . . . | D6 . G6 . | . . F6 . | . . D6 . "
           "E6 . . . | . . . . | D6 . . . | B5 . . . "
           "G#5 . . . | . . . . | - - - - | - - - - ",
           "gallop",
           "wide",
           "full",
           true,
           true});
    c.Add({{"F", "G", "E", "E"},
           "A5 . . . | . . . . | C6 . . . | . . . . "
           "B5 . . . | . . . . | D6 . . . | . . . . "
           "E6 . . . | . . . . | . . . . | . . . . "
           "- - - - | - - - - | B5 . G#5 . | E5 . B4 . ",
           "drive",
           "up",
           "half",
           true});
    return song;
}

// Selection screen: a tense, running figure in D minor, a glassy lead over a soft kick and
// claps; the theme, a turn away from it, the theme again.
Song Selection() {
    // snareHits 3 turns the snare into a clap, and kickClick 0 removes the beater's click.
    const DrumKit kit{120, 42, 0.24, 0.0, 160, 0.12, 1100, 3, 6000, 0.04};
    Song song{"velnor selection", 128, 0, LeadSound::Glass, kit, {}};
    Composer c(song);
    const std::vector<std::string> loop = {"Dm", "Bb", "Gm", "A", "Dm", "Bb", "C", "A"};
    const std::string theme = "D5 . . . | . . . . | A5 . . . | . . F5 . "
                              "D5 . . . | . . . . | F5 . E5 . | D5 . . . "
                              "G5 . . . | . . . . | Bb5 . A5 . | G5 . F5 . "
                              "E5 . . . | . . . . | C#5 . . . | A4 . . . "
                              "D5 . . . | . . . . | F5 . A5 . | D6 . . . "
                              "C6 . . . | Bb5 . A5 . | F5 . . . | D5 . . . "
                              "E5 . . . | G5 . C6 . | Bb5 . . . | A5 . G5 . "
                              "A5 . . . | . . . . | C#5 . . . | E5 . . . ";
    // The pad is off, so the intro is bass, arpeggio and hats only.
    c.Add({{"Dm", "Bb", "Gm", "A"}, "", "pulse", "wide", "hats", false});
    c.Add({loop, theme, "pulse", "wide", "half", true});
    c.Add({{"Gm", "Dm", "Bb", "F", "Gm", "Dm", "E", "A"},
           "G5 . . . | Bb5 . . . | D6 . . . | C6 . Bb5 . "
           "A5 . . . | . . . . | F5 . . . | D5 . . . "
           "F5 . . . | Bb5 . . . | D6 . . . | F6 . . . "
           "E6 . . . | C6 . . . | A5 . . . | . . . . "
           "G5 . Bb5 . | D6 . G6 . | F6 . . . | D6 . Bb5 . "
           "A5 . . . | F5 . A5 . | D6 . . . | . . . . "
           "G#5 . . . | B5 . . . | D6 . . . | E6 . . . "
           "C#6 . . . | . . . . | A5 . . . | E5 . . . ",
           "drive",
           "up",
           "drive",
           true});
    // The pad and the bell are both on for the theme's return.
    c.Add({loop, theme, "pulse", "roll", "full", true, true});
    return song;
}

} // namespace

std::vector<Piece> Pieces() {
    // Each piece is paired with the file name it is written under; the songs are built here but
    // rendered elsewhere.
    return {{"bgm00.ogg", Title()}, {"bgm01.ogg", StageOne()}, {"bgm99.ogg", Selection()}};
}

} // namespace snd
