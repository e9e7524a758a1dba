// The tables of images and sprites: handles and numbers to pixels.
#include "platform/display/surfaces.h"

#include <algorithm>

#include "platform/display/resample.h"

namespace plk {
namespace {

// A slot of the image table; index = handle, slot 0 is never used.
struct ImageSlot {
    bool used = false;
    Surface surface;
    Pieces pieces;  // cut ahead from the surface as it was stored
};

std::vector<ImageSlot> images(1);   // grows as images are made; freed slots stay free
Surface sprites[MaxSprites];        // width 0: no such sprite
ShownSize shownSizes[MaxSprites];   // the size drawSprite shows each sprite at

bool validSize(int width, int height) {
    return width > 0 && height > 0 && width <= MaxSurfaceSide && height <= MaxSurfaceSide;
}

}  // namespace

Surface* imageSurface(ImageHandle image) {
    if (image <= 0 || image >= static_cast<int>(images.size()) || !images[image].used) return nullptr;
    return &images[image].surface;
}

ImageHandle storeImage(int number, Surface&& surface, Pieces&& pieces) {
    if (!validSize(surface.width, surface.height)) return 0;
    if (number == -1) {
        number = static_cast<int>(images.size());  // handles are not reused until freeAllImages
        if (number > MaxImageNumber) return 0;
    } else if (number <= 0 || number > MaxImageNumber) {
        return 0;
    }
    clearResampleCache();  // a replaced image must not be drawn from an old resampling
    if (number >= static_cast<int>(images.size())) images.resize(static_cast<std::size_t>(number) + 1);
    images[number].used = true;
    images[number].surface = std::move(surface);
    images[number].pieces = std::move(pieces);
    return number;
}

bool takeImagePiece(ImageHandle image, int x, int y, int width, int height, Surface& out) {
    if (imageSurface(image) == nullptr) return false;
    Pieces& pieces = images[image].pieces;
    if (pieces.cut.empty() || width != pieces.width || height != pieces.height) return false;
    if (x < 0 || y < 0 || x % width != 0 || y % height != 0) return false;
    const std::size_t across = static_cast<std::size_t>(images[image].surface.width / width);
    const std::size_t column = static_cast<std::size_t>(x / width);
    const std::size_t index = static_cast<std::size_t>(y / height) * across + column;
    if (column >= across || index >= pieces.cut.size() || pieces.cut[index].width == 0) return false;
    out = std::move(pieces.cut[index]);
    pieces.cut[index] = Surface{};
    return true;
}

void forgetImagePieces(ImageHandle image) {
    if (imageSurface(image) != nullptr) images[image].pieces = Pieces{};
}

void dropImage(ImageHandle image) {
    if (imageSurface(image) == nullptr) return;
    clearResampleCache();
    images[image] = ImageSlot{};
}

void dropAllImages() {
    clearResampleCache();
    images.clear();
    images.shrink_to_fit();
    images.resize(1);
}

Surface* spriteSurface(int sprite) {
    if (sprite < 0 || sprite >= MaxSprites || sprites[sprite].width == 0) return nullptr;
    return &sprites[sprite];
}

bool makeSpriteSurface(int sprite, int width, int height) {
    if (sprite < 0 || sprite >= MaxSprites || !validSize(width, height)) return false;
    Surface& s = sprites[sprite];
    s.width = width;
    s.height = height;
    s.pixels.assign(static_cast<std::size_t>(width) * height, 0);
    shownSizes[sprite] = ShownSize{width, height};
    return true;
}

void dropAllSprites() {
    for (Surface& s : sprites) s = Surface{};
    for (ShownSize& size : shownSizes) size = ShownSize{};
}

ShownSize spriteShownSize(int sprite) {
    return spriteSurface(sprite) == nullptr ? ShownSize{} : shownSizes[sprite];
}

void setSpriteShownSize(int sprite, int width, int height) {
    if (spriteSurface(sprite) == nullptr) return;
    shownSizes[sprite] = ShownSize{std::max(width, 0), std::max(height, 0)};
}

}  // namespace plk
