// The player's own audio delay: what no sound server can know, such as speakers
// across a room or a television that holds its sound back.
#pragma once

namespace plk {

// The range the player may set, in milliseconds; 0 is the default.
constexpr int MinAudioDelayMilliseconds = -200;
constexpr int MaxAudioDelayMilliseconds = 500;

// Sets the delay, held to the range above. Called by the entry point from
// --audio-delay or PLINKAROO_AUDIO_DELAY_MS, before the sound starts.
void setAudioDelay(int milliseconds);
// The delay the heard position subtracts; safe to read from any thread.
int audioDelayMilliseconds();

}  // namespace plk
