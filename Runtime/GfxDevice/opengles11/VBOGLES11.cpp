/*
 * Draws meshes through OpenGL ES 1.1 client arrays, with vertices from a buffer object or the CPU
 * copy and indices from plain memory. Vertex data is stored and uploaded first; both draw entry
 * points then lead into one internal draw, which points the arrays, lets the device prepare its
 * state and issues the GL call. A shared mask records which arrays are enabled, and it has to
 * follow GL whenever another vertex array object is bound. Those objects are cached per set of
 * source channels and dropped when the vertex data is set again or the context is lost.
 */
#include "Runtime/GfxDevice/opengles11/VBOGLES11.h"

#include <cstring>

#include "Runtime/GfxDevice/GfxCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles11/GLES11Functions.h"
#include "Runtime/Memory/MemoryMacros.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
    uint32_t gEnabledArrays = 0;

    // Indexed by MeshTopology. ES 1.1 has no quad mode, so DrawIndexRange rewrites quads as
    // triangles before it draws.
    const GLenum kTopologyGL[] = {GL_TRIANGLES, GL_TRIANGLE_STRIP, GL_TRIANGLES, GL_LINES, GL_LINE_STRIP, GL_POINTS};

    const uint32_t kVertexBit = 1u << kVertexTargetVertex;
    const uint32_t kColorBit = 1u << kVertexTargetColor;
    const uint32_t kNormalBit = 1u << kVertexTargetNormal;

    uint32_t TexCoordBit(int unit)
    {
        return 1u << (kVertexTargetTexCoord0 + unit);
    }

    // Null while no device exists; callers then skip the frame statistics and the device's draw
    // preparation.
    GfxDevice* CurrentDevice()
    {
        return HasGfxDevice() ? &GetGfxDevice() : nullptr;
    }

    // Clamped to 1-8, so a reported 0 gives 1 and a reported 16 gives 8.
    int TextureUnitCount()
    {
        const int units = gGraphicsCaps.maxTexUnits;
        return units < 1 ? 1 : (units > 8 ? 8 : units);
    }

    // Reads the mask but does not write it: SetupClientArrays stores the new mask once every array
    // has been compared with the old one.
    void SetArray(uint32_t bit, GLenum array, bool enable)
    {
        const bool enabled = (gEnabledArrays & bit) != 0;
        if (enable && !enabled)
            gGL11.EnableClientState(array);
        else if (!enable && enabled)
            gGL11.DisableClientState(array);
    }
}

uint32_t GetEnabledClientArrayMask()
{
    return gEnabledArrays;
}

// Changes only the record, not GL. DrawInternal uses it when it switches to a vertex array object
// whose enables differ from the recorded ones.
void SetEnabledClientArrayMask(uint32_t mask)
{
    gEnabledArrays = mask;
}

