// Replay files: what a run started from, its input pass by pass and what it should give.
//
//   velnor-replay 1
//   program 0.1
//   # a note
//   choices ScreenMode=3 GameScreenSize=1 FrameSkip=1 NoSE=0 NoBGM=0 NoEffectPictures=0 ...
//   machine display640=0 channelProgram=1
//   settings 0000400000...        the 64 bytes of config.cfg in hex
//   stage 0
//   input X Y BUTTONS [PASSES]    one line per run of passes with the same input
//   check PASS SCREEN STATE PIXELS SOUND
//   trace FIRST CHARS             13 characters per pass from pass FIRST on, to the end
//   end PASSES
#include "replay/replay_file.h"

#include "common/errors.h"
#include "core/numbers.h"
#include "core/text_fields.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>
#include <sstream>

namespace velnor {

std::string ProgramVersion() {
    // RequireThisVersion compares a replay's program line with this string exactly.
    return VELNOR_VERSION;
}

namespace {

constexpr const char* kMagic = "velnor-replay";
// A character's index in this string is its 6-bit value, so 'A' is 0 and '/' is 63.
constexpr const char* kDigits64 =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Per pass: 4 characters for sum, 4 for slotSum, 3 for fieldSum, then 1 each for pixels and sound.
// FormatReplay puts 16 passes, 208 characters, on a trace line.
constexpr size_t kTraceChars = 13;
constexpr size_t kTracePerLine = 16;

// The launch choices by name, with the range each takes.
struct ChoiceField {
    const char* name;
    // Exactly one of number and flag is set in each entry. Parsing and formatting choose the
    // member by which pointer is non-null.
    int32_t LaunchChoices::*number;
    bool LaunchChoices::*flag;
    int32_t lo, hi;
};
// The order is binding: ParseChoices expects the words in this order, and FormatHeader writes them
// in it.
constexpr ChoiceField kChoiceFields[] = {
    {"ScreenMode", &LaunchChoices::ScreenMode, nullptr, 1, 3},
    {"GameScreenSize", &LaunchChoices::GameScreenSize, nullptr, 1, 2},
    {"FrameSkip", &LaunchChoices::FrameSkip, nullptr, 1, 2},
    {"NoSE", nullptr, &LaunchChoices::NoSE, 0, 1},
    {"NoBGM", nullptr, &LaunchChoices::NoBGM, 0, 1},
    {"NoEffectPictures", nullptr, &LaunchChoices::NoEffectPictures, 0, 1},
    {"NoRealtimeEffects", nullptr, &LaunchChoices::NoRealtimeEffects, 0, 1},
    {"SimpleMultiplier", nullptr, &LaunchChoices::SimpleMultiplier, 0, 1},
};

// The notes of a replay in all: a recording writes a line or two.
constexpr size_t kMostNoteBytes = size_t{64} << 10;

// Splits on any ASCII white space and drops empty words, so "a  b" gives two words and a blank
// line gives none.
std::vector<std::string> Words(std::string_view line) {
    constexpr std::string_view kSpace = " \t\n\v\f\r";
    std::vector<std::string> out;
    for (size_t at = line.find_first_not_of(kSpace); at != std::string_view::npos;) {
        const size_t end = std::min(line.find_first_of(kSpace, at), line.size());
        out.emplace_back(line.substr(at, end - at));
        at = line.find_first_not_of(kSpace, end);
    }
    return out;
}

// Reads a replay line by line, straight from its bytes; every complaint names the file and the
// line. Nothing the body holds may run past `last`: the passes the end line claims, or the
// most the reader takes.
class Reader {
  public:
    Reader(std::string_view text, const std::string& name) : text_(text), name_(name) {}
    // Yields the next line without its newline or one trailing \r. A last line with no newline
    // still counts, and text ending in \n gives no empty final line.
    bool Next(std::string_view& line) {
        if (at_ >= text_.size()) return false;
        const size_t end = std::min(text_.find('\n', at_), text_.size());
        line = text_.substr(at_, end - at_);
        at_ = end + 1;
        ++number_;
        if (line.ends_with('\r')) line.remove_suffix(1);
        return true;
    }
    // Bytes not read yet.
    size_t Left() const { return at_ < text_.size() ? text_.size() - at_ : 0; }
    // The last pass the body may reach, and why: what the end line claims, or the bound.
    void Bound(int64_t last, bool claimed, std::string tooLong) {
        last_ = last;
        claimed_ = claimed;
        tooLong_ = std::move(tooLong);
    }
    int64_t Last() const { return last_; }
    // Stops at a line whose `what` runs past the last pass.
    [[noreturn]] void FailPast(const std::string& what) const {
        // With no end line to blame, running past the bound means the replay is longer than the
        // reader takes, so the refusal is the too-long message rather than a line complaint.
        if (!claimed_) throw GameError(tooLong_);
        Fail(what + " runs past the " + std::to_string(last_) + " passes the end line says");
    }
    [[noreturn]] void Fail(const std::string& why) const {
        throw GameError(ShownPath(name_) + ", line " + std::to_string(number_) + ": " + why);
    }
    [[noreturn]] void FailFile(const std::string& why) const {
        throw GameError(ShownPath(name_) + ": " + why);
    }
    // The whole word must be decimal and within lo..hi. A plus sign, a trailing character or an
    // out-of-range value fails with the line number; from_chars rejects "+1".
    int64_t Whole(const std::string& text, int64_t lo, int64_t hi, const char* what) const {
        int64_t v = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        if (ec != std::errc() || end != text.data() + text.size() || v < lo || v > hi)
            Fail(std::string(what) + " must be a whole number from " + std::to_string(lo) + " to " +
                 std::to_string(hi) + ", not " + QuotedText(text));
        return v;
    }
    uint64_t Hex(const std::string& text, const char* what) const {
        uint64_t v = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, 16);
        // Exactly 16 digits are required, so "ff" fails even though it parses.
        if (text.size() != 16 || ec != std::errc() || end != text.data() + text.size())
            Fail(std::string(what) + " must be 16 hexadecimal digits, not " + QuotedText(text));
        return v;
    }

