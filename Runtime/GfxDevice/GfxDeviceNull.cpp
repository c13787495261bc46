/*
 * Holds the null device's parts that need not be in its header: its vertex buffer, the identity
 * matrix and the creator.
 */
#include "Runtime/GfxDevice/GfxDeviceNull.h"

namespace
{
    const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    class NullVBO : public VBO
    {
    public:
        void SetVertexData(const VertexBufferDesc&) override {}
        void SetIndexData(const IndexBufferDesc&) override {}
        void DrawIndexRange(const VertexChannelMap&, uint32_t, uint32_t, MeshTopology, uint32_t, uint32_t) override {}
        void DrawWithIndices(const VertexChannelMap&, const uint16_t*, uint32_t, MeshTopology, uint32_t, uint32_t,
                             uint32_t) override
        {
        }
        // Refuses the lock and leaves the mapped stream unfilled, so a caller must check the
        // result before writing vertices.
        bool LockVertexStream(MappedVertexStream&, uint32_t) override { return false; }
        void UnlockVertexStream(uint32_t) override {}
        bool NeedsVertexReupload() const override { return false; }
        uint32_t GetCpuCopyBytes() const override { return 0; }
    };

}

VBO* GfxDeviceNull::CreateVBO()
{
    VBO* vbo = new NullVBO();
    // Registered like a real buffer, although it holds no data.
    RegisterVBO(vbo);
    return vbo;
}

const float* GfxDeviceNull::Identity()
{
    return kIdentity;
}

GfxDevice* CreateNullGfxDevice()
{
    return new GfxDeviceNull();
}
