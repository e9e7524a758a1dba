// A scripted player for the real game in a virtual X server. It hears the game through
// SDL's disk audio driver (the recording's growth is the song's position), presses
// through xdotool, and reads the window's text lines against the game's own font sheet.
// Usage: song_player play|idle|round RECORDING.raw ASSET_DIR WINDOW_ID
//   play: from the title, presses on every beat of the chart (Left Ctrl, Left Shift,
//         the left button, Right Ctrl, Right Shift, the right button in turn), checks
//         "BEST COMBO:158" and "SCORE:316" at the song's end, then the title.
//   idle: from the title, the start press and nothing more: the game-over screen must
//         come on step 156.
//   round: as idle, for a game whose sound may play nowhere (RECORDING is "-"): the
//         title, the start press, "GAME OVER" by the game's own clock, a press, and the
//         title again; prints when each came, in seconds of wall time after the start
//         press: "game over after S s", "title after S s".
// The recording is mono 16-bit at 44,100 Hz. Under Xvfb the disk driver writes a few
// per cent faster than wall time, so all timing is against frames written.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <png.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int stepFrames = 44100 * 15 / 75;  // sample frames per chart step
constexpr int chartSteps = 2048;
constexpr int songSteps = 736;
constexpr int lastJudgedStep = 701;
// A press reaches the game's event loop about 17 ms after xdotool is started and is
// judged on the next frame, up to 17 ms later. Sent this long before the beat, in
// sample frames, it lands in the middle of the -49/+51 ms window: tried here, every
// one of 30 beats was hit with leads from 0 to about 70 ms, and misses began at -15
// and at 80 ms.
constexpr int pressLeadFrames = 44100 * 38 / 1000;
// The device mixes a buffer ahead of what is heard: the recording runs this far ahead.
constexpr int bufferFrames = 512;
constexpr int scale = 3;  // window pixels per frame-buffer pixel
constexpr int cellWidth = 6, cellHeight = 8;
constexpr const char* prompt = "CTRL OR SHIFT OR MOUSE BUTTON TO START";
// The inputs pressed in turn, one per beat; 0 is a mouse button.
constexpr KeySym inputKeys[] = {XK_Control_L, XK_Shift_L, 0, XK_Control_R, XK_Shift_R, 0};

std::string recordingPath;
Display* display = nullptr;
Window window = 0;
std::vector<std::uint64_t> glyphInk(127, 0);  // by character code, 6 x 8 bits

void say(const std::string& text) {
    std::printf("song_player: %s\n", text.c_str());
    std::fflush(stdout);
}

long recordedFrames() {
    struct stat st {};
    return stat(recordingPath.c_str(), &st) == 0 ? static_cast<long>(st.st_size / 2) : 0;
}

void pause(int micros) { std::this_thread::sleep_for(std::chrono::microseconds(micros)); }

// Waits until the recording holds `frames` sample frames; false when it stops growing
// on the way, which a game that hangs or quits would show.
bool awaitFrames(long frames) {
    long last = recordedFrames();
    auto lastGrowth = std::chrono::steady_clock::now();
    while (last < frames) {
        pause(300);
        const long now = recordedFrames();
        if (now != last) {
            last = now;
            lastGrowth = std::chrono::steady_clock::now();
        } else if (std::chrono::steady_clock::now() - lastGrowth > std::chrono::seconds(2)) {
            return false;
        }
    }
    return true;
}

// The first sample frame at or after `from` whose sound is above the noise floor.
long firstSoundFrom(long from) {
    std::ifstream in(recordingPath, std::ios::binary);
    in.seekg(from * 2);
    std::int16_t sample = 0;
    for (long frame = from; in.read(reinterpret_cast<char*>(&sample), 2); ++frame) {
        if (sample > 64 || sample < -64) return frame;
    }
    return -1;
}

// Starts xdotool with these arguments and does not wait for it.
void xdotool(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdotool", nullptr, nullptr, argv.data(), environ) != 0) say("cannot start xdotool");
}

// One press and release of the input for beat number `n`, the six in turn.
void press(int n) {
    const int which = n % 6;
    if (inputKeys[which] != 0) {
        // By key code: given the name Shift_R or Control_R, xdotool holds the left key too.
        const std::string key = std::to_string(XKeysymToKeycode(display, inputKeys[which]));
        xdotool({"keydown", key, "sleep", "0.06", "keyup", key});
    } else {
        const std::string button = which == 2 ? "1" : "3";
        xdotool({"mousedown", button, "sleep", "0.06", "mouseup", button});
    }
}

