// Stage scripts: starting a stage and reading its lines as the map scrolls.
#include "stage.h"

#include "core/settings_file.h"
#include "kind_ids.h"
#include "numbers.h"
#include "sound_requests.h"
#include "spawn.h"
#include "text_fields.h"

#include <string_view>
#include <vector>

namespace velnor {

namespace {

int StageNumber(const Game& g) {
    auto n = ParseNumber(g.play.StageId);
    if (!n) throw GameError("stage number \"" + g.play.StageId + "\" is not a number");
    return CLng(*n);
}

// The fields of the current script line; a bad field ends the game with a message that
// points at it.
TextFields LineFields(const Game& g, const std::vector<std::string>& fields) {
    return TextFields(ScriptPlace(g, g.play.LineIndex + 1), "column", fields);
}

void StageLine(Game& g, const TextFields& f) {
    f.NeedFields(4);
    double height = f.Number(2);
    if (!(height >= 1 && height <= 32767)) f.Fail(2, "is not a map height from 1 to 32767");
    float speed = f.Single(3);
    // Within a map's height, so that the scroll stays a row number.
    if (!(speed >= -32767 && speed <= 32767))
        f.Fail(3, "is not a scroll speed from -32767 to 32767");
    int stage = StageNumber(g);
    if (!g.assets.stageMap) throw GameError("no map picture for stage " + std::to_string(stage));
    std::shared_ptr<const PackedPicture> map = g.assets.stageMap(stage);
    int h = CLng(height);
    if (h > map->Height())
        f.Fail(2, "is taller than the stage's map picture (" + std::to_string(map->Height()) +
                      " rows)");
    // At double size a whole map height doubles every row; the picture is then kept at the
    // map's size and enlarged as it is drawn, which gives the same pixels without a stall.
    // Kept so, it is the map's first h rows with two black columns and rows beyond them.
    g.assets.wkPictureZoom = CLng(height * g.play.Scale) == h * g.play.Scale ? g.play.Scale : 1;
    const int rowsShown = (g.play.Is640 ? 480 : 240) / g.assets.wkPictureZoom + 1;
    if (g.assets.wkPictureZoom == g.play.Scale) {
        g.assets.wkPicture.Show(std::move(map), 322, h + 2, h, rowsShown);
    } else {
        int s = g.play.Scale / g.assets.wkPictureZoom;
        Surface stretched(322 * s, (h + 2) * s, kBlack);
        stretched.Fill({0, 0, 320 * s, h * s}, kWhite);
        StretchBlt(stretched, {0, 0, 320 * s, CLng(height * s)}, map->Unpack(), {0, 0, 320, h},
                   Rop::SrcAnd);
        g.assets.wkPicture.Show(std::make_shared<const PackedPicture>(stretched), stretched.Width(),
                                stretched.Height(), stretched.Height(), rowsShown);
    }
    g.play.ScrollPos = CSng(height - 240);
    g.play.ScrollSpeed = speed;
}

const std::array<std::vector<std::string>, 3>& SplitDefinitions(Game& g, int k) {
    const Entity& e = g.Slot(k);
    return g.play.definitionItems[k] = {SplitText(e.textA, ","), SplitText(e.textB, ","),
                                        SplitText(e.textC, ",")};
}

// A definition spawner's line keeps everything after its 20th comma as its text, since the
// definitions hold commas: up to three of them, separated by "|", for textA, textB and textC.
void PlaceDefinitions(Game& g, int slot, const TextFields& f) {
    Entity& e = g.Slot(slot);
    std::string text = f.Text(20);
    for (size_t col = 21; col < f.Count(); ++col) text += "," + f.Text(col);
    std::vector<std::string> definitions = SplitText(text, "|");
    if (definitions.size() > 3)
        f.Fail(20, "and what follows hold " + std::to_string(definitions.size()) +
                       " definitions separated by \"|\", at most 3");
    e.textA = definitions[0];
    e.textB = definitions.size() > 1 ? definitions[1] : "0";
    e.textC = definitions.size() > 2 ? definitions[2] : "0";
    SplitDefinitions(g, slot);
}

void EnemyLine(Game& g, const TextFields& f) {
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
    if (a.kind == kKindDrifter) f.Number(20);
    double vx = f.Number(14), vy = f.Number(15), param = f.Number(16);
    float realA = f.Single(17), realB = f.Single(18), realC = f.Single(19);
    if (a.anim < 0 || a.anim >= kAnimRows) f.Fail(4, "is not an animation row (0 to 100)");
    int slot = FindFreeSlot(g, 1, false);
    SpawnEntity(g, slot, a);
    g.ScriptLineOf(slot) = g.play.LineIndex + 1;
    Entity& e = g.Slot(slot);
    e.vx = vx;
    e.vy = vy;
    e.param = param;
    e.realA = realA;
    e.realB = realB;
    e.realC = realC;
    if (a.kind == kKindDefinitionSpawner)
        PlaceDefinitions(g, slot, f);
    else
        e.textA = f.Text(20);
}

} // namespace

std::string ScriptPlace(const Game& g, int line) {
    return "stage script " + ShownPath(g.play.scriptName) + ", line " + std::to_string(line);
}

const std::array<std::vector<std::string>, 3>& DefinitionItems(Game& g, int k) {
    auto it = g.play.definitionItems.find(k);
    return it != g.play.definitionItems.end() ? it->second : SplitDefinitions(g, k);
}

const StageScript& ScriptOf(const Game& g, int stage) {
    auto it = g.assets.scripts.find(stage);
    if (it == g.assets.scripts.end())
        throw GameError("no stage script for stage " + std::to_string(stage));
    return it->second;
}

void StartStage(Game& g) {
    int stage = StageNumber(g);
    const StageScript& script = ScriptOf(g, stage);
    if (stage == 0) SaveSettings(g); // back on the title: keep the settings and best score
    g.play.Seed = 0.3333f;
    PlayMusic(g);
    g.play.Rank = g.stored.Difficulty == "NORMAL" ? 10000 : 20000;
    g.play.Score = 0;
    for (int k = 1; k <= kLastSlot; ++k) g.Slot(k).active = false;
    // Each line is split at its commas once, here: a line that waits for the scroll is read
    // again every pass.
    g.play.StageLines.clear();
    g.play.definitionItems.clear();
    for (const std::string& line : SplitText(script.text, "\r\n"))
        g.play.StageLines.push_back(SplitText(line, ","));
    g.play.scriptName = script.name;
    g.play.LineIndex = 0;
    g.play.ReloadStage = false;
}

void ScriptStep(Game& g) {
    // After a due "enemy" line only further "enemy" lines are read in the same pass; a
    // "stage" or "player" line waits for the next pass.
    for (bool afterEnemy = false;; afterEnemy = true) {
        // A script that lacks its final CR LF simply ends after its last line.
        if (g.play.LineIndex >= static_cast<int32_t>(g.play.StageLines.size())) return;
        const std::vector<std::string>& fields =
            g.play.StageLines[static_cast<size_t>(g.play.LineIndex)];
        if (fields.size() == 1 && fields[0].empty()) return; // an empty line
        TextFields reader = LineFields(g, fields);
        const std::string& keyword = fields[0];
        if (afterEnemy && keyword != "enemy") return;
        if (keyword == "stage") {
            StageLine(g, reader);
            g.play.LineIndex += 1;
            return;
        }
        if (keyword == "player") {
            SpawnPlayer(g);
            g.play.LineIndex += 1;
            return;
        }
        if (keyword != "enemy") return; // an unknown line halts the script for this stage
        reader.NeedFields(2);
        if (reader.Single(1) < g.play.ScrollPos) return;
        EnemyLine(g, reader);
        g.play.LineIndex += 1;
    }
}

} // namespace velnor
