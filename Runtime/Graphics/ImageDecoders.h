#pragma once

#include <cstddef>

// Software decoders of the phone GPU block formats, for devices that cannot take them and for
// pixel reads. Each writes 4-byte red, green, blue, alpha texels in rows of the image width
// and answers false for a format it does not decode.

// PVRTC (formats 30 to 33). Both sides must be powers of two; the level may be smaller than
// the 2 x 2 block grid the data always holds, in which case only the image's texels are written.
// Answers true for a PVRTC format; a side that is not a power of two or data shorter than the
// block grid reports a message and leaves width x height zeroed texels.
bool DecodePVRTCImage(int format, int width, int height, const void* src, size_t srcSize, void* dstRGBA32);

// Bytes of PVRTC data one level of that size holds (its block grid, at least 2 x 2 blocks).
size_t PVRTCLevelBytes(int format, int width, int height);

// ETC2 colour (45), colour with punch-through alpha (46) and colour with an EAC alpha block
// (47). Writes the image's texels into a destination dstWidth texels wide and dstHeight high;
// texels of the destination outside the image are left alone. Data shorter than the block grid
// reports a message and zeroes the destination.
bool DecodeETC2Image(int format, int width, int height, const void* src, size_t srcSize, int dstWidth,
                     int dstHeight, void* dstRGBA32);
