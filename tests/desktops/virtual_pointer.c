// A pointer for the desktop tests: a device on the compositor's seat, made through the
// wlroots virtual-pointer protocol and held for as long as the test runs (a client
// that makes a device for one click is gone before the game has bound its pointer).
// It reads commands from stdin, one a line, and answers each on stdout once the
// compositor has taken it:
//   move X Y        the pointer to (X, Y) of the outputs' WIDTH x HEIGHT layout
//   press BUTTON    left or right held down
//   release BUTTON  and let go
//   click BUTTON    pressed and released
// "ready" is printed when the device exists; the program ends at the end of stdin.
// Usage: virtual_pointer WIDTH HEIGHT
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <wayland-client.h>

#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

enum {
    ButtonLeft = 0x110,   // BTN_LEFT of linux/input-event-codes.h
    ButtonRight = 0x111,  // BTN_RIGHT
    Released = 0,
    Pressed = 1,
};

static struct wl_seat* seat;                                // the first seat announced
static struct zwlr_virtual_pointer_manager_v1* manager;    // the compositor's factory

static void announced(void* data, struct wl_registry* registry, uint32_t name, const char* interface,
                      uint32_t version) {
    (void)data;
    (void)version;
    if (strcmp(interface, wl_seat_interface.name) == 0 && seat == NULL) {
        seat = wl_registry_bind(registry, name, &wl_seat_interface, 1);
    } else if (strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
        manager = wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1);
    }
}

static void withdrawn(void* data, struct wl_registry* registry, uint32_t name) {
    (void)data;
    (void)registry;
    (void)name;
}

static const struct wl_registry_listener registryListener = {announced, withdrawn};

// Milliseconds of the monotonic clock, as input events carry them.
static uint32_t nowMs(void) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (uint32_t)(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

// The button code of "left" or "right"; 0 for anything else.
static uint32_t buttonNamed(const char* name) {
    if (strcmp(name, "left") == 0) return ButtonLeft;
    if (strcmp(name, "right") == 0) return ButtonRight;
    return 0;
}

static void sendButton(struct zwlr_virtual_pointer_v1* pointer, uint32_t button, uint32_t state) {
    zwlr_virtual_pointer_v1_button(pointer, nowMs(), button, state);
    zwlr_virtual_pointer_v1_frame(pointer);
}

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: virtual_pointer WIDTH HEIGHT\n");
        return 2;
    }
    const long width = strtol(argv[1], NULL, 10), height = strtol(argv[2], NULL, 10);
    if (width <= 0 || height <= 0) {
        fprintf(stderr, "virtual_pointer: the layout's size must be positive\n");
        return 2;
    }
    struct wl_display* display = wl_display_connect(NULL);
    if (display == NULL) {
        fprintf(stderr, "virtual_pointer: no Wayland compositor to connect to\n");
        return 1;
    }
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, NULL);
    wl_display_roundtrip(display);
    if (seat == NULL || manager == NULL) {
        fprintf(stderr, "virtual_pointer: the compositor offers %s\n",
                seat == NULL ? "no seat" : "no virtual pointers");
        return 1;
    }
    struct zwlr_virtual_pointer_v1* pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager, seat);
    if (wl_display_roundtrip(display) < 0) {
        fprintf(stderr, "virtual_pointer: the compositor refused the pointer\n");
        return 1;
    }
    printf("ready\n");
    fflush(stdout);

    char line[256];
    while (fgets(line, sizeof line, stdin) != NULL) {
        char verb[32] = "", what[32] = "";
        long x = 0, y = 0;
        line[strcspn(line, "\n")] = 0;
        if (sscanf(line, "move %ld %ld", &x, &y) == 2) {
            if (x < 0 || y < 0 || x >= width || y >= height) {
                printf("error: %s is off the layout\n", line);
                fflush(stdout);
                continue;
            }
            zwlr_virtual_pointer_v1_motion_absolute(pointer, nowMs(), (uint32_t)x, (uint32_t)y, (uint32_t)width,
                                                    (uint32_t)height);
            zwlr_virtual_pointer_v1_frame(pointer);
        } else if (sscanf(line, "%31s %31s", verb, what) == 2 && buttonNamed(what) != 0 &&
                   (strcmp(verb, "press") == 0 || strcmp(verb, "release") == 0 || strcmp(verb, "click") == 0)) {
            const uint32_t button = buttonNamed(what);
            if (strcmp(verb, "release") != 0) sendButton(pointer, button, Pressed);
            if (strcmp(verb, "press") != 0) sendButton(pointer, button, Released);
        } else {
            printf("error: no command %s\n", line);
            fflush(stdout);
            continue;
        }
        if (wl_display_roundtrip(display) < 0) {
            fprintf(stderr, "virtual_pointer: the compositor went away\n");
            return 1;
        }
        printf("ok %s\n", line);
        fflush(stdout);
    }
    zwlr_virtual_pointer_v1_destroy(pointer);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}
