/* Watches a program's presents from outside, loaded with LD_PRELOAD: no switch in the
 * program itself. It looks at each whole 256 x 144 frame-buffer upload; the first
 * present after an upload whose animation band (rows 8 to 135) holds any non-black
 * pixel is the first picture frame (the title of the game, the test pattern of the
 * anchor window). It writes to $PLK_PROBE_OUT, one "name value" a line:
 *   present_ns        CLOCK_REALTIME of each present's return before the first picture
 *   first_picture_ns  the same for that present
 *   lock_end_ns       the same for the 32nd present of the title (input accepted next)
 *   lock_end_frames   sample frames the sound output had mixed by then
 *   next_frame_frames the same at the first SDL_PollEvent after it: the frame that
 *                     reads a start press held down
 *   first_music_frame the output's first non-zero sample after that lock end, counted
 *                     in the same sample frames (it wraps the sound callback to see it)
 *   first_music_ns    CLOCK_REALTIME when that sample was mixed: the callback's time
 *                     plus the sample's place in its buffer at 44,100 Hz
 * A benchmark helper: never part of the game. */
#define _GNU_SOURCE
#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

enum { FrameWidth = 256, FrameHeight = 144, BandTop = 8, BandBottom = 136, TitleLockFrames = 32 };

static int pictureUploaded; /* an upload with a picture in the band came since the last present */
static int picturePresents; /* presents since the first picture, that one included */
static int (*realUpdateTexture)(SDL_Texture*, const SDL_Rect*, const void*, int);
static void (*realRenderPresent)(SDL_Renderer*);
static int (*realPollEvent)(SDL_Event*);
static int nextFrameSeen;   /* the frame after the lock's last one has begun */
static SDL_AudioCallback gameCallback; /* the program's own sound callback */
static void* gameUserdata;
static int (*realOpenAudioDevice)(const char*, int, const SDL_AudioSpec*, SDL_AudioSpec*, int);
static long long mixedFrames;     /* sample frames mixed so far; read across threads */
static int listening;             /* set at the lock end: look for the first music sample */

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

static void noteMixedFrames(const char* name) { note(name, __atomic_load_n(&mixedFrames, __ATOMIC_SEQ_CST)); }

/* The program's callback, then a look at what it mixed: 16-bit mono, as the game asks
 * for it with no changes allowed. */
static void probeCallback(void* unused, Uint8* stream, int bytes) {
    (void)unused;
    gameCallback(gameUserdata, stream, bytes);
    const Sint16* samples = (const Sint16*)stream;
    const int frames = bytes / (int)sizeof(Sint16);
    const long long before = __atomic_load_n(&mixedFrames, __ATOMIC_SEQ_CST);
    if (__atomic_load_n(&listening, __ATOMIC_SEQ_CST) == 1) {
        for (int i = 0; i < frames; ++i) {
            if (samples[i] != 0) {
                __atomic_store_n(&listening, 2, __ATOMIC_SEQ_CST);
                note("first_music_frame", before + i);
                note("first_music_ns", realtimeNanos() + (long long)i * 1000000000LL / 44100);
                break;
            }
        }
    }
    __atomic_store_n(&mixedFrames, before + frames, __ATOMIC_SEQ_CST);
}

SDL_AudioDeviceID SDL_OpenAudioDevice(const char* device, int iscapture, const SDL_AudioSpec* desired,
                                      SDL_AudioSpec* obtained, int allowed_changes) {
    if (realOpenAudioDevice == NULL) *(void**)&realOpenAudioDevice = dlsym(RTLD_NEXT, "SDL_OpenAudioDevice");
    SDL_AudioSpec wrapped = *desired;
    if (!iscapture && desired->callback != NULL && desired->format == AUDIO_S16SYS && desired->channels == 1) {
        gameCallback = desired->callback;
        gameUserdata = desired->userdata;
        wrapped.callback = probeCallback;
        wrapped.userdata = NULL;
    }
    return (SDL_AudioDeviceID)realOpenAudioDevice(device, iscapture, &wrapped, obtained, allowed_changes);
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
        noteMixedFrames("lock_end_frames");
        __atomic_store_n(&listening, 1, __ATOMIC_SEQ_CST);
    }
}

int SDL_PollEvent(SDL_Event* event) {
    if (realPollEvent == NULL) *(void**)&realPollEvent = dlsym(RTLD_NEXT, "SDL_PollEvent");
    if (picturePresents == TitleLockFrames && !nextFrameSeen) {
        nextFrameSeen = 1;
        note("next_frame_ns", realtimeNanos());
        noteMixedFrames("next_frame_frames");
    }
    return realPollEvent(event);
}
