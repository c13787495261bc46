#pragma once

#include <cstdint>

// What the draws of a frame add up to. The device's base services grow this record; the
// buffers and render targets charge it here.
struct GfxDeviceStats
{
    int drawCalls = 0;
    int triangles = 0;
    int batchedTriangles = 0;
    int vertices = 0;
    int64_t drawTimeNs = 0;
    int renderTargetChanges = 0;
    int vertexBufferUploads = 0;
    int vertexBufferUploadBytes = 0;
    int indexBufferUploads = 0;
    int indexBufferUploadBytes = 0;
    int batches = 0;
    int batchedObjects = 0;
    int batchedVertices = 0;
    int64_t batchTimeNs = 0;

    void AddDrawCall(int primitives, int vertexCount, int64_t timeNs)
    {
        ++drawCalls;
        triangles += primitives;
        vertices += vertexCount;
        drawTimeNs += timeNs;
    }
    void AddBatchingStats(int batchTriangles, int batchVertices, int drawCallsSaved)
    {
        ++batches;
        batchedObjects += drawCallsSaved;
        batchedTriangles += batchTriangles;
        batchedVertices += batchVertices;
    }
    void AddVertexUpload(int bytes)
    {
        ++vertexBufferUploads;
        vertexBufferUploadBytes += bytes;
    }
    void AddIndexUpload(int bytes)
    {
        ++indexBufferUploads;
        indexBufferUploadBytes += bytes;
    }
};

// Monotonic nanoseconds, read around each GL draw call.
int64_t GfxDrawClockNow();
