// The image service: decoding, cutting and freeing images.
#include "platform/display/image.h"

#include "platform/display/surfaces.h"

namespace plk {

ImageHandle loadImage(int number, const unsigned char* data, std::size_t length) {
    // -1 asks for a new image; 0 is refused as a number because it is the failure result.
    if (number != -1 && (number <= 0 || number > MaxImageNumber)) return 0;
    Surface decoded;
    Pieces pieces;
    bool ok = false;
    // A prefetched picture that failed to decode still counts as taken, with ok false, so bad data
    // is not decoded twice.
    if (!takePrefetchedImage(data, length, decoded, pieces, ok)) ok = decodePng(data, length, decoded);
    if (!ok) return 0;
    return storeImage(number, std::move(decoded), std::move(pieces));
}

ImageHandle cutImage(ImageHandle image, int number, int x, int y, int width, int height) {
    const Surface* source = imageSurface(image);
    if (source == nullptr || width <= 0 || height <= 0) return 0;
    // Only a rectangle wholly inside the image is cut; anything else is refused.
    const long long right = static_cast<long long>(x) + width;
    // Summed in 64 bits: an x near the int maximum plus width would otherwise overflow before the
    // bounds test.
    const long long bottom = static_cast<long long>(y) + height;
    if (x < 0 || y < 0 || right > source->width || bottom > source->height) return 0;

    Surface piece;
    if (!takeImagePiece(image, x, y, width, height, piece)) piece = copyRectangle(*source, x, y, width, height);
    return storeImage(number, std::move(piece));
}

// Checks no bounds itself: the rectangle must lie wholly inside the image, which cutImage tests
// and cutIntoPieces ensures by its loop limits.
Surface copyRectangle(const Surface& image, int x, int y, int width, int height) {
    Surface piece;
    piece.width = width;
    piece.height = height;
    piece.pixels.reserve(static_cast<std::size_t>(width) * height);
    for (int row = y; row < y + height; ++row) {
        // Pixels lie row after row without padding: in an image 100 wide, row 2 from x 5 starts at
        // index 205.
        const Colour* from = &image.pixels[static_cast<std::size_t>(row) * image.width + x];
        piece.pixels.insert(piece.pixels.end(), from, from + width);
    }
    return piece;
}

void freeImage(ImageHandle image) { dropImage(image); }

void freeAllImages() {
    // Waits for workers still decoding, so none is left reading its PNG data afterwards.
    dropPrefetchedImages();
    dropAllImages();
}

ImageHandle imageHandle(ImageHandle image) { return imageSurface(image) != nullptr ? image : 0; }

int imageWidth(ImageHandle image) {
    const Surface* s = imageSurface(image);
    return s != nullptr ? s->width : 0;
}

int imageHeight(ImageHandle image) {
    const Surface* s = imageSurface(image);
    return s != nullptr ? s->height : 0;
}

}  // namespace plk
