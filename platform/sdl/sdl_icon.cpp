// The window icon: a PNG decoded once to RGBA and given to every window we open.
#include <png.h>

#include <cstdint>
#include <vector>

#include "platform/sdl/sdl_io.h"
#include "platform/display/surfaces.h"
#include "platform/display/window.h"

namespace plk {
namespace {

std::vector<std::uint8_t> iconPixels;  // RGBA, 4 bytes a pixel, empty when none
int iconWidth = 0;                     // pixels
int iconHeight = 0;

}  // namespace

void setWindowIcon(const unsigned char* png, std::size_t length) {
    iconPixels.clear();
    iconWidth = iconHeight = 0;
    if (png == nullptr || length == 0) return;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, png, length) == 0) return;
    // The same limits as every other image, before the pixels are allocated.
    if (image.width > std::uint32_t(MaxDecodedSide) || image.height > std::uint32_t(MaxDecodedSide) ||
        static_cast<long long>(image.width) * image.height > MaxDecodedPixels) {
        png_image_free(&image);
        return;
    }
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0) {
        png_image_free(&image);
        return;
    }
    iconPixels = std::move(pixels);
    iconWidth = static_cast<int>(image.width);
    iconHeight = static_cast<int>(image.height);
}

void sdlApplyWindowIcon(SDL_Window* window) {
    if (window == nullptr || iconPixels.empty()) return;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        iconPixels.data(), iconWidth, iconHeight, 32, iconWidth * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) return;
    SDL_SetWindowIcon(window, surface);  // SDL copies the pixels
    SDL_FreeSurface(surface);
}

}  // namespace plk
