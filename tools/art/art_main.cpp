// velnor-art: draws the sprite sheets, stage maps and backdrop into the data folder given, and
// the icon at each size into an icon theme tree (<icon folder>/hicolor/NxN/apps/velnor.png).
#include "art.h"
#include "platform/png_file.h"
#include "platform/program_main.h"

#include <filesystem>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    // Exactly two arguments are accepted, the data folder and the icon folder; any other count
    // prints the usage line and returns 2 before anything is drawn.
    if (argc != 3) {
        std::cerr << "usage: velnor-art <data folder> <icon folder>\n";
        return 2;
    }
    // The trailing slash lets each file name be joined by plain string concatenation.
    const std::string dir = std::string(argv[1]) + "/";
    return velnor::RunProgram("velnor-art", [&] {
        velnor::Surface chip(art::kSheetW, art::kSheetH, velnor::kBlack);
        velnor::Surface msk(art::kSheetW, art::kSheetH, velnor::kWhite);
        // This must run before the icon loop, because PaintIcon draws from the finished chip and
        // mask sheets.
        art::PaintSheets(chip, msk);
        velnor::SavePng(dir + "chip.png", chip);
        velnor::SavePng(dir + "msk.png", msk);
        velnor::SavePng(dir + "map00.png", art::PaintTitleMap());
        velnor::SavePng(dir + "map01.png", art::PaintStageOneMap());
        velnor::SavePng(dir + "map99.png", art::PaintSelectionMap());
        velnor::SavePng(dir + "backdrop.png", art::PaintBackdrop());
        for (int size : art::kIconSizes) {
            const std::string n = std::to_string(size);
            const std::filesystem::path apps =
                std::filesystem::path(argv[2]) / "hicolor" / (n + "x" + n) / "apps";
            // create_directories builds every missing folder in the chain and does nothing for
            // folders that already exist.
            std::filesystem::create_directories(apps);
            velnor::SaveRgbaPng((apps / "velnor.png").string(), art::PaintIcon(chip, msk, size));
        }
        return 0;
    });
}
