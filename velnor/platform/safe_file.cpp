// The one way the programs write a file: whole or not at all, never through a stranger's link,
// never over something that is not a plain file.
#include "safe_file.h"

#include "common/errors.h"
#include "core/text_fields.h"

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <thread>
#include <tuple>
#include <utility>

namespace velnor {

// The temporaries open now, for a signal handler to remove: slots claimed and given back
// without a lock, each name written before its folder is published.
struct OpenTemporary {
    std::atomic<bool> claimed{false};
    std::atomic<int> folder{-1};
    char name[NAME_MAX + 1] = {};
};

namespace {

std::string KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a plain file";
}

std::string LeftAlone(const std::string& where, mode_t mode) {
    return where + "it is " + KindOf(mode) + ", and is left as it is";
}

// Where a write to `path` lands: the path itself, or the end of the links at it when every
// one of them belongs to the user running the program. The result is a plain file or nothing
// yet; anything else is a GameError that leaves it alone.
std::string Destination(const std::string& path, const std::string& where) {
    std::string at = path;
    for (int links = 0;; ++links) {
        struct stat st {};
        if (::lstat(at.c_str(), &st) != 0) {
            if (errno == ENOENT) return at;
            throw GameError(where + std::strerror(errno));
        }
        if (S_ISREG(st.st_mode)) return at;
        if (!S_ISLNK(st.st_mode)) throw GameError(LeftAlone(where, st.st_mode));
        if (st.st_uid != ::geteuid())
            throw GameError(where + ShownPath(at) + " is a link that belongs to another user");
        if (links == 8) throw GameError(where + std::strerror(ELOOP));
        std::string target(static_cast<size_t>(st.st_size) + 1, '\0');
        ssize_t n = ::readlink(at.c_str(), target.data(), target.size());
        if (n <= 0 || static_cast<size_t>(n) >= target.size())
            throw GameError(where + "its link changed while it was read");
        target.resize(static_cast<size_t>(n));
        size_t slash = at.rfind('/');
        at = target.front() == '/' || slash == std::string::npos ? target
                                                                 : at.substr(0, slash + 1) + target;
    }
}

// A name no other program will have chosen: the target's, hidden, with 64 random bits.
std::string TemporaryName(const std::string& name) {
    uint64_t random = 0;
    if (::getrandom(&random, sizeof random, 0) != static_cast<ssize_t>(sizeof random))
        random = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(random));
    return "." + name + "." + hex + ".tmp";
}

