// Where the programs find their data: beside them in a build, in the matching folder of the
// installed data tree once installed, and nowhere else.
#include "common/data_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

using velnor::DataFolderFor;
namespace fs = std::filesystem;

namespace {

struct Tree {
    fs::path dir;
    Tree() {
        std::string t = (fs::temp_directory_path() / "velnor-layout-XXXXXX").string();
        dir = mkdtemp(t.data());
    }
    ~Tree() { fs::remove_all(dir); }
    std::string Put(const std::string& file) const {
        fs::create_directories((dir / file).parent_path());
        std::ofstream(dir / file) << "x";
        return (dir / file).parent_path().string();
    }
    std::string Path(const std::string& sub) const { return (dir / sub).string(); }
};

} // namespace

TEST(DataFolder, BesideTheProgramInABuildElseInstalledElseTheProgramFolder) {
    Tree t;
    t.Put("build/dist/data/chip.png");
    t.Put("usr/share/games/velnor/data/chip.png");
    t.Put("usr/share/games/velnor/brumo/se00.wav");
    t.Put("usr/lib/games/velnor/brumo/brumo");
    t.Put("opt/lib/games/velnorx/velnor");
    t.Put("opt/share/games/velnorx/data/chip.png");
    t.Put("bare/lib/games/velnor/velnor");
    const struct {
        std::string folder, probe, expected;
    } cases[] = {
        {t.Path("build/dist"), "data", t.Path("build/dist")},
        {t.Path("usr/lib/games/velnor"), "data", t.Path("usr/share/games/velnor")},
        // brumo's own folder, with the trailing slash it comes with.
        {t.Path("usr/lib/games/velnor/brumo/"), "se00.wav",
         t.Path("usr/share/games/velnor/brumo/")},
        // An installed program whose data is missing looks beside itself, where the error says.
        {t.Path("bare/lib/games/velnor"), "data", t.Path("bare/lib/games/velnor")},
        // Only the game's own installed folder counts.
        {t.Path("opt/lib/games/velnorx"), "data", t.Path("opt/lib/games/velnorx")},
    };
    for (const auto& c : cases) EXPECT_EQ(DataFolderFor(c.folder, c.probe), c.expected) << c.folder;
}
