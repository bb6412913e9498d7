// Fuzz target: the game's end of the sound link over real sockets. The input is a script of
// steps: channel programs connect, say bytes, half-close or hang up; the game services the link
// and sets items. A model of the rules says, after every step, which clients are linked to
// which item and exactly what each has heard: a client names its item and says nothing more,
// anything else drops it, and four well-behaved channels hear every text of their items in
// order whatever the others do. A step that blocks shows as the fuzzer's timeout.
#include "common/link_protocol.h"
#include "sound/link_server.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

using namespace velnor;

namespace {

[[noreturn]] void Finding(const std::string& what) {
    std::fprintf(stderr, "link server: %s\n", what.c_str());
    std::abort();
}

constexpr size_t kWellBehaved = link::kItems; // clients 0..3 name ch1..ch4 and only listen
constexpr size_t kMostClients = kWellBehaved + 8;
// The server reads a client up to this many bytes per service.
constexpr size_t kReadPerService = 256;

enum class State { Waiting, Named, Dropped };

// One channel program as the fuzzer drives it, and what the rules say of it.
struct Client {
    int fd = -1;
    bool halfClosed = false; // said it has nothing more to say
    bool closed = false;     // hung up; fd is gone
    std::string said;        // everything the server has read of it
    std::string unread;      // sent, not yet serviced
    State state = State::Waiting;
    int item = 0;
    std::string expected; // what it must have heard
    std::string heard;
};

class Scenario {
  public:
    explicit Scenario(const std::string& tmp) : server_("", tmp) {
        server_.Admit(getpid()); // the clients play the channel programs
        for (int i = 1; i <= link::kItems; ++i) {
            Connect();
            Say(clients_.back(), link::ItemName(i) + "\n");
        }
        Service();
    }
    ~Scenario() {
        for (Client& c : clients_)
            if (!c.closed) close(c.fd);
    }

    // Runs the steps of the input, checking everything after each step of the game's (the
    // server only acts in those).
    void Run(std::string_view steps) {
        while (!steps.empty()) {
            switch (Take(steps) % 6) {
            case 0: Connect(); break;
            case 1: SayStep(steps); break;
            case 2:
                Service();
                Check();
                break;
            case 3:
                SetItemStep(steps);
                Check();
                break;
            case 4: HalfClose(Pick(steps)); break;
            default: HangUp(Pick(steps)); break;
            }
        }
    }

  private:
    static uint8_t Take(std::string_view& steps) {
        if (steps.empty()) return 0;
        const auto b = static_cast<uint8_t>(steps.front());
        steps.remove_prefix(1);
        return b;
    }
    static std::string_view TakeText(std::string_view& steps, size_t size) {
        const std::string_view text = steps.substr(0, size);
        steps.remove_prefix(text.size());
        return text;
    }
    // One of the clients the fuzzer drives, or none while there are none.
    Client* Pick(std::string_view& steps) {
        const uint8_t b = Take(steps);
        if (clients_.size() == kWellBehaved) return nullptr;
        return &clients_[kWellBehaved + b % (clients_.size() - kWellBehaved)];
    }

