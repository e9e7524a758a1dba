// The fuzzer's bytes as an embedded Ogg Vorbis sound, its page checksums made right:
// loaded, decoded to the end and played for a moment on the headless device.
#include <vector>

#include "fuzz_entry.h"
#include "platform/headless/headless.h"
#include "platform/sound/sound.h"
#include "reseal.h"

int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace plk;
    constexpr int playedFrames = 512;  // sample frames mixed from a sound that loaded
    std::vector<unsigned char> ogg(data, data + size);  // exactly `size` bytes
    fuzz::resealOggPages(ogg.data(), ogg.size());
    const SoundHandle sound = loadSound(ogg.data(), ogg.size());
    if (sound != 0) {
        soundLength(sound);       // from the headers, while the worker may still decode
        playSound(sound, 0, 100); // waits for the decode to end
        headlessAdvanceAudio(playedFrames);
        soundPosition(sound);
        soundLength(sound);       // the decoded length
    }
    headlessReset();  // frees the sound and the mixed output
    return 0;
}
