// The keyboard snapshot, the presses between snapshots and the per-key release latches.
#include "platform/input/key_snapshot.h"

#include <algorithm>
#include <iterator>

#include "platform/input/input.h"

namespace plk {
namespace {

constexpr int AnyKey = -1;       // keyDown's code for "any of 0..254"
constexpr int LastAnyCode = 254; // the highest code that "any key" looks at

bool snapshotHeld[KeyCodeCount] = {};     // held at the last snapshot
bool heldNow[KeyCodeCount] = {};          // held, as the key events since the snapshot tell
bool heldAtAKeyDown[KeyCodeCount] = {};   // held when some key went down since the snapshot
bool releaseLatch[KeyCodeCount] = {};     // seen held by keyReleased, not yet reported
bool snapshotValid = false;               // the last snapshot succeeded

bool validCode(int code) { return code >= 0 && code < KeyCodeCount; }

}  // namespace

void noteKeyDown(int code) {
    if (!validCode(code)) return;
    heldNow[code] = true;
    // A chord is complete at the moment its last key goes down: keep who was held then.
    for (int c = 0; c < KeyCodeCount; ++c) heldAtAKeyDown[c] = heldAtAKeyDown[c] || heldNow[c];
}

void noteKeyUp(int code) {
    if (validCode(code)) heldNow[code] = false;
}

void noteAllKeysUp() { std::fill(std::begin(heldNow), std::end(heldNow), false); }

void takeKeySnapshot(const bool held[KeyCodeCount], bool focused) {
    for (int code = 0; code < KeyCodeCount; ++code) {
        snapshotHeld[code] = focused && (held[code] || heldAtAKeyDown[code]);
        heldAtAKeyDown[code] = false;
        heldNow[code] = held[code];  // the device's word holds over the events
    }
    snapshotValid = true;
}

void failKeySnapshot() { snapshotValid = false; }

void resetKeySnapshot() {
    std::fill(std::begin(snapshotHeld), std::end(snapshotHeld), false);
    std::fill(std::begin(heldNow), std::end(heldNow), false);
    std::fill(std::begin(heldAtAKeyDown), std::end(heldAtAKeyDown), false);
    std::fill(std::begin(releaseLatch), std::end(releaseLatch), false);
    snapshotValid = false;
}

int keyDown(int code) {
    if (!snapshotValid) return 0;
    if (code == AnyKey) {
        for (int c = 0; c <= LastAnyCode; ++c) {
            if (snapshotHeld[c]) return 1;
        }
        return 0;
    }
    return validCode(code) && snapshotHeld[code] ? 1 : 0;
}

int keyReleased(int code) {
    if (!snapshotValid || !validCode(code)) return 0;
    if (snapshotHeld[code]) {
        releaseLatch[code] = true;
        return 0;
    }
    if (releaseLatch[code]) {
        releaseLatch[code] = false;
        return 1;
    }
    return 0;
}

}  // namespace plk
