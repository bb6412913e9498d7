// The text link between the game and its channel programs: items, framing and sound codes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace velnor::link {

// The environment variable through which the game tells a channel program where its socket is.
inline constexpr const char* kSocketVariable = "VELNOR_LINK";
// Items ch1..ch4, one per sound channel.
inline constexpr int kItems = 4;
// Every frame is one text and a line feed. No text of the link comes near this length, so a
// longer line is garbage.
inline constexpr std::size_t kMaxText = 64;

// "ch1".."ch4" → 1..4; anything else → 0.
int ItemNumber(std::string_view name);
std::string ItemName(int item);

// A text can be framed when it is short and holds no line break.
bool IsFrameable(std::string_view text);

// A sound code is one to three decimal digits. Anything else names no wave and plays nothing.
std::optional<int> ParseSoundCode(std::string_view text);
// The wave of a code: "se" + the code with at least two digits + ".wav" (7 → "se07.wav").
std::string WaveFileName(int code);

// The effects' volume for a channel program: "VOLUME " and 0..100 per cent ("VOLUME 70").
std::string VolumeText(int percent);
// The per cent of a volume text; nothing for any other text.
std::optional<int> ParseVolume(std::string_view text);

// Splits received bytes into lines. A line longer than kMaxText is reported once as too long
// and the rest of it, up to its line feed, is skipped.
class LineReader {
  public:
    // Calls onLine(text, tooLong) for every line completed by these bytes.
    template <class OnLine> void Feed(std::string_view bytes, OnLine&& onLine) {
        for (char c : bytes) {
            if (c == '\n') {
                if (!skipping_) onLine(std::string_view(line_), false);
                line_.clear();
                skipping_ = false;
            } else if (skipping_) {
                continue;
            } else if (line_.size() == kMaxText) {
                line_.clear();
                skipping_ = true;
                onLine(std::string_view(), true);
            } else {
                line_ += c;
            }
        }
    }

  private:
    std::string line_;
    bool skipping_ = false;
};

// What a client says to the game: the name of its item and a line feed, and nothing more. A
// name longer than any item's, a name that is not an item, or any byte after the line feed
// refuses the client for good.
class Greeting {
  public:
    enum class Outcome { Waiting, Named, Refused };
    Outcome Feed(std::string_view bytes);
    // 1..4 once named, else 0.
    int Item() const { return item_; }

  private:
    std::string name_;
    int item_ = 0;
    bool refused_ = false;
};

// The channel program's reading of its item. Every text that is a sound code names a wave in
// the sound folder; a volume text sets the effects' volume; "END" ends the channel, and nothing
// after it counts. Overlong lines and other texts are ignored and never become file names.
class ChannelReader {
  public:
    // folder ends with a slash.
    explicit ChannelReader(std::string folder) : folder_(std::move(folder)) {}
    std::string WavePath(int code) const { return folder_ + WaveFileName(code); }
    // Calls onWave(path) for every wave these bytes ask for and onVolume(percent) for every
    // volume they set, in order. False once "END" has come.
    template <class OnWave, class OnVolume>
    bool Feed(std::string_view bytes, OnWave&& onWave, OnVolume&& onVolume) {
        reader_.Feed(bytes, [&](std::string_view text, bool tooLong) {
            if (ended_ || tooLong) return;
            if (text == "END")
                ended_ = true;
            else if (auto code = ParseSoundCode(text))
                onWave(WavePath(*code));
            else if (auto percent = ParseVolume(text))
                onVolume(*percent);
        });
        return !ended_;
    }

  private:
    std::string folder_;
    LineReader reader_;
    bool ended_ = false;
};

} // namespace velnor::link
