// Frame pacing where the display gives no vertical blank to wait for (a software
// renderer, Xvfb, some remote desktops): presentFrame then waits out the rest of the
// refresh period itself, on a monotonic clock. No SDL here, so benchmarks can use it.
#pragma once

namespace plk {

// Starts pacing for a new screen: the display's refresh rate in Hz (0 when it does not
// say, taken as 60) and whether the renderer promises to wait for the vertical blank.
// Called by openScreenInWindow and after a lost device is recovered (sdl_pacing.cpp).
void startFramePacing(int refreshHz, bool rendererWaits);
// Called right before each present, so that paceFrame can tell how long it took
// (sdl_pacing.cpp).
void framePresentStarts();
// Called right after each present: sleeps until the frame's time is up unless the
// present is judged to wait for the display itself (platform/display/vsync_trust.h says how)
// (sdl_pacing.cpp).
void paceFrame();
// A present that was not to wait: the next paced frame starts its period afresh.
// Called by presentFrame (sdl_pacing.cpp).
void skipFramePacing();
// Turns the pacing off (false) or back on; on by default. Called by benchmarks that
// measure presentation itself (sdl_pacing.cpp).
void sdlSetFramePacing(bool on);

}  // namespace plk
