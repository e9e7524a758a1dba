// Controls of the headless backend: what tests use to drive the game with no window,
// no sound card and no keyboard. Only test and tool code includes this.
#pragma once
#include <string>
#include <vector>
#include "platform/types.h"

namespace plk {

// Puts every headless service back to its first state: no window, no screen, no
// images, no sounds, no keys, no failures, a 1920 x 1080 desktop. Called by tests.
void headlessReset();

// Operations that a test can make fail.
enum class HeadlessOp { InitDisplay, InitKeyboard, InitSound, OpenWindow, OpenScreen };
// Makes `op` fail once it has succeeded `successes` more times (0: at the next call);
// -1 lets it succeed again. Called by tests.
void headlessFailAfter(HeadlessOp op, int successes);

// Display: the back buffer as last presented (width x height colours, red in the low
// byte), and how many frames have been presented. Called by tests.
const std::vector<Colour>& headlessPresentedScreen();
int headlessScreenWidth();
int headlessScreenHeight();
int headlessPresentCount();
// How many of those presents were made with setPresentWait(0), not waiting.
int headlessPresentsAtOnce();
// The frame buffer sprite's own 256 x 144 pixels (empty when there is no sprite 0).
const std::vector<Colour>& headlessSpritePixels(int sprite);
// Whether clearScreen, drawSprite and presentFrame build the screen's pixels; on after a
// reset. A test speed-up for long runs that never read the presented screen: off, the
// scaled copy is not made (frames are still counted). Called by the soak.
void headlessBuildScreen(bool build);

// Sound: mixes `frames` sample frames on the stand-in device, as if the sound card had
// played them; soundPosition then reports exactly what has been mixed. Called by tests.
void headlessAdvanceAudio(int frames);
// Plans the device to mix `frames` sample frames just before the `read`-th
// soundPosition call from now answers (1: the next call), so that the music moves on
// between two readings; one plan at a time, a new one replaces it, a `read` of 0
// cancels it.
// Called by tests.
void headlessAdvanceAudioAtRead(int read, int frames);
// Everything mixed since the last reset, mono 16-bit. Called by tests.
const std::vector<std::int16_t>& headlessAudioOutput();
// Whether headlessAdvanceAudio keeps what it mixes for headlessAudioOutput; on after a
// reset. Long runs turn it off, so that a thousand songs do not pile up. Called by the soak.
void headlessKeepAudioOutput(bool keep);
// The volume a sound is set to (0..100), -1 for no such sound. Called by tests.
int headlessSoundVolume(SoundHandle sound);
// How many times playSound has started the sound since the reset. Called by tests.
int headlessPlayCount(SoundHandle sound);

// Sound decodes: while held, every decode worker waits before it decodes, so a test
// can act while a decode still runs; letting go lets them all run. While failing, a
// worker that starts to decode gives up, as on corrupt audio or a lack of memory.
// Called by tests.
void headlessHoldDecodes(bool held);
void headlessFailDecodes(bool fail);

// Keyboard: holds or lets go of a key by set-1 code; a tap is a press and a release
// between two snapshots. Focus decides whether snapshots see keys. Called by tests.
void headlessSetKey(int code, bool held);
void headlessTapKey(int code);
void headlessSetFocus(bool focused);
// Makes the next `count` pollKeyboard calls fail. Called by tests.
void headlessFailPolls(int count);

// Mouse: pointer position in client pixels (any value; outside the client area counts
// as outside), held buttons, and a click (pressed and released between two queries).
void headlessSetMouse(int x, int y);
void headlessSetMouseButton(int virtualKey, bool held);
void headlessClickMouse(int virtualKey);

// Window: queues an event for nextWindowEvent, sets the desktop size, and tells what
// window is open (client size, flags, title; zeros and "" when none). Called by tests.
void headlessPostEvent(int event);
void headlessSetDesktop(int width, int height);
int headlessWindowWidth();
int headlessWindowHeight();
unsigned headlessWindowFlags();
std::string headlessWindowTitle();
// How many windows have been opened since the reset. Called by tests.
int headlessWindowsOpened();
// Message boxes shown since the reset, as "title: text". Called by tests.
const std::vector<std::string>& headlessMessages();

}  // namespace plk
