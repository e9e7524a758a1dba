// The software pixels behind images and sprites, shared by both backends: what the
// image, drawing and display services tell each other; not for game code.
#pragma once
#include <vector>

#include "platform/types.h"

namespace plk {

// A rectangle of 32-bit colours (red in the low byte), row-major, top row first.
struct Surface {
    int width = 0;
    int height = 0;
    std::vector<Colour> pixels;
};

constexpr int MaxSprites = 8;             // sprite numbers 0..7; the game uses sprite 0
constexpr int MaxSurfaceSide = 16384;     // pixels; larger images are refused
constexpr int MaxImageNumber = 1 << 20;   // highest image number a caller may choose
constexpr Colour OpaqueAlpha = 0xFF000000u;  // the alpha byte image pixels carry
constexpr Colour ColourBits = 0x00FFFFFFu;   // red, green and blue without the alpha byte

// An image's pieces cut ahead, all of one size: the pieces of each row of the image
// left to right, the rows top to bottom; a piece is empty once taken.
struct Pieces {
    int width = 0;
    int height = 0;
    std::vector<Surface> cut;
};

// Image `image`'s pixels, nullptr when there is no such image (surfaces.cpp).
Surface* imageSurface(ImageHandle image);
// Stores a surface as image `number` (replacing it), or as a new image when number
// is -1, with the pieces cut ahead from it if any; returns the handle, 0 when the
// number is not a valid one (surfaces.cpp).
ImageHandle storeImage(int number, Surface&& surface, Pieces&& pieces = Pieces{});
// Takes image `image`'s piece cut ahead at (x, y), width x height, into `out`: true
// when there was one; false when there is none, or it was taken, or the image has been
// a drawing target since (surfaces.cpp). Called by cutImage.
bool takeImagePiece(ImageHandle image, int x, int y, int width, int height, Surface& out);
// Forgets image `image`'s pieces cut ahead: it is about to change (surfaces.cpp).
// Called by beginDrawing.
void forgetImagePieces(ImageHandle image);
// Drops one image or every image (surfaces.cpp).
void dropImage(ImageHandle image);
void dropAllImages();

// Sprite `sprite`'s pixels, nullptr when it does not exist (surfaces.cpp).
Surface* spriteSurface(int sprite);
// Makes sprite `sprite` a black width x height surface; false on a bad number or
// size (surfaces.cpp).
bool makeSpriteSurface(int sprite, int width, int height);
// Drops every sprite: they belong to the screen (surfaces.cpp).
void dropAllSprites();

// The size a sprite is shown at on the screen by drawSprite, in screen pixels.
struct ShownSize {
    int width = 0;
    int height = 0;
};
// Sprite `sprite`'s shown size: its own size once made, 0 x 0 when there is no such
// sprite (surfaces.cpp). Called by the backends that draw sprites themselves.
ShownSize spriteShownSize(int sprite);
// Sets sprite `sprite`'s shown size, a negative side as 0; nothing when there is no such
// sprite (surfaces.cpp). Called by setSpriteSize.
void setSpriteShownSize(int sprite, int width, int height);

// Ends any drawing and forgets its mode and filter (drawing.cpp).
void resetDrawing();

// The largest PNG the decoder takes, checked on the header before the pixels are
// allocated: our largest image is the 2048 x 1024 frame sheet.
constexpr int MaxDecodedSide = 4096;                     // pixels, width or height
constexpr long long MaxDecodedPixels = 4096LL * 1024;    // pixels: 16 MiB of colours

// Decodes a PNG of `length` bytes into `out`, opaque RGB with alpha 255; false on any
// fault in the data, which is then never read past its end, and for an image past the
// limits above (png_decode.cpp).
bool decodePng(const unsigned char* data, std::size_t length, Surface& out);

// The picture prefetchImage decoded ahead from this data, if it did, with the pieces
// cut ahead from it: true, with `ok` telling whether the decode succeeded; false when
// there was no such prefetch. The prefetch is then forgotten either way
// (image_prefetch.cpp). Called by loadImage.
bool takePrefetchedImage(const unsigned char* data, std::size_t length, Surface& out, Pieces& pieces, bool& ok);
// A copy of the width x height rectangle at (x, y), which lies wholly inside `image`
// (images.cpp). Called by cutImage and by the prefetch's cutting ahead.
Surface copyRectangle(const Surface& image, int x, int y, int width, int height);
// Forgets every picture decoded ahead, waiting for workers still running
// (image_prefetch.cpp). Called by freeAllImages.
void dropPrefetchedImages();

}  // namespace plk
