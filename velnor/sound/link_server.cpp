// The game's end of the link: serves the items ch1..ch4 to the channel programs over a private
// Unix-domain socket, without ever waiting for them.
#include "link_server.h"

#include "common/shown_text.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <random>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <system_error>
#include <unistd.h>

namespace velnor {

namespace {

constexpr const char* kSocketName = "/link";
constexpr const char* kSocketFile = kSocketName + 1;

// The folder at root held open, or -1 (with errno set). With `own`, only a folder of the user
// running the game that nobody else may write to: whoever can write in it could rename the
// link folder and put a link of theirs in its place.
int OpenRoot(const std::string& root, bool own) {
    if (root.empty() || root[0] != '/') {
        errno = ENOENT;
        return -1;
    }
    int fd = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (own ? O_NOFOLLOW : 0));
    struct stat st {};
    if (fd >= 0 && own && (fstat(fd, &st) != 0 || st.st_uid != geteuid() || (st.st_mode & 022))) {
        close(fd);
        errno = EPERM;
        return -1;
    }
    return fd;
}

// A fresh folder only this user can enter, made in the folder held by rootFd and held open
// itself; its name in `name`. -1 (with errno set) when none can be made.
int MakePrivateFolder(int rootFd, const std::string& root, std::string& name) {
    if (root.size() + 14 + std::strlen(kSocketName) >= sizeof(sockaddr_un::sun_path)) {
        errno = ENAMETOOLONG;
        return -1;
    }
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = "velnor-";
        for (int i = 0; i < 6; ++i) name += kLetters[random() % (sizeof kLetters - 1)];
        if (mkdirat(rootFd, name.c_str(), 0700) != 0) {
            if (errno == EEXIST) continue;
            return -1;
        }
        int fd = openat(rootFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // The umask leaves its mark on the mode; the folder must be ours alone, and enterable.
        if (fd >= 0 && fchmod(fd, 0700) == 0) return fd;
        const int e = errno;
        if (fd >= 0) close(fd);
        unlinkat(rootFd, name.c_str(), AT_REMOVEDIR);
        errno = e;
        return -1;
    }
    errno = EEXIST;
    return -1;
}

bool IsLinkFolderName(std::string_view name) {
    return name.size() == 13 && name.starts_with("velnor-") &&
           std::all_of(name.begin() + 7, name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

// Whether the folder held by folderFd holds the link socket and nothing else.
bool HoldsOnlyTheSocket(int folderFd) {
    const int own = dup(folderFd);
    DIR* dir = own >= 0 ? fdopendir(own) : nullptr;
    if (!dir) {
        if (own >= 0) close(own);
        return false;
    }
    bool only = true;
    while (const dirent* entry = readdir(dir)) {
        std::string_view name = entry->d_name;
        only &= name == "." || name == ".." || name == kSocketFile;
    }
    closedir(dir);
    return only;
}

// Whether a game still listens on the socket.
bool Listening(const std::string& socketPath) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return true; // cannot tell: leave it
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, socketPath.c_str(), socketPath.size() + 1);
    bool refused =
        connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 && errno == ECONNREFUSED;
    close(fd);
    return !refused;
}

// The link folders that games of this user left behind when they were killed: a folder of
// ours named as MakePrivateFolder names them, holding nothing but a socket of ours on which
// no game listens. Anything else is left alone. Each is removed through descriptors opened
// without following links.
void RemoveLeftLinkFolders(int rootFd, const std::string& root) {
    const int own = dup(rootFd);
    DIR* dir = own >= 0 ? fdopendir(own) : nullptr;
    if (!dir) {
        if (own >= 0) close(own);
        return;
    }
    while (const dirent* entry = readdir(dir)) {
        if (!IsLinkFolderName(entry->d_name)) continue;
        const std::string socketPath = root + "/" + entry->d_name + kSocketName;
        const int folder =
            openat(rootFd, entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (folder < 0) continue;
        struct stat f {
        }, s{};
        if (fstat(folder, &f) == 0 && f.st_uid == geteuid() &&
            fstatat(folder, kSocketFile, &s, AT_SYMLINK_NOFOLLOW) == 0 && S_ISSOCK(s.st_mode) &&
            s.st_uid == geteuid() && socketPath.size() < sizeof(sockaddr_un::sun_path) &&
            s.st_mtime + 10 <= time(nullptr) && // a game starting now has yet to listen
            HoldsOnlyTheSocket(folder) && !Listening(socketPath) &&
            unlinkat(folder, kSocketFile, 0) == 0)
            unlinkat(rootFd, entry->d_name, AT_REMOVEDIR); // fails unless now empty
        close(folder);
    }
    closedir(dir);
}

[[noreturn]] void Fail(const std::string& what) {
    throw std::system_error(errno, std::generic_category(), what);
}

} // namespace

LinkServer::LinkServer(const std::string& runtimeDir, const std::string& tmpDir) {
    texts_.fill("0");
    descriptors_.fill(-1);
    int error = ENOENT;
    for (const bool own : {true, false}) {
        const std::string& root = own ? runtimeDir : tmpDir;
        const int rootFd = OpenRoot(root, own);
        if (rootFd < 0) {
            error = errno;
            continue;
        }
        RemoveLeftLinkFolders(rootFd, root);
        if (folderFd_ < 0) folderFd_ = MakePrivateFolder(rootFd, root, folderName_);
        if (folderFd_ >= 0 && rootFd_ < 0) {
            rootFd_ = rootFd;
            folder_ = root + "/" + folderName_;
        } else {
            error = errno;
            close(rootFd);
        }
    }
    errno = error;
    if (folderFd_ < 0)
        Fail("cannot make a private folder for the sound link in " + ShownPath(tmpDir));
    socketPath_ = folder_ + kSocketName;
    try {
        Listen();
    } catch (...) {
        if (listenFd_ >= 0) close(listenFd_);
        RemoveFolder();
        throw;
    }
}

void LinkServer::RemoveFolder() {
    unlinkat(folderFd_, kSocketFile, 0);
    unlinkat(rootFd_, folderName_.c_str(), AT_REMOVEDIR); // fails unless it is ours and empty
    close(folderFd_);
    close(rootFd_);
}

void LinkServer::Listen() {
    listenFd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0) Fail("cannot open the sound link socket");
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, socketPath_.c_str(), socketPath_.size() + 1);
    if (bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
        Fail("cannot make the sound link socket " + ShownPath(socketPath_));
    if (fchmodat(folderFd_, kSocketFile, 0600, 0) != 0 || listen(listenFd_, 16) != 0)
        Fail("cannot listen on the sound link socket " + ShownPath(socketPath_));
}