bool loadFont(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return false;
    image.format = PNG_FORMAT_GRAY;
    std::vector<unsigned char> grey(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, grey.data(), 0, nullptr) == 0) return false;
    for (int code = 33; code <= 126; ++code) {
        const int cell = code - 32, cx = (cell % 32) * 8, cy = (cell / 32) * 8;
        std::uint64_t ink = 0;
        for (int row = 0; row < cellHeight; ++row) {
            for (int column = 0; column < cellWidth; ++column) {
                if (grey[(cy + row) * image.width + cx + column] > 127) ink |= std::uint64_t{1} << (row * cellWidth + column);
            }
        }
        glyphInk[code] = ink;
    }
    return true;
}

// Rows y to y + 7 of the frame buffer as the window shows them, ink or not, each
// frame-buffer pixel taken from the middle of its 3 x 3 block.
std::vector<bool> lineInk(int y) {
    std::vector<bool> ink(256 * cellHeight, false);
    XImage* image = XGetImage(display, window, 0, y * scale, 256 * scale, cellHeight * scale, AllPlanes, ZPixmap);
    if (image == nullptr) return ink;
    for (int row = 0; row < cellHeight; ++row) {
        for (int x = 0; x < 256; ++x) {
            const unsigned long pixel = XGetPixel(image, x * scale + 1, row * scale + 1);
            const int red = (pixel >> 16) & 255, green = (pixel >> 8) & 255, blue = pixel & 255;
            ink[row * 256 + x] = red + green + blue > 3 * 127;
        }
    }
    XDestroyImage(image);
    return ink;
}

// The text of a line between columns x0 and x1, read cell by cell at whichever of the
// six offsets reads most of its ink as characters; "?" is ink that is no character.
std::string readLine(int y, int x0 = 0, int x1 = 256) {
    const std::vector<bool> ink = lineInk(y);
    std::string best;
    int bestUnread = 1 << 30;
    for (int offset = 0; offset < cellWidth; ++offset) {
        std::string line;
        int unread = 0;
        for (int x = x0 + offset; x + cellWidth <= x1; x += cellWidth) {
            std::uint64_t cell = 0;
            for (int row = 0; row < cellHeight; ++row) {
                for (int column = 0; column < cellWidth; ++column) {
                    if (ink[row * 256 + x + column]) cell |= std::uint64_t{1} << (row * cellWidth + column);
                }
            }
            char c = cell == 0 ? ' ' : '?';
            for (int code = 33; code <= 126 && c == '?'; ++code) {
                if (glyphInk[code] == cell) c = static_cast<char>(code);
            }
            unread += c == '?';
            line += c;
        }
        const std::size_t start = line.find_first_not_of(' ');
        if (start == std::string::npos) continue;
        if (unread < bestUnread) {
            bestUnread = unread;
            best = line.substr(start, line.find_last_not_of(' ') - start + 1);
        }
    }
    return best;
}

std::vector<int> chartBeats(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::int32_t> values(1 + chartSteps, 0);
    in.read(reinterpret_cast<char*>(values.data()), static_cast<std::streamsize>(values.size() * 4));
    std::vector<int> beats;
    for (int s = 0; s < chartSteps; ++s) {
        if (values[1 + s] != 0) beats.push_back(s);
    }
    return beats;
}

// Presses Left Ctrl on the title; the sample frame at which the song began, -1 if it
// did not begin within 5 s.
long startTheSong() {
    const long before = recordedFrames();
    xdotool({"keydown", "Control_L", "sleep", "0.06", "keyup", "Control_L"});
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < end) {
        pause(20000);
        const long start = firstSoundFrom(before);
        if (start >= 0) return start;
    }
    return -1;
}

// The step the game hears now, at the latest.
int stepHeard(long songStart) { return static_cast<int>((recordedFrames() - songStart) / stepFrames); }