  private:
    std::string_view text_;
    size_t at_ = 0;
    const std::string& name_;
    int number_ = 0;
    // Stays INT64_MAX until Bound is called; ParseReplay calls it before reading any body line.
    int64_t last_ = INT64_MAX;
    bool claimed_ = false;
    std::string tooLong_;
};

void ParseChoices(const Reader& in, const std::vector<std::string>& w, LaunchChoices& c) {
    // Needs exactly nine words, each Name=value in kChoiceFields order. E.g. "FrameSkip=3" fails
    // its 1..2 range.
    if (w.size() != 1 + std::size(kChoiceFields))
        in.Fail("choices needs all of ScreenMode, GameScreenSize, FrameSkip, NoSE, NoBGM, "
                "NoEffectPictures, NoRealtimeEffects and SimpleMultiplier");
    for (size_t i = 0; i < std::size(kChoiceFields); ++i) {
        const ChoiceField& f = kChoiceFields[i];
        const std::string& word = w[i + 1];
        std::string prefix = std::string(f.name) + "=";
        if (!word.starts_with(prefix)) in.Fail("expected " + prefix + "…, not " + QuotedText(word));
        int64_t v = in.Whole(word.substr(prefix.size()), f.lo, f.hi, f.name);
        if (f.number)
            c.*f.number = static_cast<int32_t>(v);
        else
            c.*f.flag = v != 0;
    }
}

bool Flag(const Reader& in, const std::string& word, const std::string& name) {
    if (!word.starts_with(name + "="))
        in.Fail("expected " + name + "=0 or 1, not " + QuotedText(word));
    return in.Whole(word.substr(name.size() + 1), 0, 1, name.c_str()) != 0;
}

void ParseSettings(const Reader& in, const std::vector<std::string>& w, ReplayFile& r) {
    // 128 digits, two per byte, in order. from_chars takes either case, while FormatHeader writes
    // lower case.
    if (w.size() != 2 || w[1].size() != 2 * r.settings.size())
        in.Fail("settings needs the 64 bytes of config.cfg as 128 hexadecimal digits");
    for (size_t i = 0; i < r.settings.size(); ++i) {
        unsigned v = 0;
        const char* p = w[1].data() + 2 * i;
        auto [end, ec] = std::from_chars(p, p + 2, v, 16);
        if (ec != std::errc() || end != p + 2)
            in.Fail("settings has a digit that is not hexadecimal");
        r.settings[i] = static_cast<uint8_t>(v);
    }
}

void ParseInput(const Reader& in, const std::vector<std::string>& w, ReplayFile& r) {
    // The pass count is optional and defaults to 1. X and Y range over -1..1 and BUTTONS over
    // 0..15.
    if (w.size() != 4 && w.size() != 5) in.Fail("input needs X Y BUTTONS and a pass count");
    InputRun run;
    run.input.x = static_cast<int16_t>(in.Whole(w[1], -1, 1, "X"));
    run.input.y = static_cast<int16_t>(in.Whole(w[2], -1, 1, "Y"));
    run.input.buttons = static_cast<int32_t>(in.Whole(w[3], 0, 15, "BUTTONS"));
    run.passes = w.size() == 5 ? in.Whole(w[4], 1, INT32_MAX, "the pass count") : 1;
    // Checked before adding, so the passes read never pass the last. E.g. with end 100 and 90
    // passes already read, a run of 11 fails. AddInput grows r.passes as it goes, the end line
    // later overwrites it, and CheckComplete compares the two.
    if (run.passes > in.Last() - r.passes) in.FailPast("the input");
    r.AddInput(run.input, run.passes); // the end line says how many passes there are
}

void ParseCheck(const Reader& in, const std::vector<std::string>& w, ReplayFile& r) {
    if (w.size() != 6) in.Fail("check needs PASS SCREEN and three digests");
    ReplayCheck c;
    // Passes start at 1 and must rise strictly from one check to the next, so two checks at the
    // same pass fail.
    c.pass = in.Whole(w[1], 1, INT64_MAX, "PASS");
    c.screen = w[2];
    if (!r.checks.empty() && c.pass <= r.checks.back().pass)
        in.Fail("checks must come in pass order");
    c.digests = {in.Hex(w[3], "the state digest"), in.Hex(w[4], "the picture digest"),
                 in.Hex(w[5], "the sound digest")};
    r.checks.push_back(c);
}

// Reads chars characters, highest bits first, 6 bits each, and advances p past them; 4 characters
// give 24 bits.
uint32_t Take64(const Reader& in, const char*& p, int chars) {
    uint32_t v = 0;
    for (int i = 0; i < chars; ++i, ++p) {
        // The search covers exactly 64 bytes, so the string's closing NUL is never a match.
        const char* at = std::char_traits<char>::find(kDigits64, 64, *p);
        if (!at) in.Fail("trace has the character '" + ShownPath(std::string_view(p, 1)) + "'");
        v = v << 6 | static_cast<uint32_t>(at - kDigits64);
    }
    return v;
}

void ParseTrace(const Reader& in, const std::vector<std::string>& w, ReplayFile& r) {
    if (w.size() != 3 || w[2].size() % kTraceChars != 0)
        in.Fail("trace needs FIRST and 13 characters per pass");
    int64_t first = in.Whole(w[1], 1, INT64_MAX, "FIRST");
    const auto count = static_cast<int64_t>(w[2].size() / kTraceChars);
    // The first trace line fixes traceFrom. Each later line must start right after the entries
    // already held: with traceFrom 1 and 32 entries, the next line must say 33.
    if (r.trace.empty()) {
        r.traceFrom = first;
        // Room for the trace to the last pass at once, but never for more than the rest of
        // the file can hold: growing it step by step would take twice its size.
        const auto room = static_cast<uint64_t>(std::max<int64_t>(in.Last() - first + 1, 0));
        // E.g. with the last pass at 1000 and first at 1, room is 1000 entries, capped by this
        // line's characters plus the unread bytes, divided by 13.
        r.trace.reserve(std::min(room, (w[2].size() + in.Left()) / kTraceChars));
    } else if (first != r.traceFrom + static_cast<int64_t>(r.trace.size())) {
        in.Fail("trace lines must follow each other");
    }
    // With last 100 and first 95, six entries fit and a seventh fails.
    if (first > in.Last() || count > in.Last() - first + 1) in.FailPast("the trace");
    for (const char* p = w[2].data(); p != w[2].data() + w[2].size();) {
        PassTrace t;
        t.sum = Take64(in, p, 4);
        t.slotSum = Take64(in, p, 4);
        t.fieldSum = Take64(in, p, 3);
        t.pixels = static_cast<uint8_t>(Take64(in, p, 1));
        t.sound = static_cast<uint8_t>(Take64(in, p, 1));
        r.trace.push_back(t);
    }
}

void ParseFirstLine(const Reader& in, std::string_view line, const std::string& name) {
    std::vector<std::string> w = Words(line);
    // The magic word and format must both match. A format that parses but differs from
    // kReplayFormat gets its own message naming both.
    if (w.size() != 2 || w[0] != kMagic) in.FailFile("is not a velnor replay");
    int64_t format = in.Whole(w[1], 1, INT32_MAX, "the format");
    if (format != kReplayFormat)
        throw GameError(ShownPath(name) + ": replay format " + ShownPath(w[1]) +
                        " is not the one this velnor reads (" + std::to_string(kReplayFormat) +
                        ")");
}

// The whole file once read: every pass has an input, checks and trace fit the passes.
void CheckComplete(const Reader& in, const ReplayFile& r) {
    int64_t covered = 0;
    // The runs are summed afresh against the end line's count, so inputs adding to 99 under "end
    // 100" fail.
    for (const InputRun& run : r.inputs) covered += run.passes;
    if (covered != r.passes)
        in.FailFile("the inputs cover " + std::to_string(covered) + " passes, the end line says " +
                    std::to_string(r.passes));
    // Checks rise strictly, so only the last one needs comparing with the end.
    if (!r.checks.empty() && r.checks.back().pass > r.passes)
        in.FailFile("a check at pass " + std::to_string(r.checks.back().pass) + " is past the end");
    const int64_t traceEnd = r.traceFrom + static_cast<int64_t>(r.trace.size()) - 1;
    // A non-empty trace may start at any pass but must end at the last one: traceFrom 1 with 100
    // entries ends at 100.
    if (!r.trace.empty() && traceEnd != r.passes)
        in.FailFile("the trace ends at pass " + std::to_string(traceEnd) + ", not at the end (" +
                    std::to_string(r.passes) + ")");
}

// The passes the end line claims when the text ends with one, read before anything else: a
// replay too long is refused before its body is read, and nothing in it may run further.
std::optional<int64_t> ClaimedPasses(std::string_view text) {
    if (text.ends_with('\n')) text.remove_suffix(1);
    // With a single line, rfind gives npos, and npos + 1 wraps to 0, so the whole text is taken.
    std::string_view last = text.substr(text.rfind('\n') + 1);
    if (last.size() > 64) return std::nullopt; // an end line is short
    std::vector<std::string> w = Words(last);
    int64_t v = 0;
    if (w.size() != 2 || w[0] != "end") return std::nullopt;
    auto [end, ec] = std::from_chars(w[1].data(), w[1].data() + w[1].size(), v);
    // Anything unreadable gives nullopt rather than a failure; the full parse reports the real
    // problem later.
    if (ec != std::errc() || end != w[1].data() + w[1].size() || v < 0) return std::nullopt;
    return v;
}

// The refusal of a replay longer than the bound: with its length when it is known.
std::string TooLong(const std::string& name, std::optional<int64_t> length,
                    const PassBound& bound) {
    const std::string most =
        std::to_string(bound.most) + (bound.most == kDayOfPasses ? " (a day of play)" : "");
    return ShownPath(name) + " runs " +
           (length ? std::to_string(*length) + " passes, more than " + most
                   : "more than " + most + " passes") +
           "; " + bound.option + " N plays a longer one";
}

} // namespace

