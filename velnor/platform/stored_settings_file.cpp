// Where config.cfg lives on disk, and its bytes read and saved there.
#include "platform/stored_settings_file.h"

#include "common/errors.h"
#include "core/text_fields.h"
#include "platform/data_files.h"
#include "platform/safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>

namespace velnor {

namespace {

// config.cfg holds 64 bytes; a longer one is kept whole up to this bound, bytes beyond the
// 64th included, when it is saved or copied to the fallback place.
constexpr FileLimit kSettingsFile{"settings file", size_t{1} << 20};

// The stored bytes; a file that is not there yet holds none.
std::string ReadStored(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 && errno == ENOENT) return "";
    return ReadFile(path, kSettingsFile);
}

StoredSettingsBytes FirstBytes(std::string_view bytes) {
    StoredSettingsBytes b{};
    std::copy_n(bytes.begin(), std::min(bytes.size(), b.size()), b.begin());
    return b;
}

// The first 64 bytes of a file of any size, missing ones 0; a file that is not there yet
// holds none. Something other than a plain file is a GameError: it is never read, so that a
// pipe cannot hold the game up.
StoredSettingsBytes ReadFirstBytes(const std::string& path) {
    const std::string where = "cannot read settings file " + ShownPath(path) + ": ";
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) return {};
    if (fd < 0) throw GameError(where + std::strerror(errno));
    StoredSettingsBytes b{};
    struct stat st {};
    const bool plain = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    int error = 0;
    for (size_t got = 0; plain && got < b.size();) {
        ssize_t n = ::read(fd, b.data() + got, b.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) error = errno;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    if (!plain) throw GameError(where + "it is not a plain file");
    if (error != 0) throw GameError(where + std::strerror(error));
    return b;
}

// What moves to the fallback place: the whole file beside the program within the bound, else its
// first 64 bytes; nothing when it cannot be read at all.
std::string CopyOf(const std::string& path) {
    try {
        return ReadStored(path);
    } catch (const GameError&) {
    }
    try {
        StoredSettingsBytes b = ReadFirstBytes(path);
        return std::string(b.begin(), b.end());
    } catch (const GameError&) {
        return "";
    }
}

void Say(const std::string& line) {
    std::cerr << "velnor: " << line << '\n';
}

} // namespace

StoredSettingsFile::StoredSettingsFile(std::string path, std::string fallback)
    : path_(std::move(path)), fallback_(std::move(fallback)) {}

// The program's folder cannot take the file: the settings move to the fallback place, which
// starts as a copy of what could be read there; until that copy is whole, the file beside the
// program stays the one read. Failing that they stay in memory.
void StoredSettingsFile::Choose() {
    if (chosen_) return;
    chosen_ = true;
    if (path_.empty() || CanWriteSafely(path_)) return;
    const std::string from = path_;
    // A file its owner made read-only is read, and left as it is.
    if (MadeReadOnly(from)) {
        Say(ShownPath(from) + " is read-only; settings are kept for this run only");
        return KeepInMemory(from);
    }
    struct stat st {};
    const bool copied = !fallback_.empty() && ::lstat(fallback_.c_str(), &st) == 0;
    if (copied && CanWriteSafely(fallback_)) {
        path_ = fallback_;
    } else if (copied) {
        // The player's own file, even when it cannot be changed: never the older one it was
        // copied from.
        Say("cannot write " + ShownPath(from) +
            (from == fallback_ ? "" : ", nor " + ShownPath(fallback_)) +
            "; settings are read from " + ShownPath(fallback_) + " and kept for this run only");
        return KeepInMemory(fallback_);
    } else if (!fallback_.empty()) {
        try {
            std::string old = CopyOf(from);
            std::error_code ec;
            std::filesystem::create_directories(std::filesystem::path(fallback_).parent_path(), ec);
            WriteFileSafely(fallback_, old);
            path_ = fallback_;
        } catch (const GameError& e) {
            Say("cannot write " + ShownPath(from) + ", nor copy it (" + e.what() +
                "); settings are kept for this run only");
            return KeepInMemory(from);
        }
    } else {
        Say("cannot write " + ShownPath(from) + "; settings are kept for this run only");
        return KeepInMemory(from);
    }
    Say("cannot write " + ShownPath(from) + "; settings are saved in " + ShownPath(path_));
}

// What can be read of the unwritable file is kept; what cannot starts from the defaults.
void StoredSettingsFile::KeepInMemory(const std::string& unwritable) {
    path_.clear();
    try {
        memory_ = ReadFirstBytes(unwritable);
    } catch (const GameError&) {
    }
}

const std::string& StoredSettingsFile::Path() {
    Choose();
    return path_;
}

StoredSettingsBytes StoredSettingsFile::Read() {
    if (Path().empty()) return memory_;
    try {
        return ReadFirstBytes(path_);
    } catch (const GameError& e) {
        Say(std::string(e.what()) + "; the settings start from their defaults");
        return {};
    }
}

void StoredSettingsFile::WriteLauncherBytes(std::array<uint8_t, 2> bytes) {
    launcherBytes_ = bytes;
    Write(2, [](const StoredSettingsBytes& stored) { return stored; });
}

void StoredSettingsFile::Write(size_t count, const StoredSettingsEdit& edit) {
    // The launcher's bytes as chosen last in this run.
    auto edited = [&](const StoredSettingsBytes& stored) {
        StoredSettingsBytes next = edit(stored);
        if (launcherBytes_) std::copy(launcherBytes_->begin(), launcherBytes_->end(), next.begin());
        return next;
    };
    if (Path().empty()) {
        StoredSettingsBytes next = edited(memory_);
        std::copy_n(next.begin(), count, memory_.begin());
        return;
    }
    try {
        bool locked = UpdateFileSafely(path_, kSettingsFile, [&](const std::string& current) {
            StoredSettingsBytes next = edited(FirstBytes(current));
            std::string out = current;
            if (out.size() < count) out.resize(count, '\0');
            std::copy_n(next.begin(), count, out.begin());
            return out;
        });
        if (!locked)
            Say(ShownPath(path_) + " stayed locked by another game for a second; saved without "
                                   "waiting for it");
    } catch (const GameError& e) {
        Say(e.what());
    }
}

} // namespace velnor
