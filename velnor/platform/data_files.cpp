// Where the game's files are, reading them within bounds, and loading them into the Game.
#include "data_files.h"

#include "common/errors.h"
#include "core/numbers.h"
#include "core/text_fields.h"
#include "png_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <utility>

namespace velnor {

std::string ProgramFolder() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) throw GameError("cannot find the program's own folder: " + ec.message());
    return exe.parent_path().string();
}

std::string ToolDataFolder() {
    std::string here = ProgramFolder();
    for (std::string dir : {here + "/dist/data", here + "/data"})
        if (std::filesystem::exists(dir + "/chip.png")) return dir;
    throw GameError("cannot find the game's data next to " + ShownPath(here) + " (use --data DIR)");
}

std::string XdgFilePath(const char* variable, const char* homeFolder, const std::string& file) {
    const char* xdg = std::getenv(variable);
    if (xdg && *xdg == '/') return std::string(xdg) + "/" + file;
    const char* home = std::getenv("HOME");
    if (home && *home == '/') return std::string(home) + "/" + homeFolder + "/" + file;
    return "";
}

std::string SettingsFallbackPath() {
    return XdgFilePath("XDG_CONFIG_HOME", ".config", "velnor/config.cfg");
}

namespace {

std::string FileTypeName(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a plain file";
}

std::string SizeText(size_t bytes) {
    if (bytes >= (size_t{1} << 20) && bytes % (size_t{1} << 20) == 0)
        return std::to_string(bytes >> 20) + " MiB";
    return std::to_string(bytes) + " bytes";
}

struct Descriptor {
    int fd;
    Descriptor(int descriptor) : fd(descriptor) {}
    Descriptor(Descriptor&& other) noexcept : fd(std::exchange(other.fd, -1)) {}
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

std::string Where(const std::string& path, const FileLimit& limit) {
    return std::string("cannot read ") + limit.what + " " + ShownPath(path) + ": ";
}

std::string TooLarge(const std::string& path, const FileLimit& limit) {
    return Where(path, limit) + "it is larger than " + SizeText(limit.maxBytes) + ", the " +
           limit.what + " limit";
}

// The file opened for reading, when it is a regular file within the limit; its size in `st`.
Descriptor OpenWithin(const std::string& path, const FileLimit& limit, struct stat& st) {
    const std::string where = Where(path, limit);
    // Non-blocking, so that opening a pipe with no writer cannot hang the game.
    Descriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    if (file.fd < 0) throw GameError(where + std::strerror(errno));
    if (::fstat(file.fd, &st) != 0) throw GameError(where + std::strerror(errno));
    if (!S_ISREG(st.st_mode)) throw GameError(where + "it is " + FileTypeName(st.st_mode));
    if (static_cast<uintmax_t>(st.st_size) > limit.maxBytes) throw GameError(TooLarge(path, limit));
    return file;
}

// A file's pages mapped read-only: only the pages read take memory, and they are the
// system's file cache.
class MappedFile {
  public:
    MappedFile(void* at, size_t size) : at_(at), size_(size) {}
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile() { ::munmap(at_, size_); }
    std::string_view Bytes() const { return {static_cast<const char*>(at_), size_}; }

  private:
    void* at_;
    size_t size_;
};

} // namespace

std::string ReadFile(const std::string& path, const FileLimit& limit) {
    const std::string where = Where(path, limit), tooLarge = TooLarge(path, limit);
    struct stat st {};
    Descriptor file = OpenWithin(path, limit, st);
    // Read one byte past the limit, in case the file grew since it was measured.
    std::string bytes(static_cast<size_t>(st.st_size) + 1, '\0');
    size_t got = 0;
    while (got < bytes.size()) {
        ssize_t n = ::read(file.fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw GameError(where + std::strerror(errno));
        if (n == 0) break;
        got += static_cast<size_t>(n);
        if (got == bytes.size() && got <= limit.maxBytes)
            bytes.resize(std::min(got * 2, limit.maxBytes + 1));
    }
    if (got > limit.maxBytes) throw GameError(tooLarge);
    bytes.resize(got);
    return bytes;
}

std::pair<std::string_view, std::shared_ptr<const void>> MapFile(const std::string& path,
                                                                 const FileLimit& limit) {
    struct stat st {};
    Descriptor file = OpenWithin(path, limit, st);
    const size_t size = static_cast<size_t>(st.st_size);
    if (size == 0) return {std::string_view(), nullptr};
    void* at = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, file.fd, 0);
    if (at == MAP_FAILED) throw GameError(Where(path, limit) + std::strerror(errno));
    auto mapped = std::make_shared<const MappedFile>(at, size);
    return {mapped->Bytes(), mapped};
}

namespace {

constexpr const char* kRebuild = " (rebuild the game with make to restore its data)";

// Every error about the game's own data says how to get it back.
[[noreturn]] void RethrowWithRebuildHint(const GameError& e) {
    std::string what = e.what();
    if (what.find(kRebuild) == std::string::npos) what += kRebuild;
    throw GameError(what);
}

// The stage whose map is read while a stage shows, for each stage that leads to another.
constexpr std::pair<int, int> kStageThatFollows[] = {{0, 99}, {99, 1}, {1, 0}};

// The maps of a run: each read once, in the pass that needs it or ahead of it on a thread of
// its own, and kept with what its reading gave, picture or fault.
class StageMaps {
  public:
    StageMaps(StageMapReader read, bool ahead) : read_(std::move(read)), ahead_(ahead) {}