namespace {

// The five header lines, in the order ParseReplay demands; notes and blank lines may come between
// them.
constexpr const char* kHeader[] = {"program", "choices", "machine", "settings", "stage"};

void ParseHeaderLine(const Reader& in, const std::vector<std::string>& w, ReplayFile& r) {
    const std::string& key = w[0];
    // Each key checks its own word count. A known key with the wrong count, such as "program" with
    // no version, falls through to the not-complete failure.
    if (key == "program" && w.size() == 2)
        r.program = w[1];
    else if (key == "choices")
        ParseChoices(in, w, r.choices);
    else if (key == "machine" && w.size() == 3) {
        r.display640 = Flag(in, w[1], "display640");
        r.channelProgram = Flag(in, w[2], "channelProgram");
    } else if (key == "settings")
        ParseSettings(in, w, r);
    else if (key == "stage" && w.size() == 2) {
        // Checked here, so that a stage the game cannot start names this line.
        if (!IsStageId(w[1]))
            in.Fail("the stage must be a number within 32 bits, not " + QuotedText(w[1]));
        r.stage = w[1];
    } else
        in.Fail("the " + key + " line is not complete");
}

// A line after the header; true for the end line.
bool ParseBodyLine(const Reader& in, const std::vector<std::string>& w, ReplayFile& r) {
    const std::string& key = w[0];
    if (key == "input")
        ParseInput(in, w, r);
    else if (key == "check")
        ParseCheck(in, w, r);
    else if (key == "trace")
        ParseTrace(in, w, r);
    else if (key == "end" && w.size() == 2) {
        // Overwrites the count that AddInput built up; CheckComplete then compares that sum with
        // this value.
        r.passes = in.Whole(w[1], 0, INT64_MAX, "the pass count");
        return true;
    } else
        in.Fail(QuotedText(key) + " is not a replay line");
    return false;
}

} // namespace

