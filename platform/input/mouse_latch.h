// The press-since-last-query rule of the mouse buttons, shared by both backends.
#pragma once

namespace plk {

// A button (MouseLeftButton or MouseRightButton) went down inside the client area.
// Called by the SDL event drain and the headless mouse.
void noteMousePress(int virtualKey);
// Non-zero when the button is held now or went down since the previous query of it;
// clears the press. Called by asyncKeyState.
int queryMouseButton(int virtualKey, bool heldNow);
// Forgets every press. Called by the backends' resets and closeKeyboard.
void resetMouseLatches();

}  // namespace plk
