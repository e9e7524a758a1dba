// Whether SDL can use the Wayland compositor it would connect to. SDL 2.26's Wayland
// driver crashes while it starts on a compositor that announces no seat (a headless
// one with no input devices), and waits for ever on one that does not answer: the
// game would die, or hang, before it could say why. libwayland-client is loaded the
// way SDL loads it, and the few calls the question needs are looked up in it, so that
// nothing changes where it is missing (SDL then has no Wayland either).
#include <poll.h>

#include <cstdint>
#include <cstring>

#include "platform/sdl/sdl_internal.h"

namespace plk {
namespace {

constexpr int AnswerWithinMs = 2000;  // a compositor that has not answered by then is not used, ms
constexpr std::uint32_t SyncRequest = 0;         // wl_display.sync
constexpr std::uint32_t GetRegistryRequest = 1;  // wl_display.get_registry

// libwayland-client's objects, seen only through pointers.
struct Display;
struct Proxy;
struct Interface;

// What the library offers, looked up by name.
struct Library {
    Display* (*connect)(const char*);
    void (*disconnect)(Display*);
    int (*getFd)(Display*);
    int (*flush)(Display*);
    int (*prepareRead)(Display*);
    int (*readEvents)(Display*);
    void (*cancelRead)(Display*);
    int (*dispatchPending)(Display*);
    Proxy* (*marshalConstructor)(Proxy*, std::uint32_t, const Interface*, ...);
    int (*addListener)(Proxy*, void (**)(void), void*);
    void (*destroy)(Proxy*);
    const Interface* registryInterface;
    const Interface* callbackInterface;
};

// What the registry and the sync's callback have told.
struct Answer {
    bool seat = false;  // a wl_seat was announced
    bool done = false;  // the compositor has answered everything asked before the sync
};

void announced(void* data, Proxy*, std::uint32_t, const char* interface, std::uint32_t) {
    if (interface != nullptr && std::strcmp(interface, "wl_seat") == 0) static_cast<Answer*>(data)->seat = true;
}
void withdrawn(void*, Proxy*, std::uint32_t) {}
void synced(void* data, Proxy*, std::uint32_t) { static_cast<Answer*>(data)->done = true; }

// The listeners as libwayland-client takes them: arrays of functions in the order of
// the interface's events.
using Handler = void (*)(void);
Handler registryEvents[] = {reinterpret_cast<Handler>(&announced), reinterpret_cast<Handler>(&withdrawn)};
Handler callbackEvents[] = {reinterpret_cast<Handler>(&synced)};

template <typename T>
bool lookUp(void* object, const char* name, T& into) {
    into = reinterpret_cast<T>(SDL_LoadFunction(object, name));
    return into != nullptr;
}

bool load(void* object, Library& lib) {
    return lookUp(object, "wl_display_connect", lib.connect) && lookUp(object, "wl_display_disconnect", lib.disconnect) &&
           lookUp(object, "wl_display_get_fd", lib.getFd) && lookUp(object, "wl_display_flush", lib.flush) &&
           lookUp(object, "wl_display_prepare_read", lib.prepareRead) &&
           lookUp(object, "wl_display_read_events", lib.readEvents) &&
           lookUp(object, "wl_display_cancel_read", lib.cancelRead) &&
           lookUp(object, "wl_display_dispatch_pending", lib.dispatchPending) &&
           lookUp(object, "wl_proxy_marshal_constructor", lib.marshalConstructor) &&
           lookUp(object, "wl_proxy_add_listener", lib.addListener) && lookUp(object, "wl_proxy_destroy", lib.destroy) &&
           lookUp(object, "wl_registry_interface", lib.registryInterface) &&
           lookUp(object, "wl_callback_interface", lib.callbackInterface);
}

// Reads and dispatches the compositor's events until the sync is answered, for at most
// AnswerWithinMs; false when the time ran out or the connection broke.
bool awaitAnswer(const Library& lib, Display* display, const Answer& answer) {
    const Uint64 deadline = SDL_GetTicks64() + AnswerWithinMs;
    while (!answer.done) {
        while (lib.prepareRead(display) != 0) {
            if (lib.dispatchPending(display) < 0) return false;
            if (answer.done) return true;
        }
        lib.flush(display);
        const Uint64 now = SDL_GetTicks64();
        pollfd ready{lib.getFd(display), POLLIN, 0};
        if (now >= deadline || poll(&ready, 1, static_cast<int>(deadline - now)) <= 0) {
            lib.cancelRead(display);
            return false;
        }
        if (lib.readEvents(display) < 0 || lib.dispatchPending(display) < 0) return false;
    }
    return true;
}

}  // namespace

bool sdlWaylandUnusable() {
    void* object = SDL_LoadObject("libwayland-client.so.0");
    if (object == nullptr) return false;
    Library lib{};
    bool unusable = false;
    Display* display = load(object, lib) ? lib.connect(nullptr) : nullptr;
    if (display != nullptr) {
        Answer answer;
        Proxy* registry = lib.marshalConstructor(reinterpret_cast<Proxy*>(display), GetRegistryRequest,
                                                 lib.registryInterface, nullptr);
        Proxy* callback =
            lib.marshalConstructor(reinterpret_cast<Proxy*>(display), SyncRequest, lib.callbackInterface, nullptr);
        if (registry != nullptr && callback != nullptr) {
            lib.addListener(registry, registryEvents, &answer);
            lib.addListener(callback, callbackEvents, &answer);
            unusable = !awaitAnswer(lib, display, answer) || !answer.seat;
        }
        if (callback != nullptr) lib.destroy(callback);
        if (registry != nullptr) lib.destroy(registry);
        lib.disconnect(display);
    }
    SDL_UnloadObject(object);
    return unusable;
}

}  // namespace plk
