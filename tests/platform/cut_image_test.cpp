// Cutting images out of others, and image handles and sizes.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "drawing_support.h"
#include "platform/display/drawing.h"
#include "platform/display/image.h"

namespace plk {
namespace {

using namespace test;
using CutImage = DrawingTest;

// Each pixel of the numbered sheet carries its row-major number counted from 1 in its red channel.
// The cut starts at (2, 1) in a sheet 6 wide, so its first pixel is 1 * 6 + 2 + 1 = 9 and its
// second row starts at 2 * 6 + 2 + 1 = 15.
TEST_F(CutImage, CutImagesAreIndependentCopies) {
    const ImageHandle sheet = numberedImage(6, 4);
    const ImageHandle piece = cutImage(sheet, -1, 2, 1, 3, 2);
    ASSERT_NE(piece, 0);
    EXPECT_EQ(imageWidth(piece), 3);
    EXPECT_EQ(imageHeight(piece), 2);
    const std::vector<Colour> cut = readAll(imageTarget(piece), 3, 2);
    EXPECT_EQ(cut, (std::vector<Colour>{rgb(9, 0, 0x80), rgb(10, 0, 0x80), rgb(11, 0, 0x80), rgb(15, 0, 0x80),
                                        rgb(16, 0, 0x80), rgb(17, 0, 0x80)}));

    // Changing or freeing the sheet leaves the piece; changing the piece leaves the sheet.
    beginDrawing(imageTarget(sheet));
    fillBox(0, 0, 6, 4, rgb(1, 1, 1));
    endDrawing();
    // `cut` was read before the sheet was painted over, so equality here shows that the piece
    // shares no pixels with it.
    EXPECT_EQ(readAll(imageTarget(piece), 3, 2), cut);
    beginDrawing(imageTarget(piece));
    fillBox(0, 0, 3, 2, rgb(2, 2, 2));
    endDrawing();
    EXPECT_EQ(readAll(imageTarget(sheet), 6, 4), std::vector<Colour>(24, rgb(1, 1, 1)));
    freeImage(sheet);
    EXPECT_EQ(imageWidth(piece), 3);

    // Into a chosen number, and from the whole image.
    const ImageHandle again = numberedImage(2, 2);
    EXPECT_EQ(cutImage(again, 40, 0, 0, 2, 2), 40);
    EXPECT_EQ(readAll(imageTarget(40), 2, 2), readAll(imageTarget(again), 2, 2));
}

TEST_F(CutImage, CutRectanglesOutsideTheImageAreRefused) {
    const ImageHandle sheet = numberedImage(6, 4);
    struct Rect {
        int x, y, width, height;
    };
    // Each entry breaks one bound of the 6 x 4 sheet: 5 + 2 passes the width, 3 + 2 passes the
    // height, and x = 6 is one past the last column. In the INT_MAX entries x + width does not fit
    // in an int, so a bounds check that forms that sum would overflow.
    const Rect bad[] = {{-1, 0, 2, 2}, {0, -1, 2, 2}, {5, 0, 2, 2}, {0, 3, 2, 2}, {0, 0, 0, 2}, {0, 0, 2, -1},
                        {6, 0, 1, 1}, {INT_MAX, 0, 2, 2}, {1, 1, INT_MAX, 1}};
    for (const Rect& r : bad) {
        EXPECT_EQ(cutImage(sheet, -1, r.x, r.y, r.width, r.height), 0)
            << r.x << ", " << r.y << ", " << r.width << " x " << r.height;
    }
    EXPECT_EQ(cutImage(0, -1, 0, 0, 1, 1), 0) << "no image";
    EXPECT_EQ(cutImage(sheet, 0, 0, 0, 1, 1), 0) << "no such number";
    // 5 + 1 and 3 + 1 equal the sheet's width and height exactly, so the far edges are inclusive
    // limits.
    EXPECT_NE(cutImage(sheet, -1, 5, 3, 1, 1), 0) << "the last pixel is inside";
}

TEST_F(CutImage, HandlesAndSizesOfImages) {
    const ImageHandle first = numberedImage(3, 2);
    const ImageHandle second = numberedImage(1, 1);
    EXPECT_GT(first, 0);
    EXPECT_NE(first, second);
    EXPECT_EQ(imageHandle(first), first);
    EXPECT_EQ(imageWidth(0), 0);
    EXPECT_EQ(imageHandle(0), 0);
    freeImage(first);
    EXPECT_EQ(imageHandle(first), 0);
    EXPECT_EQ(imageWidth(first), 0);
    EXPECT_EQ(imageHeight(first), 0);
    // Were the number reused, a stale copy of `first` would silently name the new image.
    EXPECT_NE(numberedImage(1, 1), first) << "a freed handle is not handed out again";
    freeAllImages();
    EXPECT_EQ(imageWidth(second), 0);
}

}  // namespace
}  // namespace plk