LinkServer::~LinkServer() {
    for (Client& c : clients_) close(c.fd);
    close(listenFd_);
    RemoveFolder();
}

void LinkServer::SetItem(int item, std::string_view text) {
    if (item < 1 || item > link::kItems || !link::IsFrameable(text))
        throw std::invalid_argument("no link item " + std::to_string(item) + " for \"" +
                                    std::string(text.substr(0, link::kMaxText)) + "\"");
    texts_[static_cast<size_t>(item)] = text;
    bool dropped = false;
    for (Client& c : clients_)
        if (c.greeting.Item() == item) dropped |= !Send(c, text);
    if (dropped) ForgetDropped();
}

void LinkServer::SetSharedText(std::string_view text) {
    if (!link::IsFrameable(text))
        throw std::invalid_argument("no link text \"" +
                                    std::string(text.substr(0, link::kMaxText)) + "\"");
    sharedText_ = text;
    bool dropped = false;
    for (Client& c : clients_)
        if (c.greeting.Item() != 0 && c.fd >= 0) dropped |= !Send(c, text);
    if (dropped) ForgetDropped();
}

ssize_t SendWithDescriptor(int socket, std::string_view bytes, int fd, int flags) {
    iovec data{const_cast<char*>(bytes.data()), bytes.size()};
    msghdr message{};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))];
    if (fd >= 0) {
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        cmsghdr* passed = CMSG_FIRSTHDR(&message);
        passed->cmsg_level = SOL_SOCKET;
        passed->cmsg_type = SCM_RIGHTS;
        passed->cmsg_len = CMSG_LEN(sizeof(int));
        std::memcpy(CMSG_DATA(passed), &fd, sizeof fd);
    }
    return sendmsg(socket, &message, flags);
}

void LinkServer::SetItemDescriptor(int item, int fd) {
    if (item < 1 || item > link::kItems)
        throw std::invalid_argument("no link item " + std::to_string(item));
    descriptors_[static_cast<size_t>(item)] = fd;
}

