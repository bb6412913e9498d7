// Finding the game's font file through fontconfig, refusing the fallback it would offer
// instead, and reading it.
#include "font_path.h"

#include "common/errors.h"
#include "data_files.h"

#include <fontconfig/fontconfig.h>

#include <memory>
#include <utility>

namespace velnor {

namespace {

constexpr char kFamily[] = "IPAGothic";

struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;

GameError NotFound() {
    return GameError(std::string("font ") + kFamily +
                     " not found: install the Debian package fonts-ipafont-gothic");
}

// fontconfig always answers with some font; only a match that carries the family counts.
bool HasFamily(FcPattern* match) {
    FcChar8* family = nullptr;
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &family) == FcResultMatch; ++i)
        if (FcStrCmpIgnoreCase(family, reinterpret_cast<const FcChar8*>(kFamily)) == 0) return true;
    return false;
}

} // namespace

std::string FindGameFont() {
    if (!FcInit())
        throw GameError("cannot start fontconfig to look for the font " + std::string(kFamily));
    PatternPtr pattern(FcNameParse(reinterpret_cast<const FcChar8*>(kFamily)));
    if (!pattern) throw NotFound();
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    PatternPtr match(FcFontMatch(nullptr, pattern.get(), &result));
    if (!match || result != FcResultMatch || !HasFamily(match.get())) throw NotFound();
    FcChar8* file = nullptr;
    if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch || !file)
        throw NotFound();
    return reinterpret_cast<const char*>(file);
}

// A font file of a few megabytes; a far larger one is no font the game can use.
constexpr FileLimit kFontFile{"font file", size_t{64} << 20};

std::unique_ptr<Font> LoadFont(const std::string& path, size_t cacheLimit) {
    // Mapped, not read: the game touches a small part of a font of several megabytes.
    auto [bytes, holder] = MapFile(path, kFontFile);
    return Font::FromBytes(bytes, std::move(holder), path, cacheLimit);
}

} // namespace velnor
