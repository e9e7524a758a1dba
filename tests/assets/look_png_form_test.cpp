// The generated pictures have the PNG form the game embeds and decodes: size, colour
// type, bit depth, Adam7 interlace, the chunk order, exact palettes, no tRNS, one IDAT.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "tests/assets/look_png.h"

namespace plk::test {
namespace {

using Rgb = std::array<int, 3>;

// One row of expectations, which each TEST_P below checks against one picture. Zero and empty are
// markers for a looser check: bitDepth 0 accepts four depths, and an empty palette on an indexed
// picture leaves only the palette's size to be tested.
struct PictureForm {
    const char* file;
    int width, height;
    int colourType;           // 2 RGB, 3 indexed
    int bitDepth;             // 0: any of 1, 2, 4, 8 (the icons)
    std::vector<Rgb> palette; // exact palette; empty for RGB and for the icons
};

// Equal-channel greys 16 apart: greys(16, 15) runs 16, 32, ... 240 and greys(0, 16) runs 0, 16,
// ... 240. The last value, first + 16 * (count - 1), must stay within 255, or no palette byte
// could match it.
std::vector<Rgb> greys(int first, int count) {
    std::vector<Rgb> palette;
    for (int i = 0; i < count; ++i) palette.push_back({first + 16 * i, first + 16 * i, first + 16 * i});
    return palette;
}

// The table is built on the first call, so it is ready whenever the test registration asks for it.
const std::vector<PictureForm>& pictureForms() {
    static const std::vector<PictureForm> forms = {
        {"fontSheet.png", 256, 256, 2, 8, {}},
        {"ditherPalette.png", 64, 4, 3, 4,
         {{0, 0, 0}, {42, 42, 42}, {90, 83, 179}, {238, 92, 240}, {248, 201, 0}}},
        {"frameSheet.png", 2048, 1024, 3, 4, greys(16, 15)},
        {"titleLogo.png", 108, 47, 3, 4, greys(0, 16)},
        {"creditCaption.png", 63, 13, 3, 4, {{0, 0, 0}, {42, 42, 42}, {248, 201, 0}}},
        {"icon256.png", 256, 256, 3, 0, {}},
        {"icon128.png", 128, 128, 3, 0, {}},
        {"icon64.png", 64, 64, 3, 0, {}},
        {"icon48.png", 48, 48, 3, 0, {}},
        {"icon32.png", 32, 32, 3, 0, {}},
        {"icon16.png", 16, 16, 3, 0, {}},
    };
    return forms;
}

class PictureFormTest : public ::testing::TestWithParam<PictureForm> {};

TEST_P(PictureFormTest, HeaderGivesSizeColourTypeDepthAndAdam7) {
    const PictureForm& form = GetParam();
    const auto chunks = readPngChunks(readFileBytes(lookAssetPath(form.file)));
    ASSERT_FALSE(chunks.empty()) << form.file << " is missing or not a PNG";
    ASSERT_EQ(chunks[0].type, "IHDR");
    const auto& h = chunks[0].data;
    // Stops here on a wrong length, since the lines below index bytes 0 to 12.
    ASSERT_EQ(h.size(), 13u);
    EXPECT_EQ(bigEndian32(&h[0]), std::uint32_t(form.width));
    EXPECT_EQ(bigEndian32(&h[4]), std::uint32_t(form.height));
    if (form.bitDepth != 0) {
        EXPECT_EQ(h[8], form.bitDepth);
    } else {
        // The depth is cast for the message because an unsigned char would print as a character.
        EXPECT_TRUE(h[8] == 1 || h[8] == 2 || h[8] == 4 || h[8] == 8) << int(h[8]);
    }
    EXPECT_EQ(h[9], form.colourType);
    EXPECT_EQ(h[10], 0) << "compression method";
    EXPECT_EQ(h[11], 0) << "filter method";
    EXPECT_EQ(h[12], 1) << "interlace method: Adam7";
}

TEST_P(PictureFormTest, ChunksComeInTheEmbeddedOrderWithOneIdatAndNoTrns) {
    const PictureForm& form = GetParam();
    const auto chunks = readPngChunks(readFileBytes(lookAssetPath(form.file)));
    // The whole list is compared at once, so an extra, absent or moved chunk fails, a second IDAT
    // or a tRNS included.
    std::vector<std::string> expected = {"IHDR", "tEXt", "tIME", "pHYs", "gAMA"};
    if (form.colourType == 3) expected.push_back("PLTE");
    expected.push_back("IDAT");
    expected.push_back("IEND");
    std::vector<std::string> types;
    for (const PngChunk& c : chunks) {
        types.push_back(c.type);
        EXPECT_TRUE(c.crcMatches) << form.file << " " << c.type;
    }
    EXPECT_EQ(types, expected) << form.file;
    // The file ends with IEND: nothing trails it.
    const auto bytes = readFileBytes(lookAssetPath(form.file));
    // 8 bytes of signature, then 12 per chunk for its length, type and CRC on top of the payload:
    // IHDR with its 13 bytes counts 25. A chunk cut short also shows here, as the reader drops it
    // and the sum falls below the file's size.
    std::size_t total = 8;
    for (const PngChunk& c : chunks) total += 12 + c.data.size();
    EXPECT_EQ(total, bytes.size());
}

TEST_P(PictureFormTest, AncillaryChunksHoldTheCreationTimeAndFixedStamps) {
    const PictureForm& form = GetParam();
    const auto chunks = readPngChunks(readFileBytes(lookAssetPath(form.file)));
    // The chunks are taken by position, 1 to 4, in the order the previous test checks.
    ASSERT_GE(chunks.size(), 5u);
    const std::string text(chunks[1].data.begin(), chunks[1].data.end());
    // The explicit length keeps the zero byte that ends the keyword: 13 characters and the zero
    // make 14. Without it the string would end before the zero.
    EXPECT_EQ(text.substr(0, 14), std::string("Creation Time\0", 14));
    EXPECT_GT(text.size(), 14u) << "the text of the creation time";
    ASSERT_EQ(chunks[2].data.size(), 7u);  // tIME
    // The year fills the first two bytes of tIME, so month and day are at 2 and 3.
    const int month = chunks[2].data[2], day = chunks[2].data[3];
    EXPECT_TRUE(month >= 1 && month <= 12 && day >= 1 && day <= 31);
    EXPECT_EQ(chunks[3].data.size(), 9u);  // pHYs
    EXPECT_EQ(chunks[4].data.size(), 4u);  // gAMA
}

TEST_P(PictureFormTest, PaletteIsExactlyTheGivenColoursAndOnlyForIndexedPictures) {
    const PictureForm& form = GetParam();
    const auto chunks = readPngChunks(readFileBytes(lookAssetPath(form.file)));
    // Points into chunks, which must stay alive and unchanged while it is used.
    const PngChunk* plte = nullptr;
    for (const PngChunk& c : chunks)
        if (c.type == "PLTE") plte = &c;
    if (form.colourType != 3) {
        EXPECT_EQ(plte, nullptr) << form.file << ": an RGB picture carries no palette";
        return;
    }
    ASSERT_NE(plte, nullptr);
    ASSERT_EQ(plte->data.size() % 3, 0u);
    const int bitDepth = chunks[0].data[8];
    // An index of bitDepth bits reaches only that many colours: at depth 4 at most 16, so the
    // frame sheet's 15 fit.
    EXPECT_LE(plte->data.size() / 3, std::size_t(1) << bitDepth);
    if (form.palette.empty()) {
        EXPECT_LE(plte->data.size() / 3, 256u);
        return;
    }
    std::vector<Rgb> palette;
    for (std::size_t i = 0; i + 2 < plte->data.size(); i += 3)
        palette.push_back({plte->data[i], plte->data[i + 1], plte->data[i + 2]});
    // Order and count matter as well as the colours, since pixels refer to entries by index.
    EXPECT_EQ(palette, form.palette) << form.file;
}

TEST_P(PictureFormTest, TheGamesDecoderReadsItAtItsSize) {
    const PictureForm& form = GetParam();
    const RgbPicture picture = decodeRgb(lookAssetPath(form.file));
    // A failed decode gives width 0, which no row expects, so it fails here too.
    EXPECT_EQ(picture.width, form.width);
    EXPECT_EQ(picture.height, form.height);
}

INSTANTIATE_TEST_SUITE_P(GeneratedPictures, PictureFormTest, ::testing::ValuesIn(pictureForms()),
                         [](const auto& info) {
                             // Test names may not hold a dot, so "fontSheet.png" becomes
                             // "fontSheet". Two files with the same stem would clash.
                             std::string name = info.param.file;
                             return name.substr(0, name.find('.'));
                         });

// Only the colours of each picture's own palette occur, decoded.
TEST(PictureColours, CaptionAndLogoHoldOnlyTheirColoursOnBlack) {
    const RgbPicture caption = decodeRgb(lookAssetPath("creditCaption.png"));
    // Must stop on a failed decode: at() checks no bounds, and the loops rely on the picture's
    // size.
    ASSERT_EQ(caption.width, 63);
    int amber = 0;
    for (int y = 0; y < caption.height; ++y)
        for (int x = 0; x < caption.width; ++x) {
            const Rgb c{caption.at(x, y)[0], caption.at(x, y)[1], caption.at(x, y)[2]};
            // The extra parentheses keep the commas inside the braces from splitting the macro's
            // argument.
            EXPECT_TRUE((c == Rgb{0, 0, 0} || c == Rgb{42, 42, 42} || c == Rgb{248, 201, 0}));
            if (c == Rgb{248, 201, 0}) ++amber;
            // Amber letters are always framed by the dark edge: never next to black.
            if (c == Rgb{248, 201, 0})
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        // Skipped after reporting, because at() with nx = 63 would read the next
                        // row's first pixel instead of failing.
                        if (nx < 0 || ny < 0 || nx >= caption.width || ny >= caption.height) {
                            ADD_FAILURE() << "letter ink on the caption's border at " << x << "," << y;
                            continue;
                        }
                        // Red alone tells black from the rest, as the other two allowed colours
                        // have red 42 and 248. Diagonal neighbours count too.
                        EXPECT_NE(caption.red(nx, ny), 0) << "amber touching black at " << x << "," << y;
                    }
        }
    EXPECT_GT(amber, 60) << "the caption has letters";

    const RgbPicture logo = decodeRgb(lookAssetPath("titleLogo.png"));
    ASSERT_EQ(logo.width, 108);
    int white = 0, black = 0;
    for (int y = 0; y < logo.height; ++y)
        for (int x = 0; x < logo.width; ++x) {
            const unsigned char* c = logo.at(x, y);
            // Matches greys(0, 16), the logo's palette in the table: a grey of 248 would fail,
            // being no multiple of 16.
            EXPECT_TRUE(c[0] == c[1] && c[1] == c[2] && c[0] % 16 == 0 && c[0] <= 240);
            white += c[0] == 240;
            black += c[0] == 0;
        }
    // Of the 5076 pixels, more than 634 must be white and more than 1269 black.
    EXPECT_GT(white, 108 * 47 / 8) << "heavy white lettering";
    EXPECT_GT(black, 108 * 47 / 4) << "on black";
    // Two opposite corners, the first and the last pixel, must be background.
    EXPECT_EQ(logo.red(0, 0), 0);
    EXPECT_EQ(logo.red(107, 46), 0);
}

}  // namespace
}  // namespace plk::test
