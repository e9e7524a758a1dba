#include "content/game_data.h"

#include <initializer_list>

#include "content/asset_views.h"
#include "platform/display/image.h"
#include "platform/sound/sound.h"

namespace plk {

SoundHandle mainTrack;
SoundHandle altTrack;
SoundHandle missSound;
std::int32_t tempo;
std::int32_t stepLength;
std::int32_t beatChart[chartLength];
std::int32_t frameSequence[chartLength];
ImageHandle frames[frameCount];

namespace {

constexpr int sheetColumns = 16;  // frames per row of the sheet
constexpr int sheetRows = 16;     // rows of the sheet

// The little-endian signed 32-bit value at `offset` of an item; 0 past its end.
std::int32_t int32At(const EmbeddedItem& item, std::size_t offset) {
    if (offset + 4 > item.size) return 0;
    const unsigned char* p = item.data + offset;
    const std::uint32_t u = std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                            std::uint32_t(p[3]) << 24;
    return static_cast<std::int32_t>(u);
}

void cutFrames() {
    const EmbeddedItem& sheetItem = assetItem(FrameSheetView);
    const ImageHandle sheet = loadImage(-1, sheetItem.data, sheetItem.size);
    for (int row = 0; row < sheetRows; ++row) {
        for (int column = 0; column < sheetColumns; ++column) {
            frames[row * sheetColumns + column] =
                cutImage(sheet, -1, frameWidth * column, frameHeight * row, frameWidth, frameHeight);
        }
    }
    freeImage(sheet);
}

}  // namespace

std::int32_t stepLengthFor(std::int32_t sampleRate, std::int32_t beatsPerMinute) {
    if (beatsPerMinute <= 0) return 0;
    return static_cast<std::int32_t>(static_cast<std::int64_t>(sampleRate) * 15 / beatsPerMinute);
}

ImageHandle frameImage(std::int32_t number) {
    if (number < 0 || number >= frameCount) return 0;
    return frames[number];
}

void prefetchPictures() {
    for (AssetView view : {FontSheetView, DitherPaletteView, TitleLogoView, CreditCaptionView}) {
        prefetchImage(assetItem(view).data, assetItem(view).size);
    }
    // The animation is cut on the worker too: the loading frame then only takes the frames.
    const EmbeddedItem& sheet = assetItem(FrameSheetView);
    prefetchImagePieces(sheet.data, sheet.size, frameWidth, frameHeight);
}

int loadGameData(int what) {
    if (what != 1) return 0;
    // The pictures first: the sounds' decodes start after them, so that they do not
    // take the processor from the cutting on a machine with few cores.
    cutFrames();
    const EmbeddedItem& miss = assetItem(MissSoundView);
    const EmbeddedItem& main = assetItem(MainTrackView);
    const EmbeddedItem& alt = assetItem(AltTrackView);
    const EmbeddedItem& tempoChart = assetItem(TempoChartView);
    missSound = loadSound(miss.data, miss.size);
    mainTrack = loadSound(main.data, main.size);
    altTrack = loadSound(alt.data, alt.size);
    tempo = int32At(tempoChart, 0);
    stepLength = stepLengthFor(soundFrequency(mainTrack), tempo);
    for (int i = 0; i < chartLength; ++i) beatChart[i] = int32At(tempoChart, 4 + 4 * std::size_t(i));
    const EmbeddedItem& sequence = assetItem(FrameSequenceView);
    std::size_t cursor = 0;
    for (int k = 0; k < songSteps; ++k, cursor += 4) frameSequence[k] = int32At(sequence, cursor);
    return 0;
}

void awaitGameSounds() {
    for (SoundHandle* sound : {&missSound, &mainTrack, &altTrack}) {
        if (*sound != 0 && !awaitSound(*sound)) *sound = 0;
    }
    stepLength = stepLengthFor(soundFrequency(mainTrack), tempo);
}

}  // namespace plk