    std::shared_ptr<const PackedPicture> Take(int stage) {
        const Map& map = Read(stage, std::launch::deferred);
        for (auto [from, next] : kStageThatFollows)
            if (from == stage) ReadAhead(next);
        return map.get();
    }

    void ReadAhead(int stage) {
        if (ahead_) Read(stage, std::launch::async);
    }

  private:
    using Map = std::shared_future<std::shared_ptr<const PackedPicture>>;

    // The map of `stage`, its reading started `how` the first time it is asked for. A thread's
    // reading is waited for when the maps go.
    const Map& Read(int stage, std::launch how) {
        auto [at, first] = maps_.try_emplace(stage);
        if (first) at->second = std::async(how, read_, stage).share();
        return at->second;
    }

    StageMapReader read_;
    bool ahead_;
    std::map<int, Map> maps_;
};

} // namespace

std::shared_ptr<const PackedPicture> LoadStageMap(const std::string& dataDir, int stage,
                                                  MapPixels pixels) {
    if (stage != 0 && stage != 1 && stage != 99)
        throw GameError("no map picture for stage " + std::to_string(stage));
    const std::string path = dataDir + "/map" + FormatDigits(stage, 2) + ".png";
    try {
        if (pixels == MapPixels::SizeOnly) {
            const auto [width, height] = PngFileSize(path, kMapPicture);
            return std::make_shared<const PackedPicture>(width, height);
        }
        return std::make_shared<const PackedPicture>(LoadPng(path, kMapPicture));
    } catch (const GameError& e) {
        RethrowWithRebuildHint(e);
    }
}

void ReadStageMaps(GameAssets& g, StageMapReader read, bool ahead) {
    auto maps = std::make_shared<StageMaps>(std::move(read), ahead);
    // The game starts on the title: its map is read beside what the start does meanwhile.
    maps->ReadAhead(0);
    g.stageMap = [maps](int stage) { return maps->Take(stage); };
}

void LoadGameData(GameAssets& g, const std::string& dataDir, MapPixels pixels) {
    // Maps without pixels cost a header each: they are read as they are needed.
    ReadStageMaps(
        g, [dataDir, pixels](int stage) { return LoadStageMap(dataDir, stage, pixels); },
        pixels == MapPixels::Decoded);
    try {
        // The two sheets are the start's largest work: they are decoded side by side.
        std::future<Surface> mask = std::async(std::launch::async, [&dataDir] {
            return LoadPng(dataDir + "/msk.png", kSheetPicture);
        });
        g.chip = LoadPng(dataDir + "/chip.png", kSheetPicture);
        g.msk = mask.get();
        for (int stage : {0, 1, 99}) {
            std::string name = "stage" + FormatDigits(stage, 2) + ".txt";
            g.scripts[stage] = {name, ReadFile(dataDir + "/" + name, kStageScriptFile)};
        }
    } catch (const GameError& e) {
        RethrowWithRebuildHint(e);
    }
}

Surface LoadBackdrop(const std::string& dataDir) {
    try {
        return LoadPng(dataDir + "/backdrop.png", kBackdropPicture);
    } catch (const GameError& e) {
        RethrowWithRebuildHint(e);
    }
}

} // namespace velnor
