#include "tests/servers/private_pipewire.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

namespace plk::test {
namespace {

namespace fs = std::filesystem;

std::string runtimeDir;           // the server's runtime folder, empty when none runs
pid_t busPid = 0, daemonPid = 0, sessionPid = 0;
int silentSocket = -1;            // the listening socket of pointAtSilentSocket, -1 when none

// Starts a program with its output in a log of the runtime folder. It is killed when
// the test process ends, also when a test crashes before it could stop it.
pid_t spawn(std::vector<std::string> args, const std::string& logName) {
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    const std::string log = runtimeDir + "/" + logName;
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) return 0;
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(127);  // the test ended before the line above
        const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (fd >= 0) {
            dup2(fd, 1);
            dup2(fd, 2);
            close(fd);
        }
        execvp(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

// Runs a tool to its end; its exit status, -1 when it could not start.
int run(std::vector<std::string> args) {
    const pid_t pid = spawn(std::move(args), "tools.log");
    if (pid == 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Writes TEXT to the file PATH, making its folder.
bool writeFile(const fs::path& path, const std::string& text) {
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    return std::fclose(file) == 0 && written;
}

bool awaitPath(const std::string& path) {
    for (int i = 0; i < 500; ++i) {
        if (fs::exists(path)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

void stop(pid_t& pid) {
    if (pid == 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    pid = 0;
}

// What pw-metadata prints for the default sink, empty when it prints nothing.
std::string defaultSinkLine() {
    const std::string out = runtimeDir + "/default.txt";
    const std::string command = "pw-metadata -n default 0 default.audio.sink > " + out + " 2>/dev/null";
    if (std::system(command.c_str()) != 0) return {};
    std::FILE* file = std::fopen(out.c_str(), "r");
    if (file == nullptr) return {};
    std::string text;
    char chunk[512];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) text.append(chunk, n);
    std::fclose(file);
    return text;
}

}  // namespace

bool startPipewire(std::string& why, bool withSessionManager) {
    char pattern[] = "plk-pipewire-XXXXXX";
    const std::string templ = (fs::temp_directory_path() / pattern).string();
    std::vector<char> name(templ.begin(), templ.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr) {
        why = "no runtime folder";
        return false;
    }
    runtimeDir = name.data();
    // The session manager keeps what it learnt (default sinks, stream targets) under
    // the state and config folders: private ones, so no run leans on another.
    setenv("XDG_RUNTIME_DIR", runtimeDir.c_str(), 1);
    setenv("XDG_STATE_HOME", (runtimeDir + "/state").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (runtimeDir + "/config").c_str(), 1);
    unsetenv("PIPEWIRE_RUNTIME_DIR");
    // Clients reach this server by its path alone: by its socket's name, a client that
    // finds no server there goes on to the machine's own place for one (/run/pipewire).
    setenv("PIPEWIRE_REMOTE", (runtimeDir + "/pipewire-0").c_str(), 1);
    // No device of the machine: the session manager would open the sound cards (and on
    // a desktop take them from the desktop's own server); the test's sinks are the
    // only sinks there are.
    const fs::path lua = fs::path(runtimeDir) / "config/wireplumber";
    if (!writeFile(lua / "main.lua.d/90-plk-no-devices.lua",
                   "alsa_monitor.enabled = false\nv4l2_monitor.enabled = false\nlibcamera_monitor.enabled = false\n") ||
        !writeFile(lua / "bluetooth.lua.d/90-plk-no-devices.lua", "bluez_monitor.enabled = false\n")) {
        why = "the session manager's configuration could not be written";
        return false;
    }
    const std::string bus = runtimeDir + "/bus";
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + bus).c_str(), 1);
    busPid = spawn({"dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=unix:path=" + bus}, "dbus.log");
    if (busPid == 0 || !awaitPath(bus)) {
        why = "dbus-daemon did not start";
        return false;
    }
    daemonPid = spawn({"pipewire"}, "pipewire.log");
    if (daemonPid == 0 || !awaitPath(runtimeDir + "/pipewire-0")) {
        why = "pipewire did not start";
        return false;
    }
    if (withSessionManager && !startSessionManager()) {
        why = "wireplumber did not start";
        return false;
    }
    if (!withSessionManager) {
        if (!createSink("test_sink")) {
            why = "no sink";
            return false;
        }
        return true;
    }
    if (!createSink("test_sink") || !awaitDefaultSink("test_sink")) {
        why = "no default sink (see " + runtimeDir + "/wireplumber.log)";
        return false;
    }
    return true;
}

void stopPipewire() {
    holdPipewireDaemon(false);
    stop(sessionPid);
    stop(daemonPid);
    if (silentSocket >= 0) close(silentSocket);
    silentSocket = -1;
    stop(busPid);
    if (!runtimeDir.empty()) {
        std::error_code ignored;
        fs::remove_all(runtimeDir, ignored);
    }
    runtimeDir.clear();
}

void killPipewireDaemon() {
    if (daemonPid == 0) return;
    kill(daemonPid, SIGKILL);
    waitpid(daemonPid, nullptr, 0);
    daemonPid = 0;
}

void holdPipewireDaemon(bool held) {
    if (daemonPid != 0) kill(daemonPid, held ? SIGSTOP : SIGCONT);
}

void killSessionManager() {
    if (sessionPid == 0) return;
    kill(sessionPid, SIGKILL);
    waitpid(sessionPid, nullptr, 0);
    sessionPid = 0;
}

bool startSessionManager() {
    if (sessionPid == 0) sessionPid = spawn({"wireplumber"}, "wireplumber.log");
    return sessionPid != 0;
}

bool pointAtSilentSocket() {
    pointAtNoServer();
    const std::string path = runtimeDir + "/pipewire-0";
    silentSocket = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (silentSocket < 0 || path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    // Listening is enough: the kernel completes each connection, and nobody reads.
    return bind(silentSocket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
           listen(silentSocket, 16) == 0;
}

void pointAtNoServer() {
    char pattern[] = "plk-noserver-XXXXXX";
    const std::string templ = (fs::temp_directory_path() / pattern).string();
    std::vector<char> name(templ.begin(), templ.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) != nullptr) runtimeDir = name.data();
    setenv("XDG_RUNTIME_DIR", runtimeDir.c_str(), 1);
    unsetenv("PIPEWIRE_RUNTIME_DIR");
    // A path where no server is: named by the socket's name alone, the output would go
    // on to the machine's own place for one (/run/pipewire) and find any server there.
    setenv("PIPEWIRE_REMOTE", (runtimeDir + "/pipewire-0").c_str(), 1);
}

bool createSink(const std::string& name) {
    return run({"pw-cli", "create-node", "adapter",
                "{ factory.name=support.null-audio-sink node.name=" + name +
                    " media.class=Audio/Sink object.linger=true audio.position=[MONO] }"}) == 0;
}

bool destroySink(const std::string& name) { return run({"pw-cli", "destroy", name}) == 0; }

bool forceQuantum(int frames) {
    return run({"pw-metadata", "-n", "settings", "0", "clock.force-quantum", std::to_string(frames)}) == 0;
}

bool chooseDefaultSink(const std::string& name) {
    return run({"pw-metadata", "-n", "default", "0", "default.configured.audio.sink",
                "{ \"name\": \"" + name + "\" }", "Spa:String:JSON"}) == 0;
}

bool awaitDefaultSink(const std::string& name) {
    const std::string wanted = "\"" + name + "\"";
    for (int i = 0; i < 100; ++i) {
        if (defaultSinkLine().find(wanted) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

}  // namespace plk::test
