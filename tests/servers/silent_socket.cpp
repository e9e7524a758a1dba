// A sound server that hangs before it says a word: a Unix socket at PATH that accepts
// every connection and never reads from it or answers, until the tool is killed.
//   silent_socket PATH
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2 || std::strlen(argv[1]) >= sizeof(sockaddr_un{}.sun_path)) {
        std::fprintf(stderr, "usage: silent_socket PATH\n");
        return 2;
    }
    const int listening = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, argv[1]);
    unlink(argv[1]);
    if (listening < 0 || bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listening, 64) != 0) {
        std::perror("silent_socket");
        return 1;
    }
    std::vector<int> held;  // every connection stays open, unread
    for (;;) {
        const int connection = accept(listening, nullptr, nullptr);
        if (connection >= 0) held.push_back(connection);
    }
}
