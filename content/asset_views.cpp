#include "content/asset_views.h"

namespace plk {

const EmbeddedItem* assetViews[AssetViewCount] = {
    &fontSheetItem,      // FontSheetView
    &missSoundItem,      // MissSoundView
    &mainTrackItem,      // MainTrackView
    &altTrackItem,       // AltTrackView
    &tempoChartItem,     // TempoChartView
    &ditherPaletteItem,  // DitherPaletteView
    &frameSheetItem,     // FrameSheetView
    &titleLogoItem,      // TitleLogoView
    &creditCaptionItem,  // CreditCaptionView
    &frameSequenceItem,  // FrameSequenceView
    &icon48Item,         // WindowIconView
};

}  // namespace plk
