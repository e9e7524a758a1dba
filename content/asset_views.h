// The embedded items as the loaders read them. Each view points at its embedded item;
// a test may point one at other bytes, to try the loaders and the whole game on
// damaged content, and points it back when done. The game never changes them.
#pragma once
#include "content/embedded_assets.h"

namespace plk {

// The items read at run time, in storage order.
enum AssetView {
    FontSheetView,
    MissSoundView,
    MainTrackView,
    AltTrackView,
    TempoChartView,
    DitherPaletteView,
    FrameSheetView,
    TitleLogoView,
    CreditCaptionView,
    FrameSequenceView,
    WindowIconView,
    AssetViewCount
};

extern const EmbeddedItem* assetViews[AssetViewCount];  // the bytes each loader reads

// The item a loader reads for `view`. Called by the loaders and the start-up.
inline const EmbeddedItem& assetItem(AssetView view) { return *assetViews[view]; }

}  // namespace plk
