/* Watches a program's presents from outside, loaded with LD_PRELOAD: no switch in the
 * program itself. It looks at each whole 256 x 144 frame-buffer upload; the first
 * present after an upload whose animation band (rows 8 to 135) holds any non-black
 * pixel is the first picture frame (the title of the game, the test pattern of the
 * anchor window). It writes to $PLK_PROBE_OUT, one "name value" a line:
 *   present_ns        CLOCK_REALTIME of each present's return before the first picture
 *   first_picture_ns  the same for that present
 *   lock_end_ns       the same for the 32nd present of the title (input accepted next)
 *   lock_end_audio    bytes in $PLK_PROBE_AUDIO (the disk audio file) at that moment
 *   next_frame_ns     the first SDL_PollEvent after it: the frame that reads the press
 *   next_frame_audio  bytes in the disk audio file then
 * A benchmark helper: never part of the game. */
#define _GNU_SOURCE
#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>

enum { FrameWidth = 256, FrameHeight = 144, BandTop = 8, BandBottom = 136, TitleLockFrames = 32 };

static int pictureUploaded; /* an upload with a picture in the band came since the last present */
static int picturePresents; /* presents since the first picture, that one included */
static int (*realUpdateTexture)(SDL_Texture*, const SDL_Rect*, const void*, int);
static void (*realRenderPresent)(SDL_Renderer*);
static int (*realPollEvent)(SDL_Event*);
static int nextFrameSeen;   /* the frame after the lock's last one has begun */

static long long realtimeNanos(void) {
    struct timespec t;
    clock_gettime(CLOCK_REALTIME, &t);
    return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

static void note(const char* name, long long value) {
    const char* path = getenv("PLK_PROBE_OUT");
    if (path == NULL) return;
    FILE* out = fopen(path, "a");
    if (out == NULL) return;
    fprintf(out, "%s %lld\n", name, value);
    fclose(out);
}

static void noteAudioSize(const char* name) {
    const char* audio = getenv("PLK_PROBE_AUDIO");
    struct stat s;
    if (audio != NULL && stat(audio, &s) == 0) note(name, (long long)s.st_size);
}

static int bandHasPicture(const void* pixels, int pitch) {
    for (int y = BandTop; y < BandBottom; ++y) {
        const Uint32* row = (const Uint32*)((const Uint8*)pixels + (size_t)y * (size_t)pitch);
        for (int x = 0; x < FrameWidth; ++x) {
            if ((row[x] & 0x00FFFFFFu) != 0) return 1;
        }
    }
    return 0;
}

int SDL_UpdateTexture(SDL_Texture* texture, const SDL_Rect* rect, const void* pixels, int pitch) {
    if (realUpdateTexture == NULL) *(void**)&realUpdateTexture = dlsym(RTLD_NEXT, "SDL_UpdateTexture");
    int w = 0, h = 0;
    if (rect == NULL && pixels != NULL && SDL_QueryTexture(texture, NULL, NULL, &w, &h) == 0 && w == FrameWidth &&
        h == FrameHeight && !pictureUploaded)
        pictureUploaded = bandHasPicture(pixels, pitch);
    return realUpdateTexture(texture, rect, pixels, pitch);
}

void SDL_RenderPresent(SDL_Renderer* renderer) {
    if (realRenderPresent == NULL) *(void**)&realRenderPresent = dlsym(RTLD_NEXT, "SDL_RenderPresent");
    realRenderPresent(renderer);
    if (picturePresents == 0 && !pictureUploaded) {
        note("present_ns", realtimeNanos());
        return;
    }
    ++picturePresents;
    if (picturePresents == 1) note("first_picture_ns", realtimeNanos());
    if (picturePresents == TitleLockFrames) {
        note("lock_end_ns", realtimeNanos());
        noteAudioSize("lock_end_audio");
    }
}

int SDL_PollEvent(SDL_Event* event) {
    if (realPollEvent == NULL) *(void**)&realPollEvent = dlsym(RTLD_NEXT, "SDL_PollEvent");
    if (picturePresents == TitleLockFrames && !nextFrameSeen) {
        nextFrameSeen = 1;
        note("next_frame_ns", realtimeNanos());
        noteAudioSize("next_frame_audio");
    }
    return realPollEvent(event);
}