bool IsStageId(const std::string& text) {
    auto v = ParseNumber(text);
    // Accepts only values strictly between -2147483648.5 and 2147483647.5: 2147483647 passes and
    // 2147483648 fails.
    return v && *v > -2147483648.5 && *v < 2147483647.5;
}

ReplayFile ParseReplay(std::string_view text, const std::string& name, const PassBound& bound) {
    Reader in(text, name);
    std::string_view line;
    if (!in.Next(line)) in.FailFile("is empty, not a velnor replay");
    ParseFirstLine(in, line, name);
    // Read from the tail first, so a replay claiming more than bound.most is refused before any
    // body line is parsed.
    const std::optional<int64_t> claimed = ClaimedPasses(text);
    if (claimed && *claimed > bound.most) throw GameError(TooLong(name, claimed, bound));
    // With no end line, the bound itself is the limit, and passing it brings the too-long refusal
    // without a length.
    in.Bound(claimed.value_or(bound.most), claimed.has_value(), TooLong(name, std::nullopt, bound));
    ReplayFile r;
    r.program.clear();
    size_t headerSeen = 0; // the header lines come first, in their order
    size_t noteBytes = 0;
    bool ended = false;
    while (in.Next(line)) {
        // Any line after end fails, even a blank one or a note: "end 10\n\n" is refused.
        if (ended) in.Fail("there is more after the end line");
        if (line.starts_with("#")) {
            // The + 1 counts the newline; notes totalling more than 65,536 bytes fail.
            noteBytes += line.size() + 1;
            if (noteBytes > kMostNoteBytes) in.Fail("the notes run past 64 KiB");
            r.notes.emplace_back(line);
            continue;
        }
        std::vector<std::string> w = Words(line);
        if (w.empty()) continue;
        // Header lines must come in kHeader order, each once; body lines are taken only after all
        // five.
        if (headerSeen < std::size(kHeader)) {
            if (w[0] != kHeader[headerSeen])
                in.Fail(std::string("expected the ") + kHeader[headerSeen] + " line");
            ++headerSeen;
            ParseHeaderLine(in, w, r);
        } else {
            ended = ParseBodyLine(in, w, r);
        }
    }
    if (!ended) in.FailFile("is cut short: it has no end line");
    CheckComplete(in, r);
    return r;
}

