#pragma once

#include <cstdint>
#include <list>
#include <set>

#include "Runtime/BaseClasses/PPtr.h"

class RenderTexture;

// Render textures lent out for the length of a frame: a texture given back goes to the next
// request with the same settings, so its device surfaces are made once; one nobody asked for
// during more than 15 frames is destroyed. One pool per process.
class TempRenderTexturePool
{
public:
    // Request flags.
    enum
    {
        kTempBufferCubemap = 1,
        // The caller does not need the earlier contents of a reused texture.
        kTempBufferDiscardContents = 2
    };
    // Read-write modes.
    enum
    {
        kReadWriteDefault = 0,
        kReadWriteLinear = 1,
        kReadWriteSRGB = 2
    };
    enum
    {
        kMaxUnusedFrames = 15
    };

    static void Create();
    static void Destroy();

    // Width or height -1 takes that side from the camera being rendered. Null for a request that
    // cannot be met (no current camera, a cube that is not square and a power of two, an invalid
    // sample count).
    RenderTexture* GetTempBuffer(int width, int height, int depthFormat, int colorFormat, uint32_t flags,
                                 int readWriteMode, int antiAliasing);
    void ReleaseTempBuffer(RenderTexture* texture);
    void CollectUnused();
    void ReleaseAll();

    int GetFrameCounter() const { return m_FrameCounter; }
    int GetCreatedCount() const { return m_CreatedCount; }
    size_t GetFreeCount() const { return m_Free.size(); }
    size_t GetTakenCount() const { return m_Taken.size(); }

private:
    struct FreeEntry
    {
        int releaseFrame;
        PPtr<RenderTexture> texture;
    };

    std::list<FreeEntry> m_Free;  // oldest release first
    std::set<int> m_Taken;
    int m_CreatedCount = 0;
    int m_FrameCounter = 0;
};

// Null before Create and after Destroy.
TempRenderTexturePool* GetTempRenderTexturePool();
