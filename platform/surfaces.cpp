// The tables of images and sprites: handles and numbers to pixels.
#include "platform/surfaces.h"

#include "platform/resample.h"

namespace plk {
namespace {

// A slot of the image table; index = handle, slot 0 is never used.
struct ImageSlot {
    bool used = false;
    Surface surface;
};

std::vector<ImageSlot> images(1);   // grows as images are made; freed slots stay free
Surface sprites[MaxSprites];        // width 0: no such sprite

bool validSize(int width, int height) {
    return width > 0 && height > 0 && width <= MaxSurfaceSide && height <= MaxSurfaceSide;
}

}  // namespace

Surface* imageSurface(ImageHandle image) {
    if (image <= 0 || image >= static_cast<int>(images.size()) || !images[image].used) return nullptr;
    return &images[image].surface;
}

ImageHandle storeImage(int number, Surface&& surface) {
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
    return number;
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
    return true;
}

void dropAllSprites() {
    for (Surface& s : sprites) s = Surface{};
}

}  // namespace plk
