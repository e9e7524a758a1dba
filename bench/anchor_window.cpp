// The least any game of this shape must do, to measure the game against: an SDL2
// window of 768 x 432 that uploads a 256 x 144 streaming texture each frame and
// presents it scaled 3x, paced to 60 Hz like the game. No sound, no assets, no game.
// Runs until it is killed or its window is closed; with a number of seconds as its
// argument it ends by itself. A benchmark helper.
#include <SDL2/SDL.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

constexpr int Width = 256, Height = 144, Scale = 3;                // pixels
constexpr std::chrono::microseconds FramePeriod{16667};           // 60 Hz

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 0.0;  // 0: until killed
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("anchor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, Width * Scale,
                                          Height * Scale, 0);
    if (window == nullptr) return 1;
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (renderer == nullptr) return 1;
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING, Width, Height);
    if (texture == nullptr) return 1;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(Width) * Height);
    const SDL_Rect where{0, 0, Width * Scale, Height * Scale};

    const auto start = std::chrono::steady_clock::now();
    auto deadline = start;
    for (int frame = 0;; ++frame) {
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
            if (event.type == SDL_QUIT) return 0;
        }
        // A moving grey ramp: a picture in every row, a new one each frame.
        for (int y = 0; y < Height; ++y) {
            for (int x = 0; x < Width; ++x) {
                const std::uint32_t g = static_cast<std::uint32_t>((x + y + frame) & 255) | 16u;
                pixels[static_cast<std::size_t>(y) * Width + x] = g | g << 8 | g << 16;
            }
        }
        SDL_UpdateTexture(texture, nullptr, pixels.data(), Width * 4);
        SDL_RenderCopy(renderer, texture, nullptr, &where);
        SDL_RenderPresent(renderer);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        const auto now = std::chrono::steady_clock::now();
        if (seconds > 0 && now - start > std::chrono::duration<double>(seconds)) break;
        deadline += FramePeriod;
        if (deadline > now) {
            std::this_thread::sleep_until(deadline);
        } else {
            deadline = now;
        }
    }
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
