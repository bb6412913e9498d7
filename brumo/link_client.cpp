// The channel program's end of the link: connects to the game and names its item.
#include "link_client.h"

#include "common/shown_text.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace brumo {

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
    std::memcpy(addr.sun_path, socketPath.c_str(), socketPath.size() + 1);
    const std::string hello = item + "\n";
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        if (errno != ENOENT && errno != ECONNREFUSED)
            why = "cannot reach the game at " + velnor::ShownPath(socketPath) + ": " +
                  std::strerror(errno);
        close(fd);
        return -1;
    }
    if (send(fd, hello.data(), hello.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(hello.size())) {
        why = "cannot reach the game at " + velnor::ShownPath(socketPath) + ": " +
              std::strerror(errno);
        close(fd);
        return -1;
    }
    return fd;
}

} // namespace brumo
