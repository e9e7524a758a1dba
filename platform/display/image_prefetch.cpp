// Pictures decoded ahead on worker threads: start-up hands over the PNGs it will load,
// and the decoding runs while the window opens.
#include <future>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "platform/detached_task.h"
#include "platform/display/image.h"
#include "platform/display/surfaces.h"

namespace plk {
namespace {

struct Decoded {
    bool ok = false;
    Surface surface;
    Pieces pieces;
};

// One PNG being decoded ahead, known by its data's address and length. Only the game
// thread touches the list; each worker owns its future's result until it is taken.
struct Prefetch {
    const unsigned char* data;
    std::size_t length;
    std::future<Decoded> result;
};
std::vector<Prefetch> prefetches;

// Every whole piece of width x height on the grid from the top-left, row by row.
Pieces cutIntoPieces(const Surface& image, int width, int height) {
    Pieces pieces;
    pieces.width = width;
    pieces.height = height;
    for (int y = 0; y + height <= image.height; y += height) {
        for (int x = 0; x + width <= image.width; x += width) {
            pieces.cut.push_back(copyRectangle(image, x, y, width, height));
        }
    }
    return pieces;
}

Decoded decodeOnWorker(const unsigned char* data, std::size_t length, int pieceWidth, int pieceHeight) {
    Decoded decoded;
    try {
        decoded.ok = decodePng(data, length, decoded.surface);
        if (decoded.ok && pieceWidth > 0 && pieceHeight > 0) {
            decoded.pieces = cutIntoPieces(decoded.surface, pieceWidth, pieceHeight);
        }
    } catch (const std::bad_alloc&) {  // out of memory: a failed picture, not a crash
        decoded = Decoded{};
    }
    return decoded;
}

}  // namespace

void prefetchImage(const unsigned char* data, std::size_t length) { prefetchImagePieces(data, length, 0, 0); }

void prefetchImagePieces(const unsigned char* data, std::size_t length, int pieceWidth, int pieceHeight) {
    if (data == nullptr) return;
    for (const Prefetch& p : prefetches) {
        if (p.data == data && p.length == length) return;
    }
    auto task = std::make_shared<std::packaged_task<Decoded()>>(
        [=] { return decodeOnWorker(data, length, pieceWidth, pieceHeight); });
    std::future<Decoded> result = task->get_future();
    // No thread to be had: loadImage decodes it when it comes.
    if (!startDetachedTask(task)) return;
    prefetches.push_back(Prefetch{data, length, std::move(result)});
}

bool takePrefetchedImage(const unsigned char* data, std::size_t length, Surface& out, Pieces& pieces, bool& ok) {
    for (auto p = prefetches.begin(); p != prefetches.end(); ++p) {
        if (p->data != data || p->length != length) continue;
        Decoded decoded = p->result.get();  // waits only if the worker is not done yet
        prefetches.erase(p);
        ok = decoded.ok;
        out = std::move(decoded.surface);
        pieces = std::move(decoded.pieces);
        return true;
    }
    return false;
}

void dropPrefetchedImages() {
    // Each worker still running is waited for: the caller may free the data after this.
    for (Prefetch& p : prefetches) p.result.wait();
    prefetches.clear();
}

}  // namespace plk
