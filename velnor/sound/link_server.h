// The game's end of the link: serves the items ch1..ch4 to the channel programs over a private
// Unix-domain socket, without ever waiting for them.
#pragma once

#include "common/link_protocol.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <poll.h>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace velnor {

// Sends bytes on a socket with the descriptor fd passed along (none when fd is negative), as
// the game hands a channel its voice: the bytes sent, or -1.
ssize_t SendWithDescriptor(int socket, std::string_view bytes, int fd, int flags);

class LinkServer {
  public:
    // Makes a private folder (mode 0700) under runtimeDir when that is a folder of the user
    // running the game that nobody else may write to, else under tmpDir, and listens on a
    // socket in it (mode 0600). Throws std::system_error naming what failed when neither
    // folder can be made.
    LinkServer(const std::string& runtimeDir, const std::string& tmpDir);
    // Closes every connection and removes the socket and its folder.
    ~LinkServer();
    LinkServer(const LinkServer&) = delete;
    LinkServer& operator=(const LinkServer&) = delete;

    const std::string& SocketPath() const { return socketPath_; }
    // A channel program the game started: only connections made by such a process are taken,
    // any other is closed as it comes, so that nothing else can take a channel.
    void Admit(pid_t pid) { peers_.push_back(pid); }
    // Sets the text of item 1..4 and sends it to the item's subscribers: one non-blocking
    // write each. A subscriber that cannot take it whole has stopped reading and is dropped.
    void SetItem(int item, std::string_view text);
    // A text for every subscriber whatever its item (the effects' volume): sent now to each,
    // and to each that subscribes later before its item's text.
    void SetSharedText(std::string_view text);
    // A descriptor for item 1..4 (its voice's memory), handed to each client as it names the
    // item, with the first text it gets. The server never closes it.
    void SetItemDescriptor(int item, int fd);
    // Accepts new clients, reads the item each one names and sends it the item's current text;
    // drops clients that hang up or misbehave. Never blocks. However many clients connect,
    // the link holds a bounded number: at most kMaxUnnamed that have not named their item
    // (the oldest go first, and any that stays silent for a second), and at most
    // kMaxPerItem on one item (the oldest go first), so the channels always get in.
    void Service();
    // The clients on an item; 0 counts those that have not named one yet.
    int Subscribers(int item) const;
    // Connections ended so far, by either side: it grows when a channel program goes away.
    uint64_t Ended() const { return ended_; }

    static constexpr int kMaxUnnamed = 8;
    static constexpr int kMaxPerItem = 4;

  private:
    struct Client {
        int fd = -1;
        link::Greeting greeting; // its item: 0 until named
        std::chrono::steady_clock::time_point accepted;
    };
    void Listen();
    // Polls the clients from `first` on (and the listening socket before them when `listening`)
    // and reads each that has something to say. True when a client waits to be accepted.
    bool ReadReadyClients(size_t first, bool listening);
    void AcceptClients();
    void ReadClient(Client& c);
    // With fd ≥ 0, the descriptor goes along with the text.
    bool Send(Client& c, std::string_view text, int fd = -1);
    void Drop(Client& c);
    // Drops the oldest clients on `item` beyond `most`, and with `before`, the unnamed ones
    // accepted before it.
    void Limit(int item, int most, std::chrono::steady_clock::time_point before = {});
    void ForgetDropped();
    // Whether the process at the other end of a new connection is one the game started.
    bool Admitted(int fd) const;
    // Removes the socket and the link folder through the descriptors held on them.
    void RemoveFolder();

    // The link folder and the folder it is in, held open from the moment it is made: the end
    // removes what was made, even if a name on the way has been changed since.
    int rootFd_ = -1, folderFd_ = -1;
    std::string folderName_;
    std::string folder_;
    std::string socketPath_;
    int listenFd_ = -1;
    std::vector<Client> clients_;
    std::vector<pollfd> polls_; // kept between passes, so servicing allocates nothing
    std::array<std::string, link::kItems + 1> texts_; // [1..4]
    std::string sharedText_;
    std::array<int, link::kItems + 1> descriptors_; // [1..4], -1 for none
    uint64_t ended_ = 0;
    std::vector<pid_t> peers_;
};

} // namespace velnor
