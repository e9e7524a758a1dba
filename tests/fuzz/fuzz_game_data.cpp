// loadGameData with one of the items it reads replaced by the fuzzer's bytes: the
// first byte picks the item, the rest are its bytes (a sound's page checksums or an
// image's chunk checksums made right). The other items are the embedded ones, except
// that a track not being replaced is the miss buzz, a whole short sound, so that an
// input takes milliseconds rather than the two tracks' decoding.
#include <vector>

#include "fuzz_entry.h"

#include "content/asset_views.h"
#include "game_data_items.h"
#include "content/game_data.h"
#include "game/first_values.h"
#include "platform/headless/headless.h"
#include "platform/image.h"
#include "platform/sound.h"
#include "reseal.h"

namespace {

using namespace plk;

// What the game reads of the loaded data: the frame of every step and the sounds'
// lengths and rates.
void readWhatTheGameReads() {
    for (int k = 0; k < chartLength; ++k) imageWidth(frameImage(frameSequence[k]));
    for (SoundHandle s : {mainTrack, altTrack, missSound}) {
        soundLength(s);
        soundFrequency(s);
    }
}

}  // namespace

int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const AssetView view = fuzz::replaceable[data[0] % fuzz::replaceableCount];
    std::vector<unsigned char> bytes(data + 1, data + size);  // exactly their number
    if (view == FrameSheetView) {
        fuzz::resealPngChunks(bytes.data(), bytes.size());
    } else if (view != TempoChartView && view != FrameSequenceView) {
        fuzz::resealOggPages(bytes.data(), bytes.size());
    }
    const EmbeddedItem fuzzed{bytes.data(), bytes.size()};

    const EmbeddedItem* saved[AssetViewCount];
    for (int i = 0; i < AssetViewCount; ++i) saved[i] = assetViews[i];
    if (view != MainTrackView) assetViews[MainTrackView] = &missSoundItem;
    if (view != AltTrackView) assetViews[AltTrackView] = &missSoundItem;
    assetViews[view] = &fuzzed;

    setFirstValues();
    loadGameData(1);
    readWhatTheGameReads();

    for (int i = 0; i < AssetViewCount; ++i) assetViews[i] = saved[i];
    headlessReset();  // frees the frames and the sounds
    return 0;
}
