// Small helpers of the unit tests: reading images and the frame buffer.
#pragma once
#include <vector>

#include "platform/display/drawing.h"
#include "platform/display/image.h"

namespace plk::test {

// Every pixel of an image, row by row, as readPixel gives them (alpha 0).
inline std::vector<Colour> imagePixels(ImageHandle image) {
    std::vector<Colour> pixels;
    beginDrawing(imageTarget(image));
    for (int y = 0; y < imageHeight(image); ++y) {
        for (int x = 0; x < imageWidth(image); ++x) pixels.push_back(readPixel(x, y));
    }
    endDrawing();
    return pixels;
}

// A rectangle of an image's pixels.
inline std::vector<Colour> imageRect(ImageHandle image, int x0, int y0, int width, int height) {
    std::vector<Colour> pixels;
    beginDrawing(imageTarget(image));
    for (int y = y0; y < y0 + height; ++y) {
        for (int x = x0; x < x0 + width; ++x) pixels.push_back(readPixel(x, y));
    }
    endDrawing();
    return pixels;
}

}  // namespace plk::test
