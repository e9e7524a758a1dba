// The size an X window really has, asked of the X server. SDL keeps its own idea of the
// size, and takes the size it asked for when the window manager refuses it (a tiling
// one does), so the renderer would draw for a size the window does not have. Xlib is
// already loaded by SDL's X11 driver; its geometry query is looked up there rather
// than linked, so nothing changes for other video drivers.
#include <SDL.h>
#include <SDL_syswm.h>

#include "platform/sdl/sdl_internal.h"

namespace plk {
namespace {

using GeometryQuery = Status (*)(Display*, Drawable, Window*, int*, int*, unsigned int*, unsigned int*,
                                 unsigned int*, unsigned int*);

void* xlib = nullptr;                 // libX11, as SDL loaded it
GeometryQuery queryGeometry = nullptr;  // its XGetGeometry

}  // namespace

bool sdlRealClientSize(SDL_Window* window, int& width, int& height) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return false;
    }
    if (queryGeometry == nullptr) {
        if (xlib == nullptr) xlib = SDL_LoadObject("libX11.so.6");
        if (xlib != nullptr) queryGeometry = reinterpret_cast<GeometryQuery>(SDL_LoadFunction(xlib, "XGetGeometry"));
        if (queryGeometry == nullptr) return false;
    }
    Window root = 0;
    int x = 0, y = 0;
    unsigned int w = 0, h = 0, border = 0, depth = 0;
    if (queryGeometry(info.info.x11.display, info.info.x11.window, &root, &x, &y, &w, &h, &border, &depth) == 0) {
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

}  // namespace plk