int play(long songStart, const std::vector<int>& beats) {
    int n = 0;
    std::string lastScore = "0";
    for (int beat : beats) {
        const long at = songStart + static_cast<long>(beat) * stepFrames;
        if (!awaitFrames(at - pressLeadFrames + bufferFrames / 2)) {
            say("the recording stopped growing");
            return 1;
        }
        press(n++);
        // Halfway into the beat's step the score must have counted it.
        awaitFrames(at + stepFrames / 2);
        const std::string score = readLine(0, 200, 256);
        if (score == lastScore) say("beat " + std::to_string(n) + " on step " + std::to_string(beat) + " was not scored");
        lastScore = score;
    }
    // The end-of-song screen, while the rest of the song plays out.
    awaitFrames(songStart + static_cast<long>(lastJudgedStep + 3) * stepFrames);
    const std::string top = readLine(0), bottom = readLine(136);
    say("at the song's end the window reads \"" + top + "\" and \"" + bottom + "\"");
    int failures = 0;
    if (top != "BEST COMBO:158") ++failures, say("expected \"BEST COMBO:158\"");
    if (bottom != "SCORE:316") ++failures, say("expected \"SCORE:316\"");

    // Then the title: its prompt scrolls in along the top line.
    awaitFrames(songStart + static_cast<long>(songSteps) * stepFrames + 44100 * 2);
    const std::string title = readLine(0);
    say("after the song the top line reads \"" + title + "\"");
    const std::string shown = title.substr(0, title.find('?'));
    if (shown.size() < 8 || std::string(prompt).find(shown) != 0) ++failures, say("expected the title's prompt");
    if (!readLine(136).empty()) ++failures, say("expected nothing on the title's bottom line");
    return failures == 0 ? 0 : 1;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The title's prompt scrolls in along the top line: some of its start is shown.
bool titleShown() {
    const std::string top = readLine(0);
    const std::string shown = top.substr(0, top.find('?'));
    return shown.size() >= 3 && std::string(prompt).find(shown) == 0 && readLine(136).empty();
}

// Waits up to `seconds` for `seen`; false when it did not come.
bool awaitScreen(bool (*seen)(), double seconds) {
    const auto start = std::chrono::steady_clock::now();
    while (!seen()) {
        if (secondsSince(start) > seconds) return false;
        pause(20000);
    }
    return true;
}

int round() {
    if (!awaitScreen(titleShown, 20)) return say("the title did not show"), 1;
    auto pressed = std::chrono::steady_clock::now();
    bool started = false;
    for (int tries = 0; tries < 10 && !started; ++tries) {
        pressed = std::chrono::steady_clock::now();
        xdotool({"keydown", "Control_L", "sleep", "0.06", "keyup", "Control_L"});
        started = awaitScreen([] { return !titleShown(); }, 1.0);
    }
    if (!started) return say("the start press started no game"), 1;
    say("the game started");
    if (!awaitScreen([] { return readLine(0) == "GAME OVER"; }, 90)) return say("no game over in 90 s"), 1;
    say("game over after " + std::to_string(secondsSince(pressed)) + " s");
    for (int tries = 0; tries < 40; ++tries) {
        xdotool({"keydown", "Shift_L", "sleep", "0.06", "keyup", "Shift_L"});
        if (awaitScreen(titleShown, 0.5)) {
            say("title after " + std::to_string(secondsSince(pressed)) + " s");
            return 0;
        }
    }
    say("the title did not come back");
    return 1;
}

int idle(long songStart) {
    while (stepHeard(songStart) < 200) {
        const std::string top = readLine(0);
        if (top == "GAME OVER") {
            const long heard = recordedFrames() - bufferFrames - songStart;
            const int stepNow = static_cast<int>(heard / stepFrames);
            say("\"GAME OVER\" shown on step " + std::to_string(stepNow) + ", phase " +
                std::to_string((heard % stepFrames) * 256 / stepFrames));
            const std::string bottom = readLine(136);
            say("the bottom line reads \"" + bottom + "\"");
            return stepNow == 156 && bottom == "SCORE:0" ? 0 : 1;
        }
        pause(4000);
    }
    say("no game over by step 200");
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const bool known = argc == 5 && (std::strcmp(argv[1], "play") == 0 || std::strcmp(argv[1], "idle") == 0 ||
                                     std::strcmp(argv[1], "round") == 0);
    if (!known) {
        std::fprintf(stderr, "usage: song_player play|idle|round RECORDING.raw ASSET_DIR WINDOW_ID\n");
        return 2;
    }
    std::signal(SIGCHLD, SIG_IGN);  // the xdotool children reap themselves
    recordingPath = argv[2];
    const std::string assets = argv[3];
    window = static_cast<Window>(std::strtoul(argv[4], nullptr, 0));
    display = XOpenDisplay(nullptr);
    if (display == nullptr || window == 0) {
        std::fprintf(stderr, "song_player: no X display or window\n");
        return 2;
    }
    if (!loadFont(assets + "/fontSheet.png")) {
        std::fprintf(stderr, "song_player: cannot read %s/fontSheet.png\n", assets.c_str());
        return 2;
    }
    if (std::strcmp(argv[1], "round") == 0) {
        const int result = round();
        XCloseDisplay(display);
        return result;
    }
    const std::vector<int> beats = chartBeats(assets + "/tempoChart.bin");
    if (beats.size() != 158) {
        std::fprintf(stderr, "song_player: the chart has %zu beats, not 158\n", beats.size());
        return 2;
    }
    const long songStart = startTheSong();
    if (songStart < 0) {
        say("the start press started no song");
        return 1;
    }
    say("the song starts at frame " + std::to_string(songStart) + " of the recording");
    const int result = std::strcmp(argv[1], "play") == 0 ? play(songStart, beats) : idle(songStart);
    XCloseDisplay(display);
    return result;
}
