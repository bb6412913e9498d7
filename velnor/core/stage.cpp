// Stage scripts: starting a stage and reading its lines as the map scrolls.
#include "stage.h"

#include "launcher/settings_file.h"
#include "numbers.h"
#include "sound_requests.h"
#include "spawn.h"

#include <cmath>
#include <limits>
#include <string_view>
#include <vector>

namespace velnor {

namespace {

std::vector<std::string> Split(std::string_view text, std::string_view sep) {
    std::vector<std::string> out;
    size_t from = 0;
    for (;;) {
        size_t at = text.find(sep, from);
        if (at == std::string_view::npos) {
            out.emplace_back(text.substr(from));
            return out;
        }
        out.emplace_back(text.substr(from, at - from));
        from = at + sep.size();
    }
}

int StageNumber(const Game& g) {
    auto n = ParseNumber(g.StageId);
    if (!n) throw GameError("stage number \"" + g.StageId + "\" is not a number");
    return CLng(*n);
}

// One field of a script line, converted with the script's rules; a bad field ends the game
// with a message that points at it.
class LineReader {
  public:
    LineReader(const Game& g, const std::vector<std::string>& fields)
        : script_(ScriptOf(g, StageNumber(g)).name), line_(g.LineIndex + 1), fields_(fields) {}

    void NeedFields(size_t count) const {
        if (fields_.size() < count)
            Fail(fields_.size(), "missing, the line has " + std::to_string(fields_.size()) +
                                     " of its " + std::to_string(count) + " fields");
    }
    double Number(size_t col) const {
        auto v = ParseNumber(fields_[col]);
        if (!v) Fail(col, "is not a number");
        return *v;
    }
    float Single(size_t col) const {
        double v = Number(col);
        if (std::fabs(v) > std::numeric_limits<float>::max())
            Fail(col, "is outside the single-precision range");
        return CSng(v);
    }
    int16_t Integer(size_t col) const {
        double v = std::nearbyint(Number(col)); // halves to even
        if (v < -32768 || v > 32767) Fail(col, "is outside -32768..32767");
        return static_cast<int16_t>(v);
    }
    bool Boolean(size_t col) const {
        auto v = ParseBoolean(fields_[col]);
        if (!v) Fail(col, "is neither true, false nor a number");
        return *v;
    }
    const std::string& Text(size_t col) const { return fields_[col]; }

    [[noreturn]] void Fail(size_t col, const std::string& what) const {
        std::string field = col < fields_.size() ? " \"" + fields_[col] + "\"" : "";
        throw GameError("stage script " + script_ + ", line " + std::to_string(line_) +
                        ", column " + std::to_string(col) + ":" + field + " " + what);
    }

  private:
    std::string script_;
    int line_;
    const std::vector<std::string>& fields_;
};

void StageLine(Game& g, const LineReader& f) {
    f.NeedFields(4);
    double height = f.Number(2);
    if (!(height >= 1 && height <= 32767)) f.Fail(2, "is not a map height from 1 to 32767");
    float speed = f.Single(3);
    int stage = StageNumber(g);
    auto map = g.maps.find(stage);
    if (map == g.maps.end()) throw GameError("no map picture for stage " + std::to_string(stage));
    int s = g.Scale;
    int h = CLng(height);
    g.wkPicture.Resize(322 * s, (h + 2) * s, kBlack);
    g.wkPicture.Fill({0, 0, 320 * s, h * s}, kWhite);
    StretchBlt(g.wkPicture, {0, 0, 320 * s, CLng(height * s)}, map->second, {0, 0, 320, h},
               Rop::SrcAnd);
    g.ScrollPos = CSng(height - 240);
    g.ScrollSpeed = speed;
}

void EnemyLine(Game& g, const LineReader& f) {
    f.NeedFields(21);
    SpawnArgs a{.active = true,
                .hp = f.Integer(2),
                .points = f.Integer(3),
                .anim = f.Integer(4),
                .animLoop = f.Boolean(5),
                .frame = f.Integer(6),
                .tick = f.Integer(7),
                .hurtsPlayer = f.Boolean(8),
                .hittable = f.Boolean(9),
                .kind = f.Integer(10),
                .variant = f.Integer(11),
                .x = static_cast<double>(f.Integer(12)),
                .y = static_cast<double>(f.Integer(13))};
    // A drifter hands its text to its gun as the shot's sprite row, so it must be a number.
    if (a.kind == 2) f.Number(20);
    double vx = f.Number(14), vy = f.Number(15), param = f.Number(16);
    float realA = f.Single(17), realB = f.Single(18), realC = f.Single(19);
    int slot = FindFreeSlot(g, 1, false);
    SpawnEntity(g, slot, a);
    Entity& e = g.Slot(slot);
    e.vx = vx;
    e.vy = vy;
    e.param = param;
    e.realA = realA;
    e.realB = realB;
    e.realC = realC;
    e.textA = f.Text(20);
}

} // namespace

const StageScript& ScriptOf(const Game& g, int stage) {
    auto it = g.scripts.find(stage);
    if (it == g.scripts.end())
        throw GameError("no stage script for stage " + std::to_string(stage));
    return it->second;
}

void StartStage(Game& g) {
    int stage = StageNumber(g);
    const StageScript& script = ScriptOf(g, stage);
    if (stage == 0) SaveSettings(g); // back on the title: keep the settings and best score
    g.Seed = 0.3333f;
    PlayMusic(g);
    g.Rank = g.Difficulty == "NORMAL" ? 10000 : 20000;
    g.Score = 0;
    for (int k = 1; k <= kLastSlot; ++k) g.Slot(k).active = false;
    g.StageLines = Split(script.text, "\r\n");
    g.LineIndex = 0;
    g.ReloadStage = false;
}

void ScriptStep(Game& g) {
    // After a due "enemy" line only further "enemy" lines are read in the same pass; a
    // "stage" or "player" line waits for the next pass.
    for (bool afterEnemy = false;; afterEnemy = true) {
        // A script that lacks its final CR LF simply ends after its last line.
        if (g.LineIndex >= static_cast<int32_t>(g.StageLines.size())) return;
        const std::string& line = g.StageLines[static_cast<size_t>(g.LineIndex)];
        if (line.empty()) return;
        std::vector<std::string> fields = Split(line, ",");
        LineReader reader(g, fields);
        const std::string& keyword = fields[0];
        if (afterEnemy && keyword != "enemy") return;
        if (keyword == "stage") {
            StageLine(g, reader);
            g.LineIndex += 1;
            return;
        }
        if (keyword == "player") {
            SpawnPlayer(g);
            g.LineIndex += 1;
            return;
        }
        if (keyword != "enemy") return; // an unknown line halts the script for this stage
        reader.NeedFields(2);
        if (reader.Single(1) < g.ScrollPos) return;
        EnemyLine(g, reader);
        g.LineIndex += 1;
    }
}

} // namespace velnor
