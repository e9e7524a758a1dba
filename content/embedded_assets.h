// The assets embedded in the program, back to back in storage order. The bytes come
// from the build's generated source; each item has its exact size.
#pragma once
#include <cstddef>

namespace plk {

struct EmbeddedItem {
    const unsigned char* data;  // first byte
    std::size_t size;           // bytes
};

extern const EmbeddedItem fontSheetItem;      // PNG, 256 x 256 RGB font and markers
extern const EmbeddedItem missSoundItem;      // Ogg Vorbis, the miss buzz
extern const EmbeddedItem mainTrackItem;      // Ogg Vorbis, the song
extern const EmbeddedItem altTrackItem;       // Ogg Vorbis, the song without its melody
extern const EmbeddedItem tempoChartItem;     // tempo then 2,048 chart steps, int32 LE
extern const EmbeddedItem ditherPaletteItem;  // PNG, 64 x 4 dither patterns
extern const EmbeddedItem frameSheetItem;     // PNG, 2048 x 1024 animation frames
extern const EmbeddedItem titleLogoItem;      // PNG, 108 x 47 title
extern const EmbeddedItem creditCaptionItem;  // PNG, 63 x 13 credit line
extern const EmbeddedItem frameSequenceItem;  // 736 frame numbers, int32 LE
extern const EmbeddedItem icon48Item;         // PNG, window icon 48 x 48
extern const EmbeddedItem icon32Item;         // PNG, desktop icon 32 x 32
extern const EmbeddedItem icon16Item;         // PNG, desktop icon 16 x 16

}  // namespace plk