    void Connect() {
        if (clients_.size() == kMostClients) return;
        Client c;
        c.fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        server_.SocketPath().copy(addr.sun_path, sizeof addr.sun_path - 1);
        if (c.fd < 0 || connect(c.fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
            Finding("cannot connect: " + std::string(std::strerror(errno)));
        clients_.push_back(std::move(c));
    }

    void SayStep(std::string_view& steps) {
        Client* c = Pick(steps);
        const std::string_view bytes = TakeText(steps, Take(steps));
        if (c && !c->closed && !c->halfClosed) Say(*c, bytes);
    }
    // A full socket buffer takes part of the bytes; the rest is never said.
    static void Say(Client& c, std::string_view bytes) {
        const ssize_t n = send(c.fd, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n > 0) c.unread.append(bytes.data(), static_cast<size_t>(n));
    }

    void HalfClose(Client* c) {
        if (!c || c->closed || c->halfClosed) return;
        shutdown(c->fd, SHUT_WR);
        c->halfClosed = true;
    }
    void HangUp(Client* c) {
        if (!c || c->closed) return;
        close(c->fd);
        c->closed = true;
    }

    // Services the link until it has read everything said so far and seen every hang-up.
    void Service() {
        size_t most = 0;
        for (const Client& c : clients_) most = std::max(most, c.unread.size());
        for (size_t i = 0; i < most / kReadPerService + 2; ++i) server_.Service();
        for (Client& c : clients_) Serviced(c);
    }
    // What the server must have made of everything the client said.
    void Serviced(Client& c) {
        if (c.state == State::Dropped) return;
        const bool saidMore = !c.unread.empty();
        c.said += c.unread;
        c.unread.clear();
        if (c.state == State::Named) {
            if (saidMore || c.halfClosed || c.closed) c.state = State::Dropped;
            return;
        }
        const int item = c.said.size() == 4 && c.said.back() == '\n'
                             ? link::ItemNumber(std::string_view(c.said).substr(0, 3))
                             : 0;
        if (item != 0) {
            // The item's text goes out as the name is read; the end of the connection, read
            // next, drops the client.
            c.state = c.halfClosed || c.closed ? State::Dropped : State::Named;
            c.item = item;
            c.expected += texts_[static_cast<size_t>(item)] + "\n";
        } else if (c.halfClosed || c.closed || !CouldBeAName(c.said)) {
            c.state = State::Dropped;
        }
    }
    // Text without a line feed, no longer than an item's name: the name may still come.
    static bool CouldBeAName(const std::string& said) {
        return said.size() <= 3 && said.find('\n') == std::string::npos;
    }

    void SetItemStep(std::string_view& steps) {
        const int item = Take(steps) % (link::kItems + 2); // 0 and 5 are no items
        const std::string text(TakeText(steps, Take(steps) % (link::kMaxText + 8)));
        const bool valid = item >= 1 && item <= link::kItems && link::IsFrameable(text);
        try {
            server_.SetItem(item, text);
            if (!valid) Finding("an unframeable text or no item was taken");
        } catch (const std::invalid_argument&) {
            if (valid) Finding("a good text was refused");
            return;
        }
        texts_[static_cast<size_t>(item)] = text;
        for (Client& c : clients_) {
            if (c.state != State::Named || c.item != item) continue;
            if (c.closed)
                c.state = State::Dropped; // a write to a hung-up client fails
            else
                c.expected += text + "\n";
        }
    }

    void Check() {
        std::array<int, link::kItems + 1> named{};
        for (size_t k = 0; k < clients_.size(); ++k) {
            Client& c = clients_[k];
            if (c.state == State::Named) ++named[static_cast<size_t>(c.item)];
            if (!c.closed) CheckHeard(c, k);
        }
        for (int i = 1; i <= link::kItems; ++i)
            if (server_.Subscribers(i) != named[static_cast<size_t>(i)])
                Finding(link::ItemName(i) + " has " + std::to_string(server_.Subscribers(i)) +
                        " subscribers, not " + std::to_string(named[static_cast<size_t>(i)]));
    }
    // Reads what the server sent so far: exactly what the rules say, and the end of the
    // connection exactly when the client was dropped.
    static void CheckHeard(Client& c, size_t k) {
        char buf[4096];
        ssize_t n;
        while ((n = recv(c.fd, buf, sizeof buf, MSG_DONTWAIT)) > 0)
            c.heard.append(buf, static_cast<size_t>(n));
        const bool ended = n == 0 || (n < 0 && errno == ECONNRESET);
        const std::string who = "client " + std::to_string(k);
        if (n < 0 && !ended && errno != EAGAIN) Finding(who + ": " + std::strerror(errno));
        if (ended != (c.state == State::Dropped))
            Finding(who + (ended ? " was dropped" : " is still linked"));
        if (c.heard != c.expected)
            Finding(who + " heard \"" + c.heard + "\", not \"" + c.expected + "\"");
    }

    LinkServer server_;
    std::vector<Client> clients_;
    std::array<std::string, link::kItems + 1> texts_{"", "0", "0", "0", "0"};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string tmp = std::filesystem::temp_directory_path().string();
    Scenario scenario(tmp);
    scenario.Run(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
