// loadGameData with one of the items it reads replaced by the fuzzer's bytes: the
// first byte picks the item, the rest are its bytes (a sound's page checksums or an
// image's chunk checksums made right). The other items are the embedded ones, except
// that a track not being replaced is the miss buzz, a whole short sound, so that an
// input takes milliseconds rather than the two tracks' decoding. The embedded frame
// sheet is decoded and cut once, on the first input: an input that does not replace
// it hands loadGameData no sheet (its cutting finds no image) and then gets those
// frames in its `frames`, as the sheet would have given them.
#include <utility>
#include <vector>

#include "fuzz_entry.h"

#include "content/asset_views.h"
#include "game_data_items.h"
#include "content/game_data.h"
#include "game/first_values.h"
#include "platform/headless/headless.h"
#include "platform/display/image.h"
#include "platform/sound/sound.h"
#include "platform/display/surfaces.h"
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

constexpr int sheetColumns = 16;  // frames per row of the sheet

// The embedded sheet's frames, decoded and cut once; each input that does not replace
// the sheet borrows them as images and gives them back before its reset.
std::vector<Surface> embeddedFrames;

void cutTheEmbeddedSheetOnce() {
    if (!embeddedFrames.empty()) return;
    const EmbeddedItem& item = assetItem(FrameSheetView);
    const ImageHandle sheet = loadImage(-1, item.data, item.size);
    for (int n = 0; n < frameCount; ++n) {
        const ImageHandle cut = cutImage(sheet, -1, frameWidth * (n % sheetColumns), frameHeight * (n / sheetColumns),
                                         frameWidth, frameHeight);
        embeddedFrames.push_back(std::move(*imageSurface(cut)));
    }
    headlessReset();
}

void lendTheEmbeddedFrames() {
    for (int n = 0; n < frameCount; ++n) frames[n] = storeImage(-1, std::move(embeddedFrames[n]));
}

void takeBackTheEmbeddedFrames() {
    for (int n = 0; n < frameCount; ++n) embeddedFrames[n] = std::move(*imageSurface(frames[n]));
}

const EmbeddedItem noSheet{nullptr, 0};  // no image at all: cutting it gives nothing

}  // namespace

int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    cutTheEmbeddedSheetOnce();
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
    const bool sheetKept = view != FrameSheetView;
    if (sheetKept) assetViews[FrameSheetView] = &noSheet;
    assetViews[view] = &fuzzed;

    setFirstValues();
    loadGameData(1);
    if (sheetKept) lendTheEmbeddedFrames();
    readWhatTheGameReads();
    if (sheetKept) takeBackTheEmbeddedFrames();

    for (int i = 0; i < AssetViewCount; ++i) assetViews[i] = saved[i];
    headlessReset();  // frees the frames and the sounds
    return 0;
}
