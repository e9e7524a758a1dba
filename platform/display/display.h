// The display: a rendering screen over the window's client area, and sprite 0,
// the 256 x 144 frame buffer that is shown scaled onto it once per frame.
#pragma once
#include "platform/types.h"

namespace plk {

// Starts the display system; true on success. Called by mainLoop at start-up.
bool initDisplay();
// Shuts the display system down. Called by shutdown, after closeScreen.
void closeDisplay();

// Opens a rendering screen of width x height over the window's client area, at (x, y)
// from its top-left; non-zero on success. Called by openDisplay.
int openScreenInWindow(WindowHandle window, int x, int y, int width, int height);
// Closes the screen and every sprite on it. Called by openDisplay and shutdown.
void closeScreen();

// Fills the whole back buffer with a colour. Called by openDisplay and the frame.
void clearScreen(Colour colour);

// Creates sprite `number` (only 0 is used), width x height, 32-bit, black; non-zero
// on success. Called by openDisplay.
int createSprite(int number, int width, int height);
// Sets the size at which drawSprite shows the sprite. Called by openDisplay.
void setSpriteSize(int number, int width, int height);
// Chooses the sampling of the sprite's scaling: 0 nearest-neighbour, 1 linear.
// Called by the frame.
void setScalingFilter(int number, int linear);
// Draws the sprite at its shown size with its top-left at (x, y) of the back buffer,
// opaque, clipped to the screen. Called by the frame.
void drawSprite(int number, int x, int y);

// Shows the back buffer and waits for the display's vertical blank (or paces to the
// refresh rate where there is none). Called by the frame and openDisplay.
void presentFrame();
// Whether presentFrame waits for the vertical blank: 1, as at the start, or 0 to show
// each frame at once. Kept across screens. Called by the main loop: the frames before
// the title do not wait, so that the title follows as soon as its pictures are ready.
void setPresentWait(int wait);

}  // namespace plk