namespace {

std::string Hex16(uint64_t v) {
    char buf[20];
    // Lower case and zero-padded to 16 digits, which is exactly the form Hex accepts.
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

void Put64(std::string& out, uint32_t v, int chars) {
    // Writes the low 6·chars bits, highest first, the inverse of Take64; 4 characters keep the low
    // 24 bits of a value.
    for (int i = chars - 1; i >= 0; --i) out += kDigits64[(v >> (6 * i)) & 63];
}

void FormatHeader(std::ostringstream& out, const ReplayFile& r) {
    out << kMagic << ' ' << r.format << "\nprogram " << r.program << '\n';
    // All notes are written right after the program line. The parser accepts them anywhere, so a
    // note elsewhere in the file moves here when it is rewritten.
    for (const std::string& note : r.notes) out << note << '\n';
    out << "choices";
    for (const ChoiceField& f : kChoiceFields)
        out << ' ' << f.name << '=' << (f.number ? r.choices.*f.number : r.choices.*f.flag ? 1 : 0);
    out << "\nmachine display640=" << r.display640 << " channelProgram=" << r.channelProgram
        << "\nsettings ";
    char byte[4];
    for (uint8_t b : r.settings) {
        std::snprintf(byte, sizeof byte, "%02x", b);
        out << byte;
    }
    out << "\nstage " << r.stage << '\n';
}

} // namespace

std::string FormatReplay(const ReplayFile& r) {
    std::ostringstream out;
    FormatHeader(out, r);
    for (const InputRun& run : r.inputs) {
        out << "input " << run.input.x << ' ' << run.input.y << ' ' << run.input.buttons;
        // A one-pass run leaves out the count, which matches the parser's default of 1.
        if (run.passes != 1) out << ' ' << run.passes;
        out << '\n';
    }
    for (const ReplayCheck& c : r.checks)
        out << "check " << c.pass << ' ' << c.screen << ' ' << Hex16(c.digests.state) << ' '
            << Hex16(c.digests.pixels) << ' ' << Hex16(c.digests.sound) << '\n';
    for (size_t first = 0; first < r.trace.size(); first += kTracePerLine) {
        std::string chars;
        for (size_t i = first; i < std::min(r.trace.size(), first + kTracePerLine); ++i) {
            const PassTrace& t = r.trace[i];
            Put64(chars, t.sum, 4);
            Put64(chars, t.slotSum, 4);
            Put64(chars, t.fieldSum, 3);
            Put64(chars, t.pixels, 1);
            Put64(chars, t.sound, 1);
        }
        // Each line's FIRST is traceFrom plus its offset, the continuity that ParseTrace requires.
        out << "trace " << r.traceFrom + static_cast<int64_t>(first) << ' ' << chars << '\n';
    }
    // The end line is written last, where ClaimedPasses looks for it.
    out << "end " << r.passes << '\n';
    return out.str();
}

void ReplayFile::AddInput(const InputRecord& in, int64_t count) {
    passes += count;
    // A repeated input extends the last run, so the same input added one pass at a time three
    // times gives a single run of 3.
    if (!inputs.empty() && inputs.back().input == in)
        inputs.back().passes += count;
    else
        inputs.push_back({in, count});
}

InputRecord ReplayFile::InputCursor::Next() {
    // Skips used-up runs, including any with zero passes. Once every run is used, it returns a
    // default InputRecord.
    while (run_ < runs_.size() && used_ >= runs_[run_].passes) {
        ++run_;
        used_ = 0;
    }
    if (run_ >= runs_.size()) return {};
    ++used_;
    return runs_[run_].input;
}

void RequireThisVersion(const ReplayFile& r, const std::string& name) {
    // The strings must match exactly; any difference refuses the replay.
    if (r.program != ProgramVersion())
        throw GameError(ShownPath(name) + " was recorded by velnor " + ShownPath(r.program) +
                        " and this is velnor " + ProgramVersion() +
                        ", which would not play it the same way");
}

} // namespace velnor
