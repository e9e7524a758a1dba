// The fuzzer's bytes as an embedded PNG, its chunk checksums made right: decoded like
// the loaders do, then cut.
#include <vector>

#include "fuzz_entry.h"
#include "platform/display/image.h"
#include "reseal.h"

int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace plk;
    std::vector<unsigned char> png(data, data + size);  // exactly `size` bytes
    fuzz::resealPngChunks(png.data(), png.size());
    const ImageHandle image = loadImage(-1, png.data(), png.size());
    if (image != 0) {
        // The loaders cut pieces from a decoded sheet; take its last pixel.
        freeImage(cutImage(image, -1, imageWidth(image) - 1, imageHeight(image) - 1, 1, 1));
    }
    freeAllImages();  // handles are not reused before this, and there are 2^20 of them
    return 0;
}
