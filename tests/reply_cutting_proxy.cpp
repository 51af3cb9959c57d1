// A loopback TCP proxy for tests: forwards every connection made to it to a
// server on loopback, and on request loses the server's next answer, as a
// network that drops a reply would.
//
//   tarvek-test-proxy SERVER_PORT PORT_FILE
//
// It listens on a free loopback port, which it writes to PORT_FILE, and runs
// until it is killed. SIGUSR1 arms it: the next bytes the server sends on
// any connection are dropped and that connection is closed on both sides.
// SIGUSR2 arms it to drop everything the server sends from then on, keeping
// the connections open. Each time it is armed it writes "armed" on a line
// of its standard output.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

volatile sig_atomic_t cut_next = 0;
volatile sig_atomic_t drop_all = 0;
volatile sig_atomic_t announce = 0;

extern "C" void on_cut_next(int) {
    cut_next = 1;
    announce = 1;
}
extern "C" void on_drop_all(int) {
    drop_all = 1;
    announce = 1;
}

struct Link {
    int client;
    int server;
};

int listen_on_loopback(std::uint16_t& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 16) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        std::perror("listen");
        std::exit(1);
    }
    port = ntohs(address.sin_port);
    return fd;
}

int connect_to_server(std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        if (fd >= 0) ::close(fd);
        return -1;
    }
    return fd;
}

bool send_all(int fd, const char* data, ssize_t size) {
    while (size > 0) {
        const ssize_t sent = ::send(fd, data, static_cast<std::size_t>(size), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        data += sent;
        size -= sent;
    }
    return true;
}

void close_link(Link& link) {
    ::close(link.client);
    ::close(link.server);
    link.client = link.server = -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SERVER_PORT PORT_FILE\n", argv[0]);
        return 2;
    }
    const auto server_port = static_cast<std::uint16_t>(std::atoi(argv[1]));
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = on_cut_next;  // no SA_RESTART: poll() returns to tell
    sigaction(SIGUSR1, &action, nullptr);
    action.sa_handler = on_drop_all;
    sigaction(SIGUSR2, &action, nullptr);

    std::uint16_t port = 0;
    const int listener = listen_on_loopback(port);
    {
        const std::string file = argv[2];
        std::ofstream(file + ".part") << port << "\n";
        std::rename((file + ".part").c_str(), file.c_str());
    }

    std::vector<Link> links;
    char buffer[65536];
    for (;;) {
        if (announce) {
            announce = 0;
            std::printf("armed\n");
            std::fflush(stdout);
        }
        std::vector<pollfd> watched{{listener, POLLIN, 0}};
        for (const Link& link : links) {
            watched.push_back({link.client, POLLIN, 0});
            watched.push_back({link.server, POLLIN, 0});
        }
        if (::poll(watched.data(), watched.size(), -1) < 0) continue;  // a signal
        // The links polled; one accepted now waits for the next round.
        const std::size_t polled = links.size();
        if (watched[0].revents & POLLIN) {
            const int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            const int server = client >= 0 ? connect_to_server(server_port) : -1;
            if (server >= 0) {
                links.push_back({client, server});
            } else if (client >= 0) {
                ::close(client);
            }
        }
        for (std::size_t i = 0; i < polled; ++i) {
            Link& link = links[i];
            const short from_client = watched[1 + 2 * i].revents;
            const short from_server = watched[2 + 2 * i].revents;
            if (from_client & (POLLIN | POLLHUP | POLLERR)) {
                const ssize_t n = ::recv(link.client, buffer, sizeof buffer, 0);
                if (n <= 0 || !send_all(link.server, buffer, n)) {
                    close_link(link);
                    continue;
                }
            }
            if (from_server & (POLLIN | POLLHUP | POLLERR)) {
                const ssize_t n = ::recv(link.server, buffer, sizeof buffer, 0);
                if (n > 0 && cut_next) {
                    cut_next = 0;
                    close_link(link);
                    continue;
                }
                if (n > 0 && drop_all) continue;
                if (n <= 0 || !send_all(link.client, buffer, n)) close_link(link);
            }
        }
        std::erase_if(links, [](const Link& link) { return link.client < 0; });
    }
}
