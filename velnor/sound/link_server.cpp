// The game's end of the link: serves the items ch1..ch4 to the channel programs over a private
// Unix-domain socket, without ever waiting for them.
#include "link_server.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <system_error>
#include <unistd.h>

namespace velnor {

namespace {

constexpr const char* kSocketName = "/link";

// A fresh folder only this user can enter, or "" (with errno set) when root cannot hold one.
std::string MakePrivateFolder(const std::string& root) {
    if (root.empty() || root[0] != '/') {
        errno = ENOENT;
        return "";
    }
    std::string path = root + "/velnor-XXXXXX";
    if (path.size() + std::strlen(kSocketName) >= sizeof(sockaddr_un::sun_path)) {
        errno = ENAMETOOLONG;
        return "";
    }
    if (!mkdtemp(path.data())) return "";
    // mkdtemp leaves the umask's mark on the mode; the folder must be ours alone, and enterable.
    if (chmod(path.c_str(), 0700) != 0) {
        int e = errno;
        rmdir(path.c_str());
        errno = e;
        return "";
    }
    return path;
}

bool IsLinkFolderName(std::string_view name) {
    return name.size() == 13 && name.starts_with("velnor-") &&
           std::all_of(name.begin() + 7, name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

// Whether the folder holds the link socket and nothing else.
bool HoldsOnlyTheSocket(const std::string& folder) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return false;
    bool only = true;
    while (const dirent* entry = readdir(dir)) {
        std::string_view name = entry->d_name;
        only &= name == "." || name == ".." || name == std::string_view(kSocketName + 1);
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
// no game listens. Anything else is left alone.
void RemoveLeftLinkFolders(const std::string& root) {
    if (root.empty() || root[0] != '/') return;
    DIR* dir = opendir(root.c_str());
    if (!dir) return;
    while (const dirent* entry = readdir(dir)) {
        if (!IsLinkFolderName(entry->d_name)) continue;
        const std::string folder = root + "/" + entry->d_name;
        const std::string socketPath = folder + kSocketName;
        struct stat f {
        }, s{};
        if (lstat(folder.c_str(), &f) != 0 || !S_ISDIR(f.st_mode) || f.st_uid != geteuid() ||
            lstat(socketPath.c_str(), &s) != 0 || !S_ISSOCK(s.st_mode) || s.st_uid != geteuid() ||
            socketPath.size() >= sizeof(sockaddr_un::sun_path) ||
            s.st_mtime + 10 > time(nullptr) || // a game starting now has yet to listen
            !HoldsOnlyTheSocket(folder) || Listening(socketPath))
            continue;
        if (unlink(socketPath.c_str()) == 0) rmdir(folder.c_str()); // fails unless now empty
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
    RemoveLeftLinkFolders(runtimeDir);
    RemoveLeftLinkFolders(tmpDir);
    folder_ = MakePrivateFolder(runtimeDir);
    if (folder_.empty()) folder_ = MakePrivateFolder(tmpDir);
    if (folder_.empty()) Fail("cannot make a private folder for the sound link in " + tmpDir);
    socketPath_ = folder_ + kSocketName;
    try {
        Listen();
    } catch (...) {
        if (listenFd_ >= 0) close(listenFd_);
        unlink(socketPath_.c_str());
        rmdir(folder_.c_str());
        throw;
    }
}

void LinkServer::Listen() {
    listenFd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0) Fail("cannot open the sound link socket");
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, socketPath_.c_str(), socketPath_.size() + 1);
    if (bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
        Fail("cannot make the sound link socket " + socketPath_);
    if (chmod(socketPath_.c_str(), 0600) != 0 || listen(listenFd_, 16) != 0)
        Fail("cannot listen on the sound link socket " + socketPath_);
}

LinkServer::~LinkServer() {
    for (Client& c : clients_) close(c.fd);
    close(listenFd_);
    unlink(socketPath_.c_str());
    rmdir(folder_.c_str());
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
    iovec bytes{frame, static_cast<size_t>(size)};
    msghdr message{};
    message.msg_iov = &bytes;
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
    if (sendmsg(c.fd, &message, MSG_DONTWAIT | MSG_NOSIGNAL) == size) return true;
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
        clients_.push_back({fd, {}, now});
    }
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