// Waits up to a second for the lock on the folder; false when it stays taken.
bool LockFolder(int folder) {
    for (int tries = 0; tries < 100; ++tries) {
        if (::flock(folder, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno != EWOULDBLOCK && errno != EINTR) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

constexpr size_t kBufferSize = 64 << 10;

// The folder a path lies in ("dir/", "/" or ".") and its name there.
std::pair<std::string, std::string> FolderAndName(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {".", path};
    return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

OpenTemporary gOpen[32];
static_assert(std::atomic<int>::is_always_lock_free);

// The slot now naming the temporary, or nothing when all are taken (that temporary is then
// left to the system, as without the handler).
OpenTemporary* Publish(int folder, const std::string& name) {
    if (name.size() > NAME_MAX) return nullptr;
    for (OpenTemporary& t : gOpen) {
        if (t.claimed.exchange(true)) continue;
        std::memcpy(t.name, name.c_str(), name.size() + 1);
        t.folder.store(folder, std::memory_order_release);
        return &t;
    }
    return nullptr;
}

void Withdraw(OpenTemporary* t) {
    if (!t) return;
    t->folder.store(-1, std::memory_order_release);
    t->claimed.store(false);
}

extern "C" void RemoveTemporariesAndEnd(int signal) {
    const int saved = errno;
    for (OpenTemporary& t : gOpen) {
        const int folder = t.folder.load(std::memory_order_acquire);
        if (folder >= 0) ::unlinkat(folder, t.name, 0);
    }
    errno = saved;
    // The handler was reset on entry: the signal, raised again, ends the program as usual
    // once this returns.
    ::raise(signal);
}

} // namespace

void RemoveTemporariesOnSignals(std::initializer_list<int> signals) {
    struct sigaction action {};
    action.sa_handler = RemoveTemporariesAndEnd;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int signal : signals) {
        // A signal the program was started to ignore (nohup) stays ignored.
        struct sigaction old {};
        if (::sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        ::sigaction(signal, &action, nullptr);
    }
}

SafeFileWriter::SafeFileWriter(const std::string& path, const WriteCalls& calls)
    : calls_(calls), where_("cannot write " + ShownPath(path) + ": ") {
    destination_ = Destination(path, where_);
    std::string folder;
    std::tie(folder, name_) = FolderAndName(destination_);
    folder_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_ < 0) throw GameError(where_ + std::strerror(errno));
    try {
        struct stat old {};
        const bool replaces = ::fstatat(folder_, name_.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
        if (replaces && !S_ISREG(old.st_mode)) throw GameError(LeftAlone(where_, old.st_mode));
        // Taking write permission away is how a player says "leave this file as it is".
        if (replaces && !(old.st_mode & S_IWUSR))
            throw GameError(where_ + "it is read-only, and is left as it is");
        for (int tries = 0; file_ < 0; ++tries) {
            temporary_ = TemporaryName(name_);
            file_ = ::openat(folder_, temporary_.c_str(),
                             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
            if (file_ < 0 && (errno != EEXIST || tries == 16))
                throw GameError(where_ + std::strerror(errno));
        }
        published_ = Publish(folder_, temporary_);
        // The new file keeps the permissions and, where allowed, the owner of the one it
        // replaces.
        if (replaces) {
            ::fchmod(file_, old.st_mode & 07777 & ~mode_t{S_ISUID | S_ISGID});
            if ((old.st_uid != ::geteuid() || old.st_gid != ::getegid()) &&
                ::fchown(file_, old.st_uid, old.st_gid) != 0) {
                // Only root may give a file away: anyone else keeps it as their own.
            }
        }
    } catch (...) {
        ::close(folder_);
        throw;
    }
}

SafeFileWriter::~SafeFileWriter() {
    Withdraw(published_);
    if (file_ >= 0) ::close(file_);
    if (!committed_ && file_ >= 0) ::unlinkat(folder_, temporary_.c_str(), 0);
    ::close(folder_);
}

void SafeFileWriter::Append(std::string_view bytes) {
    buffer_ += bytes;
    if (buffer_.size() >= kBufferSize) Flush();
}

void SafeFileWriter::Flush() {
    std::string_view rest = buffer_;
    while (!rest.empty()) {
        ssize_t n = calls_.write(file_, rest.data(), rest.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw GameError(where_ + std::strerror(n < 0 ? errno : EIO));
        rest.remove_prefix(static_cast<size_t>(n));
    }
    buffer_.clear();
}

void SafeFileWriter::Commit() {
    Flush();
    if (calls_.fsync(file_) != 0) throw GameError(where_ + std::strerror(errno));
    if (calls_.renameat(folder_, temporary_.c_str(), folder_, name_.c_str()) != 0)
        throw GameError(where_ + std::strerror(errno));
    committed_ = true;
    Withdraw(std::exchange(published_, nullptr));
    // Some file systems cannot flush a folder; the rename stands all the same.
    if (calls_.fsync(folder_) != 0 && errno != EINVAL)
        throw GameError(where_ + "its folder could not be flushed: " + std::strerror(errno));
}

bool MadeReadOnly(const std::string& path) {
    try {
        struct stat st {};
        return ::lstat(Destination(path, "").c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
               !(st.st_mode & S_IWUSR);
    } catch (const GameError&) {
        return false;
    }
}

bool CanWriteSafely(const std::string& path) {
    if (MadeReadOnly(path)) return false;
    try {
        std::string folder = FolderAndName(Destination(path, "")).first;
        return ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
    } catch (const GameError&) {
        return false;
    }
}

void WriteFileSafely(const std::string& path, std::string_view bytes, const WriteCalls& calls) {
    SafeFileWriter out(path, calls);
    out.Append(bytes);
    out.Commit();
}

bool UpdateFileSafely(const std::string& path, const FileLimit& limit,
                      const std::function<std::string(const std::string& current)>& edit,
                      const WriteCalls& calls) {
    SafeFileWriter out(path, calls);
    const bool locked = LockFolder(out.folder_);
    struct stat st {};
    const bool exists = ::fstatat(out.folder_, out.name_.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    out.Append(edit(exists ? ReadFile(out.destination_, limit) : std::string()));
    out.Commit();
    return locked; // the lock ends as the writer closes the folder
}

} // namespace velnor
