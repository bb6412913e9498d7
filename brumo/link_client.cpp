// The channel program's end of the link: connects to the game and names its item.
#include "link_client.h"

#include "common/shown_text.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace brumo {

// The terminating zero must fit too, so a path as long as sun_path is refused.
int ConnectToGame(const std::string& socketPath, const std::string& item, std::string& why) {
    sockaddr_un addr{};
    if (socketPath.size() >= sizeof addr.sun_path) {
        why = "the socket path " + velnor::ShownPath(socketPath) + " is too long";
        return -1;
    }
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        why = std::string("cannot open a socket: ") + std::strerror(errno);
        return -1;
    }
    addr.sun_family = AF_UNIX;
    // Copies the terminating zero as well.
    std::memcpy(addr.sun_path, socketPath.c_str(), socketPath.size() + 1);
    const std::string hello = item + "\n";
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        // A missing socket file or nobody listening means the game has gone, so why is left empty
        // and the caller prints nothing.
        if (errno != ENOENT && errno != ECONNREFUSED)
            why = "cannot reach the game at " + velnor::ShownPath(socketPath) + ": " +
                  std::strerror(errno);
        close(fd);
        return -1;
    }
    // MSG_NOSIGNAL turns a closed peer into an EPIPE error instead of a signal that would end the
    // program; a partial send counts as failure.
    if (send(fd, hello.data(), hello.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(hello.size())) {
        why = "cannot reach the game at " + velnor::ShownPath(socketPath) + ": " +
              std::strerror(errno);
        close(fd);
        return -1;
    }
    return fd;
}

ssize_t Receive(int fd, char* buf, size_t size, int& passed) {
    passed = -1;
    iovec bytes{buf, size};
    msghdr message{};
    message.msg_iov = &bytes;
    message.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(4 * sizeof(int))];
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    // MSG_CMSG_CLOEXEC marks received descriptors close-on-exec.
    const ssize_t n = recvmsg(fd, &message, MSG_CMSG_CLOEXEC);
    if (n < 0) return n;
    for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
        if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS) continue;
        // Descriptors carried in this header: its length less the header's own, in ints; two
        // passed descriptors give a count of 2.
        const size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (size_t i = 0; i < count; ++i) {
            int received;
            std::memcpy(&received, CMSG_DATA(c) + i * sizeof(int), sizeof received);
            // Only the first is kept; closing the others keeps them from leaking in this process.
            if (passed < 0)
                passed = received;
            else
                close(received);
        }
    }
    return n;
}

} // namespace brumo
