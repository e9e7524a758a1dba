// The items the game-data fuzzer may replace, in the order its first byte picks them.
#pragma once
#include <cstddef>

#include "content/asset_views.h"

namespace plk::fuzz {

constexpr AssetView replaceable[] = {MissSoundView,  MainTrackView,  AltTrackView,
                                     TempoChartView, FrameSheetView, FrameSequenceView};
constexpr std::size_t replaceableCount = sizeof(replaceable) / sizeof(replaceable[0]);

}  // namespace plk::fuzz
