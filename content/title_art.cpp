/*
 * Fills the shared glyph table and the title's image handles from the embedded pictures. Each
 * loader fetches its bytes through assetItem, so a view pointed elsewhere beforehand changes what
 * is loaded.
 */
#include "content/title_art.h"

#include "content/asset_views.h"
#include "platform/display/image.h"
#include "presentation/filters.h"
#include "presentation/text.h"

namespace plk {

ImageHandle titleLogo;
ImageHandle creditCaption;

namespace {
constexpr int sheetCells = 32;  // cells per row and per column of the font sheet
}

void loadGlyphs() {
    const EmbeddedItem& font = assetItem(FontSheetView);
    const ImageHandle sheet = loadImage(-1, font.data, font.size);
    for (int row = 0; row < sheetCells; ++row) {
        for (int column = 0; column < sheetCells; ++column) {
            // Skipping the cell leaves glyphs[0] untouched.
            if (row == 0 && column == 0) continue;  // the space has no picture
            // Cells are numbered row by row: row 2, column 1 becomes glyph 65.
            glyphs[row * sheetCells + column] =
                cutImage(sheet, -1, glyphSize * column, glyphSize * row, glyphSize, glyphSize);
        }
    }
    // Freed only here because every cut reads the sheet.
    freeImage(sheet);
}

void loadTitleArt() {
    const EmbeddedItem& palette = assetItem(DitherPaletteView);
    const EmbeddedItem& logo = assetItem(TitleLogoView);
    const EmbeddedItem& caption = assetItem(CreditCaptionView);
    loadDitherTable(palette.data, palette.size);
    titleLogo = loadImage(-1, logo.data, logo.size);
    creditCaption = loadImage(-1, caption.data, caption.size);
}

}  // namespace plk