// Ignores the mask and disables unconditionally, so it also brings GL and the record together when
// they had drifted apart.
void DisableAllClientArrays()
{
    // Enables belong to the bound vertex array object; without this the calls below would alter a
    // cached one.
    if (gGraphicsCaps.es1HasVertexArrayObjects)
        gGL11.BindVertexArrayOES(0);
    gGL11.DisableClientState(GL_VERTEX_ARRAY);
    gGL11.DisableClientState(GL_COLOR_ARRAY);
    gGL11.DisableClientState(GL_NORMAL_ARRAY);
    for (int unit = 0; unit < TextureUnitCount(); ++unit)
    {
        // The texture coordinate array is enabled per client-active unit, so each unit has to be
        // selected first.
        gGL11.ClientActiveTexture(GLenum(GL_TEXTURE0 + unit));
        gGL11.DisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    gEnabledArrays = 0;
}

bool GetChannelTypeGLES11(const ChannelInfo& channel, GLenum& type, int& components)
{
    return GetChannelTypeGLES(channel, false, type, components);
}

// Points GL at the arrays of a draw and disables those left over from the last one. The pointer
// calls capture the buffer bound to GL_ARRAY_BUFFER, so the caller binds it beforehand.
void SetupClientArrays(const VertexChannelMap& channels, const ClientArrayPointersGLES11& pointers,
                       uint32_t missingChannels)
{
    // Targets whose channel the mesh lacks are dropped here, so their arrays end up disabled
    // instead of reading a stale pointer.
    uint32_t targets = channels.targetMask;
    if (missingChannels != 0)
    {
        if (missingChannels & kChannelVertexBit)
            targets &= ~kVertexBit;
        if (missingChannels & kChannelColorBit)
            targets &= ~kColorBit;
        if (missingChannels & kChannelNormalBit)
            targets &= ~kNormalBit;
        if (missingChannels & kChannelTexCoord0Bit)
            targets &= ~TexCoordBit(0);
        if (missingChannels & kChannelTexCoord1Bit)
            targets &= ~TexCoordBit(1);
    }
    // A fed target whose source has no array cannot be fed.
    auto source = [&](int target) -> int {
        const int s = channels.sourceForTarget[target];
        return s >= 0 && s < kVertexChannelCount && pointers.type[s] != 0 ? s : -1;
    };

    // Collects the new mask while gEnabledArrays still holds the old one, which the comparisons
    // below need.
    uint32_t enabled = 0;
    auto fixedArray = [&](int target, GLenum array) {
        const uint32_t bit = 1u << target;
        const int s = (targets & bit) ? source(target) : -1;
        SetArray(bit, array, s >= 0);
        if (s < 0)
            return;
        enabled |= bit;
        const GLsizei stride = GLsizei(pointers.stride[s]);
        // NormalPointer takes no component count, since GL normals have three components.
        if (target == kVertexTargetVertex)
            gGL11.VertexPointer(pointers.components[s], pointers.type[s], stride, pointers.address[s]);
        else if (target == kVertexTargetColor)
            gGL11.ColorPointer(pointers.components[s], pointers.type[s], stride, pointers.address[s]);
        else
            gGL11.NormalPointer(pointers.type[s], stride, pointers.address[s]);
    };
    fixedArray(kVertexTargetVertex, GL_VERTEX_ARRAY);
    fixedArray(kVertexTargetColor, GL_COLOR_ARRAY);
    fixedArray(kVertexTargetNormal, GL_NORMAL_ARRAY);

    // Visits at least two units: a reported 1 gives 2, 4 gives 4 and 16 gives 8.
    const int unitCount = gGraphicsCaps.maxTexUnits > 2 ? TextureUnitCount() : 2;
    for (int unit = 0; unit < unitCount; ++unit)
    {
        const uint32_t bit = TexCoordBit(unit);
        const int s = (targets & bit) ? source(kVertexTargetTexCoord0 + unit) : -1;
        const bool wasEnabled = (gEnabledArrays & bit) != 0;
        // A unit that is neither fed now nor enabled before costs no GL call at all.
        if (s >= 0)
        {
            gGL11.ClientActiveTexture(GLenum(GL_TEXTURE0 + unit));
            if (!wasEnabled)
                gGL11.EnableClientState(GL_TEXTURE_COORD_ARRAY);
            gGL11.TexCoordPointer(pointers.components[s], pointers.type[s], GLsizei(pointers.stride[s]),
                                  pointers.address[s]);
            enabled |= bit;
        }
        else if (wasEnabled)
        {
            gGL11.ClientActiveTexture(GLenum(GL_TEXTURE0 + unit));
            gGL11.DisableClientState(GL_TEXTURE_COORD_ARRAY);
        }
    }
    // From here on the mask includes the texture units just enabled, so the loop below does not
    // enable them twice.
    gEnabledArrays = enabled;

    // Generated texture coordinates read the object-space position or normal as coordinates.
    GfxDevice* device = CurrentDevice();
    if (device == nullptr)
        return;
    const bool position = device->IsPositionRequiredForTexGenAny() && (channels.sourceMask & kChannelVertexBit) &&
                          pointers.type[kShaderChannelVertex] != 0;
    const bool normal = device->IsNormalRequiredForTexGenAny() && (channels.sourceMask & kChannelNormalBit) &&
                        pointers.type[kShaderChannelNormal] != 0;
    // Runs after the ordinary coordinates and so replaces the pointer of a unit that has both.
    // Position wins when a unit asks for position and normal.
    for (int unit = 0; unit < TextureUnitCount() && (position || normal); ++unit)
    {
        int channel = -1;
        if (position && device->IsPositionRequiredForTexGen(unit))
            channel = kShaderChannelVertex;
        else if (normal && device->IsNormalRequiredForTexGen(unit))
            channel = kShaderChannelNormal;
        if (channel < 0)
            continue;
        const uint32_t bit = TexCoordBit(unit);
        gGL11.ClientActiveTexture(GLenum(GL_TEXTURE0 + unit));
        if (!(gEnabledArrays & bit))
            gGL11.EnableClientState(GL_TEXTURE_COORD_ARRAY);
        gGL11.TexCoordPointer(3, pointers.type[channel], GLsizei(pointers.stride[channel]), pointers.address[channel]);
        gEnabledArrays |= bit;
    }
}

GLESVBO::GLESVBO() : m_Indices(nullptr), m_IndexCount(0), m_TopologyMask(0), m_VertexBuffer(0)
{
    std::memset(m_LastChannels, 0, sizeof(m_LastChannels));
}

// In a destructor the virtual call resolves to this class's ReleaseGpuBuffers, so an override in a
// derived class does not run here.
GLESVBO::~GLESVBO()
{
    ReleaseGpuBuffers();
}

bool GLESVBO::UsesVertexBuffer() const
{
    return !HasDynamicStream() || gGraphicsCaps.es1IsAdreno;
}

// Pass false after a context loss: the names are void then, and deleting them could hit objects of
// the new context.
void GLESVBO::ClearVAOCache(bool deleteObjects)
{
    if (gGraphicsCaps.es1HasVertexArrayObjects && deleteObjects)
    {
        gGL11.BindVertexArrayOES(0);
        for (auto& entry : m_VAOCache)
            gGL11.DeleteVertexArraysOES(1, &entry.second);
    }
    m_VAOCache.clear();
}

// Stores the data, then creates, refills or deletes the buffer, since the streams may have changed
// between static and dynamic.
void GLESVBO::SetVertexData(const VertexBufferDesc& desc)
{
    BufferAllVertexData(desc);
    std::memcpy(m_Streams, desc.streams, sizeof(m_Streams));
    std::memcpy(m_LastChannels, desc.channels, sizeof(m_LastChannels));

    const bool use = UsesVertexBuffer();
    if (m_VertexBuffer != 0 && !use)
    {
        gGL11.DeleteBuffers(1, &m_VertexBuffer);
        m_VertexBuffer = 0;
    }
    if (m_VertexBuffer == 0 && use)
        gGL11.GenBuffers(1, &m_VertexBuffer);
    // Without a buffer, draws read m_Data directly.
    if (m_VertexBuffer == 0)
    {
        ClearVAOCache(true);
        return;
    }
    gGL11.BindBuffer(GL_ARRAY_BUFFER, m_VertexBuffer);
    gGL11.BufferData(GL_ARRAY_BUFFER, m_DataSize, m_Data, GL_STATIC_DRAW);
    gGL11.BindBuffer(GL_ARRAY_BUFFER, 0);
    if (GfxDevice* device = CurrentDevice())
        device->GetFrameStats().AddVertexUpload(int(m_DataSize));
    // The cached objects hold pointers and formats of the previous layout, so they are rebuilt on
    // the next draws.
    ClearVAOCache(true);
}

// Keeps the pointer without copying, so the index memory has to stay valid for as long as
// DrawIndexRange may use it.
void GLESVBO::SetIndexData(const IndexBufferDesc& desc)
{
    m_Indices = desc.indices;
    m_IndexCount = desc.count;
    m_TopologyMask = desc.topologyMask;
}

void GLESVBO::DrawInternal(const VertexChannelMap& channels, const void* indices, uint32_t indexCount, GLenum mode,
                           int primitives, uint32_t vertexCount)
{
    GfxDevice* device = CurrentDevice();
    const uint32_t missing = GetMissingChannels(channels.sourceMask);
    const uint32_t savedMask = GetEnabledClientArrayMask();
    bool vaoBound = false;
    bool setupNeeded = true;

    // Only buffered vertices use cached objects; otherwise the arrays would record addresses
    // inside m_Data.
    if (gGraphicsCaps.es1HasVertexArrayObjects && m_VertexBuffer != 0)
    {
        const bool texGen =
            device != nullptr && (device->IsPositionRequiredForTexGenAny() || device->IsNormalRequiredForTexGenAny());
        // The cache key is the source mask alone, so a remapped channel or generated coordinates,
        // which the key cannot express, take the default object.
        if (!texGen && channels.isNaturalMapping)
        {
            auto found = m_VAOCache.find(channels.sourceMask);
            // A hit needs no setup or buffer bind, because the object recorded the enables, the
            // pointers and their buffer.
            if (found != m_VAOCache.end())
            {
                gGL11.BindVertexArrayOES(found->second);
                setupNeeded = false;
            }
            else
            {
                gGL11.BindVertexArrayOES(0);
                GLuint vao = 0;
                gGL11.GenVertexArraysOES(1, &vao);
                m_VAOCache[channels.sourceMask] = vao;
                // A new object starts with every array disabled; a zero mask makes
                // SetupClientArrays enable each one it needs.
                SetEnabledClientArrayMask(0);
                gGL11.BindVertexArrayOES(vao);
            }
            vaoBound = true;
        }
        else
            gGL11.BindVertexArrayOES(0);
    }

    if (setupNeeded)
    {
        // Has to precede the pointer calls. Name 0 makes them take client addresses.
        gGL11.BindBuffer(GL_ARRAY_BUFFER, m_VertexBuffer);
        ClientArrayPointersGLES11 pointers;
        // With a buffer bound the pointers are byte offsets from null, otherwise real addresses in
        // the CPU copy.
        const uint8_t* base = m_VertexBuffer != 0 ? nullptr : m_Data;
        FillChannelPointersGLES(m_Channels, m_PackedStreams, base, false, pointers);
        SetupClientArrays(channels, pointers, missing);
    }

    if (device != nullptr)
        device->BeforeDrawCall(false);
    const int64_t start = GfxDrawClockNow();
    gGL11.DrawElements(mode, GLsizei(indexCount), GL_UNSIGNED_SHORT, indices);
    if (device != nullptr)
        device->GetFrameStats().AddDrawCall(primitives, int(vertexCount), GfxDrawClockNow() - start);

    // Back on the default object, whose enables are those saved on entry, not those of the cached
    // object.
    if (vaoBound)
    {
        gGL11.BindVertexArrayOES(0);
        SetEnabledClientArrayMask(savedMask);
    }
}

// The start is given in bytes, not in indices: index 6 is byte 12.
void GLESVBO::DrawIndexRange(const VertexChannelMap& channels, uint32_t firstIndexByte, uint32_t indexCount,
                             MeshTopology topology, uint32_t, uint32_t vertexCount)
{
    if (m_Indices == nullptr)
        return;
    const uint8_t* first = reinterpret_cast<const uint8_t*>(m_Indices) + firstIndexByte;
    if (topology == kTopologyQuads)
    {
        // Each quad of 4 indices becomes 6. For 10 indices that is 2 quads, 12 indices and 4
        // triangles, with the last 2 indices dropped; the extra 2 bytes keep the allocation
        // nonzero when there is no whole quad.
        const uint32_t converted = indexCount / 4 * 6;
        uint16_t* temp = static_cast<uint16_t*>(VIREO_MALLOC_ALIGNED(kMemGfxDevice, indexCount / 4 * 12 + 2, 16));
        ConvertQuadIndices(reinterpret_cast<const uint16_t*>(first), indexCount, temp);
        DrawInternal(channels, temp, converted, GL_TRIANGLES, int(indexCount / 4 * 2), vertexCount);
        // Can be freed at once, since DrawElements has consumed client-memory indices when it
        // returns.
        VIREO_FREE(kMemGfxDevice, temp);
        return;
    }
    // A topology beyond kTopologyPoints falls back to entry 0, triangles.
    const GLenum mode = kTopologyGL[topology <= kTopologyPoints ? topology : 0];
    DrawInternal(channels, first, indexCount, mode, PrimitiveCountForTopology(topology, int(indexCount)), vertexCount);
}

void GLESVBO::DrawWithIndices(const VertexChannelMap& channels, const uint16_t* indices, uint32_t indexCount,
                              MeshTopology topology, uint32_t, uint32_t, uint32_t vertexCount)
{
    if (indices == nullptr)
        return;
    const GLenum mode = kTopologyGL[topology <= kTopologyPoints ? topology : 0];
    DrawInternal(channels, indices, indexCount, mode, PrimitiveCountForTopology(topology, int(indexCount)),
                 vertexCount);
}

// Rebuilds the buffer from the CPU copy after a context loss, without deleting the old names.
void GLESVBO::RecreateGpuBuffers()
{
    // The old names died with the context.
    m_VertexBuffer = 0;
    if (!UsesVertexBuffer())
    {
        ClearVAOCache(false);
        return;
    }
    gGL11.GenBuffers(1, &m_VertexBuffer);
    gGL11.BindBuffer(GL_ARRAY_BUFFER, m_VertexBuffer);
    gGL11.BufferData(GL_ARRAY_BUFFER, m_DataSize, m_Data, GL_STATIC_DRAW);
    if (GfxDevice* device = CurrentDevice())
        device->GetFrameStats().AddVertexUpload(int(m_DataSize));
    gGL11.BindBuffer(GL_ARRAY_BUFFER, 0);
    ClearVAOCache(false);
}

// Sends the whole buffer again, not just the unlocked stream. The cached vertex array objects stay
// valid because the buffer name and layout do not change.
void GLESVBO::UnlockVertexStream(uint32_t stream)
{
    BufferedVBO::UnlockVertexStream(stream);
    gGL11.BindBuffer(GL_ARRAY_BUFFER, m_VertexBuffer);
    if (m_VertexBuffer != 0)
        gGL11.BufferData(GL_ARRAY_BUFFER, m_DataSize, m_Data, GL_STATIC_DRAW);
    gGL11.BindBuffer(GL_ARRAY_BUFFER, 0);
}

bool GLESVBO::NeedsVertexReupload() const
{
    return m_VertexBuffer == 0 && !HasDynamicStream();
}

// Needs a live context. The CPU copy is left alone, so the buffer can be created again from it.
void GLESVBO::ReleaseGpuBuffers()
{
    if (m_VertexBuffer != 0)
    {
        gGL11.DeleteBuffers(1, &m_VertexBuffer);
        m_VertexBuffer = 0;
    }
    ClearVAOCache(true);
}
