// The game state as JSON and as a digest, for replays and regression tests.
#include "replay/state_dump.h"

#include "game/kinds.h"
#include "replay/running_check.h"

#include <cstdio>

namespace velnor {

namespace {

std::string JsonText(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else
            out += static_cast<char>(c);
    }
    return out + "\"";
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
std::string JsonValue(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v); // reads back as the same double
    return buf;
}
std::string JsonValue(float v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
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
    std::string out = "{\"pass\": " + std::to_string(g.passNumber) + ", \"globals\": {";
    bool first = true;
    auto global = [&](const char* name, const auto& v) {
        out += (first ? "" : ", ") + JsonText(name) + ": " + JsonValue(v);
        first = false;
    };
    ForEachGlobal(g, global);
    out += ", \"Loadout\": {\"combatType\": " + JsonValue(g.loadout.combatType) +
           ", \"weapon\": " + JsonValue(g.loadout.weapon) +
           ", \"option\": " + JsonValue(g.loadout.option) + "}}, \"slots\": [";
    bool firstSlot = true;
    for (int k = kFirstSlot; k <= kLastSlot; ++k) {
        const Entity& e = g.entities[k];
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
