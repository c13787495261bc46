#pragma once

#include <cstdint>

#include "Runtime/GfxDevice/VBO.h"

// What both GL ES devices' buffers do alike; each device's own file binds the arrays through
// its context (client arrays or vertex attributes) and table.

// The arrays of a draw: the buffer bound to GL_ARRAY_BUFFER (0: none; the ES 1.1 arrays do not
// read it) and per source channel its address (an offset into that buffer, or a CPU address),
// stride, component count and GL type (0: not bound).
struct VertexArrayPointersGLES
{
    unsigned int buffer;
    const void* address[kVertexChannelCount];
    uint32_t stride[kVertexChannelCount];
    int components[kVertexChannelCount];
    unsigned int type[kVertexChannelCount];
};

// The GL type and component count of a channel; false (reported) for a format the context
// lacks. Half floats only where the context has them.
bool GetChannelTypeGLES(const ChannelInfo& channel, bool hasHalfFloat, unsigned int& type, int& components);

// The arrays of a buffered mesh's channels over its packed streams, from base (nullptr when
// the vertices are in the bound buffer).
void FillChannelPointersGLES(const ChannelInfo* channels, const StreamInfo* packedStreams, const uint8_t* base,
                             bool hasHalfFloat, VertexArrayPointersGLES& pointers);

// Two triangles per quad of four vertices, for quadCount quads.
void FillQuadIndicesGLES(uint16_t* indices, int quadCount);
