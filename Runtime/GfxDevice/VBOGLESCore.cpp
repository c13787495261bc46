/*
 * Turns engine vertex-channel descriptions into the GL types, component counts, strides and
 * addresses that GL array calls take, and writes the index pattern that draws quads as triangles.
 * FillChannelPointersGLES walks the channels and asks GetChannelTypeGLES to translate each present
 * one. A type of 0 marks a channel as not bound. The functions keep no state and make no GL calls,
 * so binding the results is left to the caller.
 */
#include "Runtime/GfxDevice/VBOGLESCore.h"

// The ES 1.1 and ES 2.0 headers agree on the values used here.
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include "Runtime/Utilities/LogAssert.h"

// The outputs are written on both paths: a rejected format zeroes type and components, so a caller
// that ignores the result still sees an unbound channel.
bool GetChannelTypeGLES(const ChannelInfo& channel, bool hasHalfFloat, unsigned int& type, int& components)
{
    switch (channel.format)
    {
    case kChannelFormatFloat: type = GL_FLOAT, components = channel.dimension; return true;
    case kChannelFormatFloat16:
        // Leaving the switch here sends an unsupported half float to the same error path as an
        // unknown format.
        if (!hasHalfFloat)
            break;
        type = GL_HALF_FLOAT_OES, components = channel.dimension;
        return true;
    // A colour is four unsigned bytes whatever channel.dimension holds, unlike the other formats,
    // which take their count from it.
    case kChannelFormatColor: type = GL_UNSIGNED_BYTE, components = 4; return true;
    case kChannelFormatByte: type = GL_BYTE, components = channel.dimension; return true;
    default: break;
    }
    ErrorString("Vertex channel has invalid type for GLES");
    type = 0;
    components = 0;
    return false;
}

void FillChannelPointersGLES(const ChannelInfo* channels, const StreamInfo* packedStreams, const uint8_t* base,
                             bool hasHalfFloat, VertexArrayPointersGLES& pointers)
{
    // Each entry is cleared before the checks, so a skipped channel holds no values from an
    // earlier use of the same struct. The buffer member is not touched here; the caller sets it.
    for (int c = 0; c < kVertexChannelCount; ++c)
    {
        const ChannelInfo& channel = channels[c];
        pointers.address[c] = nullptr;
        pointers.stride[c] = 0;
        pointers.components[c] = 0;
        pointers.type[c] = 0;
        // The stream test also keeps the packedStreams lookup below within its bounds.
        if (channel.dimension == 0 || channel.stream >= kMaxVertexStreams)
            continue;
        if (!GetChannelTypeGLES(channel, hasHalfFloat, pointers.type[c], pointers.components[c]))
            continue;
        const StreamInfo& stream = packedStreams[channel.stream];
        // With a stream offset of 1024 and a channel offset of 12, the address is base + 1036.
        // With a null base and both offsets 0 the address is itself null, so test type, not
        // address, to tell whether a channel is present.
        pointers.address[c] = base + stream.offset + channel.offset;
        pointers.stride[c] = stream.stride;
    }
}

void FillQuadIndicesGLES(uint16_t* indices, int quadCount)
{
    // Indices are 16-bit, so quadCount can be at most 16384: the last quad then ends at 16383 * 4
    // + 3 = 65535. The destination needs room for six indices per quad.
    for (int q = 0; q < quadCount; ++q)
    {
        // Quad 1 starts at vertex 4 and gives 5, 6, 4 and 6, 7, 4: two triangles that share the
        // diagonal 4-6 and wind the same way round.
        const uint16_t b = uint16_t(q * 4);
        uint16_t* quad = indices + q * 6;
        quad[0] = uint16_t(b + 1);
        quad[1] = uint16_t(b + 2);
        quad[2] = b;
        quad[3] = uint16_t(b + 2);
        quad[4] = uint16_t(b + 3);
        quad[5] = b;
    }
}
