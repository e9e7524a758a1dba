#include "content/title_art.h"

#include "content/embedded_assets.h"
#include "platform/image.h"
#include "presentation/filters.h"
#include "presentation/text.h"

namespace plk {

ImageHandle titleLogo;
ImageHandle creditCaption;

namespace {
constexpr int sheetCells = 32;  // cells per row and per column of the font sheet
}

void loadGlyphs() {
    const ImageHandle sheet = loadImage(-1, fontSheetItem.data, fontSheetItem.size);
    for (int row = 0; row < sheetCells; ++row) {
        for (int column = 0; column < sheetCells; ++column) {
            if (row == 0 && column == 0) continue;  // the space has no picture
            glyphs[row * sheetCells + column] =
                cutImage(sheet, -1, glyphSize * column, glyphSize * row, glyphSize, glyphSize);
        }
    }
    freeImage(sheet);
}

void loadTitleArt() {
    loadDitherTable(ditherPaletteItem.data, ditherPaletteItem.size);
    titleLogo = loadImage(-1, titleLogoItem.data, titleLogoItem.size);
    creditCaption = loadImage(-1, creditCaptionItem.data, creditCaptionItem.size);
}

}  // namespace plk
