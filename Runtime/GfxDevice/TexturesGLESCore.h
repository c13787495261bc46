#pragma once

#include <cstdint>
#include <vector>

// What both GL ES devices' texture uploads decide alike; each device's own file holds its
// format table and makes the GL calls through its context's table.
struct UploadFormatGLES
{
    int format;  // the format uploaded (the texture's own, or its fallback)
    bool isCompressedUpload;
    bool needsDecompression;
};

// The upload of a format: its own when the context takes it (hasGLFormat and the caps say it
// is supported), else decompressed or converted to the table's fallback (RGBA32 without one).
UploadFormatGLES ChooseUploadFormatGLES(int format, bool hasGLFormat, int fallback);

// The pixels of one level to upload: decoded, converted into scratch, or the data itself.
// padToBlock decodes into at least one 4x4 block; announceDXTSwap prints the channel-swap line
// for DXT3 and DXT5.
const uint8_t* PrepareLevelGLES(const UploadFormatGLES& up, int format, const uint8_t* src, int w, int h,
                                bool padToBlock, bool announceDXTSwap, std::vector<uint8_t>& scratch);
