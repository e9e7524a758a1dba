// What the browser backend's services tell each other, and the page's side of them
// (web_page.js, linked as a JavaScript library): the canvas, the Fullscreen API, the
// DOM's key and mouse events and the WebAudio output. Not for game code.
#pragma once
#include <cstdint>

// The page's operations, written in JavaScript (web_page.js).
extern "C" {
// True when the page holds the game's canvas with a 2D context. Called by initDisplay.
int plkWebInitDisplay();
// Tells the page that the game has ended (its exit sequence ran). Called at exit.
void plkWebEnded();
// Gives the canvas width x height pixels; false without a canvas. Called by openScreenInWindow.
int plkWebOpenScreen(int width, int height);
// Shows a frame: the canvas filled with `clear` (red in the low byte), then, when
// `pixels` is not null, the spriteWidth x spriteHeight RGBA pixels scaled
// nearest-neighbour to width x height at (x, y). Called by presentFrame.
void plkWebPresent(std::uint32_t clear, const std::uint32_t* pixels, int spriteWidth, int spriteHeight,
                   int x, int y, int width, int height);
// Waits for the browser's next animation frame: the page paints what was presented,
// handles its events, and the game goes on. Called by presentFrame.
void plkWebAwaitFrame();

// Opens the game's window on the page: the canvas at width x height with the title, in
// the page (framed) or in the browser's full screen (borderless). Called by openWindow.
void plkWebOpenWindow(int width, int height, int borderless, const char* title);
// Leaves the browser's full screen if the page is in it. Called by closeAllWindows.
void plkWebLeaveFullscreen();
// True once after the browser left full screen by itself (its own Escape, its menu, a
// refused request) while the game's window was the borderless one. Called by pollKeyboard.
int plkWebTakeFullscreenExit();
// The screen's size in device pixels. Called by examineDesktops.
int plkWebScreenWidth();
int plkWebScreenHeight();
// Shows the message on the page in place of the game. Called by showMessage.
void plkWebShowMessage(const char* title, const char* text);
// True while the page has the keyboard focus. Called by pollKeyboard.
int plkWebHasFocus();
// The pointer in canvas pixels, -1 each when it is not over the canvas. Called by the mouse.
int plkWebPointerX();
int plkWebPointerY();
// Starts and stops listening to the page's key and mouse events. Called by
// initKeyboard and closeKeyboard.
void plkWebListen(int on);

// True where the browser has WebAudio. Called by initSound.
int plkWebSoundAvailable();
// How many sample frames the output wants now to keep `targetFrames` queued ahead of
// what it plays: 0 while there is no running output yet. Called by the sound pump.
int plkWebSoundWanted(int targetFrames);
// Hands the output `frames` mono 16-bit frames to play after those given before.
// Called by the sound pump.
void plkWebSoundPost(const std::int16_t* samples, int frames);
// The stream frame the listener hears now, by the AudioContext's own account of its
// output (getOutputTimestamp, outputLatency), with `atMillis` set to the performance
// clock's reading it is for; -1 when the context has told nothing yet. Called by the
// sound pump.
double plkWebSoundHeard(double* atMillis);
// Closes the AudioContext. Called by closeSound.
void plkWebSoundClose();

// The game's side, called by the page's event listeners (exported from the wasm).
// A key went down (1) or up (0), by its USB HID usage (web_input.cpp).
void plkWebKeyEvent(int usage, int down);
// Every key went up: the page lost the focus, and its key-ups go elsewhere (web_input.cpp).
void plkWebAllKeysUp();
// A mouse button (1 left, 2 right) went down (1) or up (0) over the canvas (web_input.cpp).
void plkWebMouseButton(int virtualKey, int down);
// Queues a window event for nextWindowEvent: the page's full-screen button (web_window.cpp).
void plkWebPostEvent(int event);
}

namespace plk {

// The game's window is open and is the borderless, full-screen one (web_window.cpp).
bool webWindowOpen();
bool webWindowBorderless();
// Queues a window event for nextWindowEvent, while the window is open (web_window.cpp).
void webPostEvent(int event);
// The page's key, focus and mouse events, for the snapshot and the mouse latch (web_input.cpp).
void webKeyEvent(int usage, bool down);
void webAllKeysUp();
void webMouseButton(int virtualKey, bool down);
// Feeds the WebAudio output from the mixer and reports its timing to the heard clock;
// once per animation frame (web_sound.cpp). Called by presentFrame.
void webPumpSound();

}  // namespace plk
