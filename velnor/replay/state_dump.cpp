// The game state as JSON and as a digest, for replays and regression tests.
#include "replay/state_dump.h"

#include "game/kinds.h"
#include "replay/running_check.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>

namespace velnor {

namespace {

// Texts go through the JSON library, which escapes them; bytes that are not UTF-8 come out
// as U+FFFD, so the dump stays valid JSON whatever a script put in a text.
std::string JsonText(const std::string& s) {
    return nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string JsonValue(bool v) {
    return v ? "true" : "false";
}
std::string JsonValue(int32_t v) {
    return std::to_string(v);
}
std::string JsonValue(const std::string& v) {
    return JsonText(v);
}
// Numbers keep every digit they need to read back as the same value (the library would
// write the shortest such form, and every stored dump would change). JSON has no NaN or
// infinity: they are the texts "NaN", "Infinity" and "-Infinity".
std::string JsonNumber(double v, const char* format) {
    if (std::isnan(v)) return JsonText("NaN");
    if (std::isinf(v)) return JsonText(v > 0 ? "Infinity" : "-Infinity");
    char buf[40];
    std::snprintf(buf, sizeof buf, format, v);
    return buf;
}
std::string JsonValue(double v) {
    return JsonNumber(v, "%.17g"); // reads back as the same double
}
std::string JsonValue(float v) {
    return JsonNumber(static_cast<double>(v), "%.9g"); // reads back as the same float
}

} // namespace

uint64_t StateDigest(const Game& g) {
    return SketchState(g).Digest();
}

std::string DigestText(uint64_t digest) {
    char buf[20];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(digest));
    return buf;
}

std::string DumpJson(const Game& g) {
    std::string out = "{\"pass\": " + std::to_string(g.play.passNumber) + ", \"globals\": {";
    bool first = true;
    auto global = [&](const char* name, const auto& v) {
        out += (first ? "" : ", ") + JsonText(name) + ": " + JsonValue(v);
        first = false;
    };
    ForEachGlobal(g, global);
    out += ", \"Loadout\": {\"combatType\": " + JsonValue(g.play.loadout.combatType) +
           ", \"weapon\": " + JsonValue(g.play.loadout.weapon) +
           ", \"option\": " + JsonValue(g.play.loadout.option) + "}}, \"slots\": [";
    bool firstSlot = true;
    for (int k = kFirstSlot; k <= kLastSlot; ++k) {
        const Entity& e = g.play.entities[k];
        if (!e.active) continue;
        out += std::string(firstSlot ? "" : ",") + "\n  {\"slot\": " + std::to_string(k) +
               ", \"kindName\": " + JsonText(KindName(e.kind));
        ForEachField(e, [&](const char* name, const auto& v) {
            out += ", " + JsonText(name) + ": " + JsonValue(v);
        });
        out += "}";
        firstSlot = false;
    }
    out += "],\n \"digest\": \"" + DigestText(StateDigest(g)) + "\"}\n";
    return out;
}

} // namespace velnor