bool LinkServer::Send(Client& c, std::string_view text, int fd) {
    char frame[link::kMaxText + 1];
    std::memcpy(frame, text.data(), text.size());
    frame[text.size()] = '\n';
    const ssize_t size = static_cast<ssize_t>(text.size() + 1);
    if (SendWithDescriptor(c.fd, {frame, text.size() + 1}, fd, MSG_DONTWAIT | MSG_NOSIGNAL) == size)
        return true;
    Drop(c);
    return false;
}

void LinkServer::Service() {
    // One poll a pass as a rule: the listening socket beside the clients, so that accepting is
    // tried only when a client waits. The ones just accepted are read at once.
    const size_t known = clients_.size();
    if (ReadReadyClients(0, true)) {
        AcceptClients();
        ReadReadyClients(known, false);
    }
    // Greetings are read before the limits apply: a channel that has named itself is never
    // taken for an idle client.
    Limit(0, kMaxUnnamed, std::chrono::steady_clock::now() - std::chrono::seconds(1));
    for (int item = 1; item <= link::kItems; ++item) Limit(item, kMaxPerItem);
    ForgetDropped();
}

bool LinkServer::ReadReadyClients(size_t first, bool listening) {
    polls_.clear();
    if (listening) polls_.push_back({listenFd_, POLLIN, 0});
    for (size_t i = first; i < clients_.size(); ++i) polls_.push_back({clients_[i].fd, POLLIN, 0});
    if (polls_.empty() || poll(polls_.data(), polls_.size(), 0) <= 0) return false;
    const size_t skip = listening ? 1 : 0;
    for (size_t i = skip; i < polls_.size(); ++i)
        if (polls_[i].revents != 0) ReadClient(clients_[first + i - skip]);
    return listening && polls_[0].revents != 0;
}

void LinkServer::AcceptClients() {
    const auto now = std::chrono::steady_clock::now();
    // However fast clients come, a pass takes in a bounded number of them.
    for (int taken = 0; taken < 4 * (kMaxUnnamed + link::kItems * kMaxPerItem); ++taken) {
        int fd = accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;
        if (!Admitted(fd)) {
            close(fd);
            continue;
        }
        clients_.push_back({fd, {}, now});
    }
}

bool LinkServer::Admitted(int fd) const {
    ucred peer{};
    socklen_t size = sizeof peer;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           std::find(peers_.begin(), peers_.end(), peer.pid) != peers_.end();
}

void LinkServer::Limit(int item, int most, std::chrono::steady_clock::time_point before) {
    int kept = 0;
    // Newest first: the clients list is in the order they came.
    for (auto c = clients_.rbegin(); c != clients_.rend(); ++c) {
        if (c->fd < 0 || c->greeting.Item() != item) continue;
        if (++kept > most || (item == 0 && c->accepted < before)) Drop(*c);
    }
}

// A client says one thing: the name of its item. A name that is not an item, anything after
// it, or a hang-up ends the connection.
void LinkServer::ReadClient(Client& c) {
    char buf[256];
    ssize_t n = recv(c.fd, buf, sizeof buf, MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
    const auto outcome = n <= 0 ? link::Greeting::Outcome::Refused
                                : c.greeting.Feed(std::string_view(buf, static_cast<size_t>(n)));
    if (outcome == link::Greeting::Outcome::Refused) {
        Drop(c);
    } else if (outcome == link::Greeting::Outcome::Named) {
        // The item's descriptor goes with the first text.
        const auto item = static_cast<size_t>(c.greeting.Item());
        const int fd = descriptors_[item];
        const bool shared = !sharedText_.empty();
        if (!shared || Send(c, sharedText_, fd)) Send(c, texts_[item], shared ? -1 : fd);
    }
}

void LinkServer::Drop(Client& c) {
    close(c.fd);
    c.fd = -1;
    ++ended_;
}

void LinkServer::ForgetDropped() {
    std::erase_if(clients_, [](const Client& c) { return c.fd < 0; });
}

int LinkServer::Subscribers(int item) const {
    return static_cast<int>(
        std::count_if(clients_.begin(), clients_.end(),
                      [item](const Client& c) { return c.greeting.Item() == item && c.fd >= 0; }));
}

} // namespace velnor
