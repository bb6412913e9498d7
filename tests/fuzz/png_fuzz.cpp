// Fuzz target: any bytes as a picture, read as the game reads its sheets and its maps. A
// picture is decoded or refused with a GameError, and memory follows the accepted sizes, never
// the header's claims (the fuzzer's malloc limit catches a large allocation).
#include "common/errors.h"
#include "platform/data_files.h"
#include "platform/png_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace velnor;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const PictureSize& accepted : {kSheetPicture, kMapPicture}) {
        try {
            Surface s = DecodePng(bytes, "fuzz.png", accepted);
            if (s.Width() < accepted.minWidth || s.Width() > accepted.maxWidth ||
                s.Height() < accepted.minHeight || s.Height() > accepted.maxHeight)
                std::abort();
        } catch (const GameError&) {
        }
    }
    return 0;
}
