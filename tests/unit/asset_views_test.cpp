// The views the loaders read through start at the embedded item of their own name, so
// that the game loads its song, not its alternate mix, as the song.
#include <gtest/gtest.h>

#include "content/asset_views.h"

namespace plk {
namespace {

TEST(AssetViews, EachViewStartsAtItsOwnEmbeddedItem) {
    struct Pair {
        AssetView view;
        const EmbeddedItem* item;
        const char* name;
    };
    const Pair pairs[] = {{FontSheetView, &fontSheetItem, "fontSheet"},
                          {MissSoundView, &missSoundItem, "missSound"},
                          {MainTrackView, &mainTrackItem, "mainTrack"},
                          {AltTrackView, &altTrackItem, "altTrack"},
                          {TempoChartView, &tempoChartItem, "tempoChart"},
                          {DitherPaletteView, &ditherPaletteItem, "ditherPalette"},
                          {FrameSheetView, &frameSheetItem, "frameSheet"},
                          {TitleLogoView, &titleLogoItem, "titleLogo"},
                          {CreditCaptionView, &creditCaptionItem, "creditCaption"},
                          {FrameSequenceView, &frameSequenceItem, "frameSequence"},
                          {WindowIconView, &icon48Item, "icon48"}};
    static_assert(sizeof(pairs) / sizeof(pairs[0]) == AssetViewCount);
    for (const Pair& p : pairs) {
        EXPECT_EQ(assetItem(p.view).data, p.item->data) << p.name;
        EXPECT_EQ(assetItem(p.view).size, p.item->size) << p.name;
    }
}

}  // namespace
}  // namespace plk
