// Message boxes: SDL's simple box, and the same line on stderr for when no display
// can show one.
//
// SDL shows the box from a child process and waits for it; meanwhile SDL's own
// SIGTERM and SIGINT handler only queues a quit event that nobody reads, so the game
// could not be stopped until the box was clicked. While a box is up, those signals
// dismiss it instead (they end the child showing it), and the caller goes on to its
// exit sequence as after a click on OK.
#include <cerrno>
#include <csignal>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include <SDL.h>

#include "platform/display/window.h"

namespace plk {
namespace {

constexpr int TerminationSignals[] = {SIGTERM, SIGINT};
constexpr int SignalCount = 2;

volatile std::sig_atomic_t dismissRequested = 0;  // a termination signal came while a box was up

// Writes "/proc/self/task/PID/children" (PID: the main thread, which shows the box)
// into `path`, by hand: nothing else is safe inside a signal handler.
void childrenListPath(char (&path)[64]) {
    const char head[] = "/proc/self/task/";
    const char tail[] = "/children";
    char digits[16];
    int count = 0;
    for (long pid = getpid(); pid > 0 && count < 16; pid /= 10) digits[count++] = static_cast<char>('0' + pid % 10);
    int at = 0;
    for (const char* c = head; *c != 0; ++c) path[at++] = *c;
    while (count > 0) path[at++] = digits[--count];
    for (const char* c = tail; *c != 0; ++c) path[at++] = *c;
    path[at] = 0;
}

// Ends every child of the main thread: the box's process (the game starts no other).
void endBoxProcesses() {
    char path[64];
    childrenListPath(path);
    const int file = open(path, O_RDONLY | O_CLOEXEC);
    if (file < 0) return;
    char list[256];
    const ssize_t length = read(file, list, sizeof list - 1);
    close(file);
    long child = 0;
    for (ssize_t i = 0; i <= length; ++i) {
        if (i < length && list[i] >= '0' && list[i] <= '9') {
            child = child * 10 + (list[i] - '0');
        } else {
            if (child > 0) kill(static_cast<pid_t>(child), SIGKILL);
            child = 0;
        }
    }
}

void dismissBox(int /*signal*/) {
    const int savedErrno = errno;
    dismissRequested = 1;
    endBoxProcesses();
    errno = savedErrno;
}

}  // namespace

void showMessage(const char* title, const char* text, int /*flags*/) {
    std::fprintf(stderr, "%s: %s\n", title != nullptr ? title : "", text != nullptr ? text : "");
    // Under it, for whoever reads stderr, why: the box itself keeps the message alone.
    std::string reason = SDL_GetError() != nullptr ? SDL_GetError() : "";
    for (char& c : reason) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';  // it goes to a terminal
    }
    if (!reason.empty()) std::fprintf(stderr, "  SDL: %s\n", reason.c_str());
    struct sigaction dismiss {};
    dismiss.sa_handler = dismissBox;
    sigemptyset(&dismiss.sa_mask);
    dismiss.sa_flags = SA_RESTART;
    struct sigaction previous[SignalCount] {};
    dismissRequested = 0;
    for (int i = 0; i < SignalCount; ++i) {
        sigaction(TerminationSignals[i], nullptr, &previous[i]);
        // A signal ignored from the start (SIGINT of a job in the background) stays so.
        if (previous[i].sa_handler != SIG_IGN) sigaction(TerminationSignals[i], &dismiss, nullptr);
    }
    if (dismissRequested == 0) SDL_ShowSimpleMessageBox(0, title, text, nullptr);
    for (int i = 0; i < SignalCount; ++i) sigaction(TerminationSignals[i], &previous[i], nullptr);
}

}  // namespace plk
