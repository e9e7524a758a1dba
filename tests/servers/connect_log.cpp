// Preloaded into a program a server test starts (LD_PRELOAD), it notes every address
// the program tries to connect() to, whether or not anything answers there, one line
// each in the file that PLK_CONNECT_LOG names:
//   unix PATH        a socket in the file system
//   unix @NAME       a socket in the abstract namespace
//   inet ADDRESS     an IPv4 or IPv6 address, with its port
//   family N         anything else (netlink, ...)
// The sound libraries, Xlib and D-Bus all connect through the C library's connect(),
// which this one stands in front of. Each line is one write() to a file opened for
// appending: lines of the program's threads never mix.
#include <arpa/inet.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using ConnectCall = int (*)(int, const sockaddr*, socklen_t);

// One line for ADDRESS of LENGTH bytes into LINE (SIZE bytes).
void describe(const sockaddr* address, socklen_t length, char* line, std::size_t size) {
    char text[INET6_ADDRSTRLEN] = "";
    if (address == nullptr || length < sizeof(sa_family_t)) {
        std::snprintf(line, size, "family none\n");
    } else if (address->sa_family == AF_UNIX) {
        const auto* unix = reinterpret_cast<const sockaddr_un*>(address);
        const std::size_t offset = offsetof(sockaddr_un, sun_path);
        const std::size_t pathBytes = length > offset ? length - offset : 0;
        if (pathBytes > 0 && unix->sun_path[0] == '\0') {
            std::snprintf(line, size, "unix @%.*s\n", int(pathBytes - 1), unix->sun_path + 1);
        } else {
            std::snprintf(line, size, "unix %.*s\n", int(strnlen(unix->sun_path, pathBytes)), unix->sun_path);
        }
    } else if (address->sa_family == AF_INET) {
        const auto* inet = reinterpret_cast<const sockaddr_in*>(address);
        inet_ntop(AF_INET, &inet->sin_addr, text, sizeof text);
        std::snprintf(line, size, "inet %s %d\n", text, ntohs(inet->sin_port));
    } else if (address->sa_family == AF_INET6) {
        const auto* inet = reinterpret_cast<const sockaddr_in6*>(address);
        inet_ntop(AF_INET6, &inet->sin6_addr, text, sizeof text);
        std::snprintf(line, size, "inet %s %d\n", text, ntohs(inet->sin6_port));
    } else {
        std::snprintf(line, size, "family %d\n", int(address->sa_family));
    }
}

}  // namespace

// <sys/socket.h> declares connect with the C library's linkage, which this definition
// takes: it is the symbol the program's libraries find first.
int connect(int socket, const sockaddr* address, socklen_t length) {
    const char* logPath = std::getenv("PLK_CONNECT_LOG");
    if (logPath != nullptr && logPath[0] != '\0') {
        char line[sizeof(sockaddr_un::sun_path) + 32];
        describe(address, length, line, sizeof line);
        const int log = open(logPath, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (log >= 0) {
            const ssize_t written = write(log, line, std::strlen(line));
            (void)written;  // the connect goes ahead whatever becomes of its note
            close(log);
        }
    }
    const auto real = reinterpret_cast<ConnectCall>(dlsym(RTLD_NEXT, "connect"));
    return real != nullptr ? real(socket, address, length) : -1;
}
