// The one way the programs write a file: whole or not at all, never through a stranger's link,
// never over something that is not a plain file.
#pragma once

#include "data_files.h"

#include <unistd.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

namespace velnor {

// The calls the writer makes that a full or failing file system can refuse. A test hands in
// its own to make one of them fail; everything else takes the system's.
struct WriteCalls {
    ssize_t (*write)(int fd, const void* bytes, size_t count) = ::write;
    int (*fsync)(int fd) = ::fsync;
    int (*renameat)(int fromFolder, const char* from, int toFolder, const char* to) = ::renameat;
};

struct OpenTemporary;

// A file written piece by piece into a fresh temporary beside the target, and put in its
// place whole by Commit, as WriteFileSafely does. Without Commit nothing of it remains.
class SafeFileWriter {
  public:
    // Refuses (GameError) a target that WriteFileSafely would refuse, before anything is made.
    explicit SafeFileWriter(const std::string& path, const WriteCalls& calls = {});
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;
    ~SafeFileWriter();
    void Append(std::string_view bytes);
    // Flushes, renames over the target, flushes the folder.
    void Commit();

  private:
    friend bool UpdateFileSafely(const std::string&, const FileLimit&,
                                 const std::function<std::string(const std::string&)>&,
                                 const WriteCalls&);
    void Flush();

    WriteCalls calls_;
    std::string where_;       // "cannot write PATH: ", the start of every message
    std::string destination_; // the path after our own links
    int folder_ = -1;
    std::string name_, temporary_; // within the folder
    int file_ = -1;
    std::string buffer_;
    bool committed_ = false;
    OpenTemporary* published_ = nullptr; // for RemoveTemporariesOnSignals
};

// Makes each of the given signals (SIGINT, SIGTERM…) remove the temporaries of every writer
// still open before it ends the program as it would have: a program stopped in the middle of a
// long write leaves nothing behind. The handler calls nothing but unlinkat and raise; a signal
// ignored from the start stays ignored. Without this call, a signal ends the program as the
// system does.
void RemoveTemporariesOnSignals(std::initializer_list<int> signals);

// Makes `bytes` the whole content of `path`: written to a fresh temporary beside it (created
// exclusively under a random name, never through a link), flushed to the disk, renamed over
// the target, the folder flushed. On any failure the temporary is gone, the target is exactly
// as it was, and a GameError says in one line what failed. A target that exists and is not a
// plain file (a folder, a pipe, a device), or that its owner may not write (read-only), is
// refused and left alone. A link at the target is followed only when it belongs to the user
// running the program.
void WriteFileSafely(const std::string& path, std::string_view bytes, const WriteCalls& calls = {});

// Whether WriteFileSafely could put a file at `path` now: the target is a plain file its owner
// may write, or missing (after the user's own links), and its folder takes new files. Creates
// nothing.
bool CanWriteSafely(const std::string& path);
// Whether the target (after the user's own links) is a plain file its owner may not write.
bool MadeReadOnly(const std::string& path);

// Reads the target (empty when it does not exist yet; a GameError when it is larger than
// `limit` allows), and writes what `edit` makes of it as WriteFileSafely does, holding a lock
// on the target's folder from the read to the rename, so that two programs updating the same
// file one after the other never lose each other's changes. When the lock is still held
// elsewhere after a second, the update goes ahead without it and the result is false.
bool UpdateFileSafely(const std::string& path, const FileLimit& limit,
                      const std::function<std::string(const std::string& current)>& edit,
                      const WriteCalls& calls = {});

} // namespace velnor
