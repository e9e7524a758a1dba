// Images: decoded from embedded PNG data, cut into pieces, freed.
#pragma once
#include "platform/types.h"

namespace plk {

// Decodes a PNG of `length` bytes from memory (interlaced or not, 8-bit RGB or
// indexed, grey or palette expanded to 8-bit RGB, no gamma correction) into image
// `number`, or into a new image when number is -1. Returns the image, 0 on failure
// (also for truncated or corrupt data: the decoder never reads past `length`; and for
// images over 4096 pixels a side or 4 Mi pixels, refused from the header alone).
// Called by the loaders.
ImageHandle loadImage(int number, const unsigned char* data, std::size_t length);

// Starts decoding a PNG of `length` bytes on a worker thread, so that a later
// loadImage of the same data (the same address and length) takes the decoded picture,
// waiting only for what is left of the decode. The data must stay in place until
// then (the embedded assets always do). Without a thread to be had, loadImage
// decodes it itself. Called by the start-up, before the window opens.
void prefetchImage(const unsigned char* data, std::size_t length);
// prefetchImage that also cuts the picture on the worker into every whole piece of
// pieceWidth x pieceHeight on that grid from the top-left: a cutImage of one of those
// rectangles from the loaded image then takes its piece instead of copying it, unless
// the image has been drawn on since. Called by the start-up for the animation sheet.
void prefetchImagePieces(const unsigned char* data, std::size_t length, int pieceWidth, int pieceHeight);

// A new image (number -1) holding a copy of the rectangle; 0 on failure. Called by
// loadGlyphs and loadGameData.
ImageHandle cutImage(ImageHandle image, int number, int x, int y, int width, int height);

// Releases an image. Called by the loaders for the sheets they have cut.
void freeImage(ImageHandle image);
// Releases every image. Called by shutdown.
void freeAllImages();

// What drawImage takes for an image. Called by drawText and the screens.
ImageHandle imageHandle(ImageHandle image);

// Size of an image in pixels, 0 when there is none. Called by tests and tools.
int imageWidth(ImageHandle image);
int imageHeight(ImageHandle image);

}  // namespace plk
