// The text link between the game and its channel programs: items, framing and sound codes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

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

} // namespace velnor::link
