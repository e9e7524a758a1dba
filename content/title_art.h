// What the game loads before its first frame: the font's glyphs, the dither table,
// the title logo and the credit caption.
#pragma once
#include "platform/types.h"

namespace plk {

extern ImageHandle titleLogo;      // 108 x 47 greys on black, drawn through the dither
extern ImageHandle creditCaption;  // 63 x 13 amber on black, drawn black-keyed

// Cuts the font sheet into glyphs 1..1023 (the space cell is not cut). Called once at
// start-up.
void loadGlyphs();
// Loads the dither table, the title logo and the credit caption. Called once at
// start-up, after loadGlyphs.
void loadTitleArt();

}  // namespace plk
