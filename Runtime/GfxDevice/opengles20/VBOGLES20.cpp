/*
 * Keeps a mesh's vertices and indices in GL buffers, or in client memory where that is chosen, and
 * draws them. SetVertexData and SetIndexData fill the storage; the draw methods settle the index
 * source and meet in DrawInternal, which either reuses a cached vertex array or sets up the
 * attributes itself. File-level variables mirror what GL has enabled, pointed at and bound, so
 * that redundant calls can be left out. Code that changes this GL state directly must update or
 * drop the mirror as well, or later draws will skip calls they need.
 */
#include "Runtime/GfxDevice/opengles20/VBOGLES20.h"

#include <GLES2/gl2ext.h>

#include "Runtime/GfxDevice/GfxCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles20/DynamicVBOGLES20.h"
#include "Runtime/GfxDevice/opengles20/GLESFunctions.h"
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"
#include "Runtime/Memory/MemoryMacros.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
    // One bit per attribute whose array is enabled. It describes the default vertex array, except
    // while DrawInternal fills a new one.
    uint32_t gEnabledAttributes = 0;

    // The pointer last given to each attribute of the default array, with the buffer it was
    // given with; gKnownPointers marks the attributes for which that is still what GL has. An
    // attribute set up the same way again is not sent again: the driver does not filter such
    // calls out itself, and checks every one of them.
    struct AttributePointer
    {
        GLuint buffer;
        GLint components;
        GLenum type;
        GLboolean normalized;
        GLsizei stride;
        const void* address;
    };
    AttributePointer gPointers[kGLES2AttribCount];
    uint32_t gKnownPointers = 0;

    // GL ties the pointer to the buffer bound at the time of the call, so pointer.buffer must
    // already be bound to GL_ARRAY_BUFFER. The buffer is part of the comparison because an equal
    // offset in another buffer is different data.
    void SetAttributePointer(GLuint attribute, const AttributePointer& pointer)
    {
        AttributePointer& known = gPointers[attribute];
        const uint32_t bit = 1u << attribute;
        if ((gKnownPointers & bit) && known.buffer == pointer.buffer && known.address == pointer.address &&
            known.stride == pointer.stride && known.components == pointer.components && known.type == pointer.type &&
            known.normalized == pointer.normalized)
            return;
        gGL.VertexAttribPointer(attribute, pointer.components, pointer.type, pointer.normalized, pointer.stride,
                                pointer.address);
        known = pointer;
        gKnownPointers |= bit;
    }

    // Inside a run of buffer draws a mesh's vertex array stays bound after its draw, with the
    // index buffer it was last drawn with; outside one the default array is always bound.
    bool gInVertexArrayRun = false;
    // Zero means no mesh's array is being kept, and RestoreDefaultVertexArray then makes no GL
    // call.
    GLuint gKeptVertexArray = 0;
    GLuint gKeptIndexBuffer = 0;

    // Attribute of each fed target, in the order the arrays are set up.
    struct TargetAttribute
    {
        int target;
        GLuint attribute;
    };
    constexpr TargetAttribute kTargetAttributes[kGLES2AttribCount] = {
        {kVertexTargetVertex, kGLES2AttribVertex}, {kVertexTargetColor, kGLES2AttribColor},
        {kVertexTargetNormal, kGLES2AttribNormal}, {5, 3}, {6, 4}, {7, 5}, {8, 6}, {9, 7}, {10, 8}, {11, 9}, {12, 10},
    };

    // The same by target: the fed targets as a mask, and the attribute of each. The entries
    // above go by increasing target, so visiting the mask's bits upward sets the arrays up in
    // their order.
    struct AttributeByTarget
    {
        uint32_t fedMask;
        GLuint attribute[32];
    };
    // Built at compile time. The pair {5, 3} sets bit 5 of fedMask and attribute[5] = 3. Targets
    // that are not fed keep attribute 0, which looks like a real one, so the mask has to be
    // applied before the lookup.
    constexpr AttributeByTarget MakeAttributeByTarget()
    {
        AttributeByTarget table{};
        for (const TargetAttribute& ta : kTargetAttributes)
        {
            table.fedMask |= 1u << ta.target;
            table.attribute[ta.target] = ta.attribute;
        }
        return table;
    }
    constexpr AttributeByTarget kAttributeByTarget = MakeAttributeByTarget();

    // Indexed by topology. Callers replace a value beyond kTopologyPoints with 0, which draws
    // triangles.
    const GLenum kTopologyGL[] = {GL_TRIANGLES, GL_TRIANGLE_STRIP, GL_TRIANGLES, GL_LINES, GL_LINE_STRIP, GL_POINTS};

    // Drops the old record first, so giving a buffer new storage replaces its size instead of
    // registering the key twice.
    void RegisterBuffer(GLuint name, uint32_t bytes)
    {
        UnregisterAllocation(GLBufferRegistryKey(name));
        RegisterAllocation(GLBufferRegistryKey(name), bytes, nullptr, __FILE__, __LINE__);
    }

    // Pointer records are dropped along with the buffer, so a new buffer that gets the same name
    // is not mistaken for the old one. The name is zeroed, which makes a second call do nothing.
    void DeleteBuffer(GLuint& name)
    {
        if (name == 0)
            return;
        UnregisterAllocation(GLBufferRegistryKey(name));
        ForgetVertexAttributeBuffer(name);
        gGL.DeleteBuffers(1, &name);
        name = 0;
    }

    GfxDevice* CurrentDevice()
    {
        return HasGfxDevice() ? &GetGfxDevice() : nullptr;
    }
}

const void* GLBufferRegistryKey(GLuint name)
{
    // Makes a pointer-shaped key out of a name, to be compared and not dereferenced: name 5
    // becomes 0xC0000005.
    return reinterpret_cast<const void*>(uintptr_t(name | 0xC0000000u));
}

// Must be paired with EndVertexArrayRun, which binds the default array again. Until then the array
// of the last mesh drawn may still be bound, and attribute or index-buffer calls made directly
// would alter it.
void BeginVertexArrayRun()
{
    gInVertexArrayRun = true;
}

void EndVertexArrayRun()
{
    gInVertexArrayRun = false;
    RestoreDefaultVertexArray();
}

void RestoreDefaultVertexArray()
{
    if (gKeptVertexArray == 0)
        return;
    gGL.BindVertexArrayOES(0);
    gKeptVertexArray = 0;
    gKeptIndexBuffer = 0;
}

// Clears the record without a GL call, for use where the binding is replaced directly. Calling it
// alone while a mesh's array is bound would leave that array bound unnoticed.
void ForgetVertexArrayBinding()
{
    gKeptVertexArray = 0;
    gKeptIndexBuffer = 0;
}

void ResetVertexAttributeState()
{
    // Has to come first: disabling an attribute acts on the bound array, and the default one is
    // meant.
    RestoreDefaultVertexArray();
    const int limit = gGraphicsCaps.maxVertexAttribs > 0 ? gGraphicsCaps.maxVertexAttribs : kGLES2AttribCount;
    // Goes through the whole range and not just the mask, so arrays enabled without the mask's
    // knowledge are switched off too.
    for (int i = 0; i < limit; ++i)
        gGL.DisableVertexAttribArray(GLuint(i));
    gEnabledAttributes = 0;
    gKnownPointers = 0;
}

uint32_t GetEnabledVertexAttributeMask()
{
    return gEnabledAttributes;
}

// Changes the record only; GL's own enable switches stay as they are, so the mask must match the
// array that is bound or about to be.
void SetEnabledVertexAttributeMask(uint32_t mask)
{
    gEnabledAttributes = mask;
    // Whoever sets the mask has set arrays up without SetupVertexAttributes, or on another array.
    gKnownPointers = 0;
}

void ForgetVertexAttributeBuffer(GLuint buffer)
{
    // A deleted buffer's name may come back for a new one, which the arrays do not point at.
    for (GLuint a = 0; a < kGLES2AttribCount; ++a)
        if (gPointers[a].buffer == buffer)
            gKnownPointers &= ~(1u << a);
}

bool GetChannelTypeGLES2(const ChannelInfo& channel, GLenum& type, int& components)
{
    return GetChannelTypeGLES(channel, true, type, components);
}

// Points the bound vertex array's attributes at the given channels and leaves exactly those
// enabled. Three steps run in order: targets fed by channels, texture units fed by generated
// coordinates, then disabling what the previous setup used and this one does not. The buffer named
// in pointers must be bound beforehand.
void SetupVertexAttributes(const VertexChannelMap& channels, const VertexChannelPointers& pointers,
                           uint32_t missingChannels)
{
    // A channel the mesh lacks must not feed its target, so the target's bit is cleared here.
    // Tangents arrive through the third texture coordinate target.
    uint32_t targets = channels.targetMask;
    if (missingChannels != 0)
    {
        if (missingChannels & kChannelVertexBit)
            targets &= ~(1u << kVertexTargetVertex);
        if (missingChannels & kChannelColorBit)
            targets &= ~(1u << kVertexTargetColor);
        if (missingChannels & kChannelNormalBit)
            targets &= ~(1u << kVertexTargetNormal);
        if (missingChannels & kChannelTexCoord0Bit)
            targets &= ~(1u << kVertexTargetTexCoord0);
        if (missingChannels & kChannelTexCoord1Bit)
            targets &= ~(1u << kVertexTargetTexCoord1);
        if (missingChannels & kChannelTangentBit)
            targets &= ~(1u << kVertexTargetTexCoord2);
    }

    uint32_t enabled = 0;
    // Visits the set bits from lowest to highest, as fed - 1 clears the lowest one: 0b0110 gives
    // target 1, then 2. The loop ends at zero, for which __builtin_ctz is undefined.
    for (uint32_t fed = targets & kAttributeByTarget.fedMask; fed != 0; fed &= fed - 1)
    {
        const int target = __builtin_ctz(fed);
        const GLuint attribute = kAttributeByTarget.attribute[target];
        const int source = channels.sourceForTarget[target];
        // A type of 0 marks a channel without data. The attribute then stays out of the enabled
        // mask and is switched off below if an earlier draw used it.
        if (source < 0 || source >= kVertexChannelCount || pointers.type[source] == 0)
            continue;
        const GLenum type = pointers.type[source];
        // Signed bytes are scaled to the range -1 to 1, so 127 in a normal reads as 1.0. Positions
        // keep their raw values, and colours are scaled whatever their type.
        GLboolean normalized = type == GL_BYTE;
        if (attribute == kGLES2AttribVertex)
            normalized = GL_FALSE;
        else if (attribute == kGLES2AttribColor)
            normalized = GL_TRUE;
        if (!(gEnabledAttributes & (1u << attribute)))
            gGL.EnableVertexAttribArray(attribute);
        SetAttributePointer(attribute, AttributePointer{pointers.buffer, pointers.components[source], type, normalized,
                                                        GLsizei(pointers.stride[source]), pointers.address[source]});
        enabled |= 1u << attribute;
    }

    // Generated texture coordinates read the object-space position or normal.
    GfxDevice* device = CurrentDevice();
    if (device != nullptr)
    {
        // Generated coordinates need the channel both in the source mask and with data behind it;
        // otherwise the unit keeps what the first loop gave it.
        const bool position = device->IsPositionRequiredForTexGenAny() && (channels.sourceMask & kChannelVertexBit) &&
                              pointers.type[kShaderChannelVertex] != 0;
        const bool normal = device->IsNormalRequiredForTexGenAny() && (channels.sourceMask & kChannelNormalBit) &&
                            pointers.type[kShaderChannelNormal] != 0;
        for (int unit = 0; unit < 8 && (position || normal); ++unit)
        {
            // When a unit asks for both, position wins. The pointer set here replaces any texture
            // coordinate the first loop gave the same attribute.
            int channel = -1;
            if (position && device->IsPositionRequiredForTexGen(unit))
                channel = kShaderChannelVertex;
            else if (normal && device->IsNormalRequiredForTexGen(unit))
                channel = kShaderChannelNormal;
            if (channel < 0)
                continue;
            const GLuint attribute = GLuint(kGLES2AttribTexCoord0 + unit);
            // Both masks are checked because gEnabledAttributes is not updated until the end, and
            // the first loop may have just enabled this attribute.
            if (!(gEnabledAttributes & (1u << attribute)) && !(enabled & (1u << attribute)))
                gGL.EnableVertexAttribArray(attribute);
            SetAttributePointer(attribute, AttributePointer{pointers.buffer, pointers.components[channel],
                                                            pointers.type[channel], GL_FALSE,
                                                            GLsizei(pointers.stride[channel]), pointers.address[channel]});
            enabled |= 1u << attribute;
        }
    }

    // With 0b1011 enabled before and 0b0011 now, only attribute 3 is disabled. Left on, it would
    // still be fetched from its old buffer or memory. Disabling does not change the pointer in GL,
    // so gKnownPointers stays valid.
    for (uint32_t toDisable = gEnabledAttributes & ~enabled; toDisable != 0; toDisable &= toDisable - 1)
        gGL.DisableVertexAttribArray(GLuint(__builtin_ctz(toDisable)));
    gEnabledAttributes = enabled;
}

GLES2VBO::GLES2VBO()
    : m_IndexBuffer(0),
      m_CurrentBuffer(0),
      m_VertexUsage(GL_STATIC_DRAW),
      m_IndexUsage(GL_STATIC_DRAW),
      m_UseVertexBuffers(false),
      m_VAOAllowed(true),
      m_Indices(nullptr),
      m_QuadSourceIndices(nullptr),
      m_IndexCount(0),
      m_IndexBufferBytes(0)
{
    m_VertexBuffers[0] = m_VertexBuffers[1] = m_VertexBuffers[2] = 0;
}

GLES2VBO::~GLES2VBO()
{
    ReleaseGpuBuffers();
}

// Small dynamic meshes on known mobile GPUs are drawn from client memory: 1024 bytes stay there,
// 1025 go into a buffer. Other meshes use buffers.
bool GLES2VBO::ComputeUseVertexBuffers() const
{
    if (HasDynamicStream() && gGraphicsCaps.isKnownMobileGpu)
        return m_DataSize > 1024;
    return true;
}

void GLES2VBO::SetVertexData(const VertexBufferDesc& desc)
{
    // Read before the new data is taken over. A buffer's storage cannot grow through
    // BufferSubData, so going from 3000 to 4000 bytes needs a full upload, while going from 4000
    // to 3000 reuses the storage.
    const uint32_t previousSize = m_DataSize;
    BufferAllVertexData(desc);
    std::memcpy(m_Streams, desc.streams, sizeof(m_Streams));
    UploadVertices(m_DataSize > previousSize);
    // Cached arrays hold offsets of the previous layout and possibly buffers deleted by the
    // upload, so they are rebuilt on the next draw.
    ClearVAOCaches();
}

// Brings the number of buffers in line with the mesh, one for static data and three for dynamic,
// then fills each with the whole vertex block. full replaces the storage; otherwise the existing
// storage is overwritten. When client memory is chosen no buffer is made, and draws read m_Data.
void GLES2VBO::UploadVertices(bool full)
{
    const bool dynamic = HasDynamicStream();
    const int count = dynamic ? 3 : 1;
    bool generateFirst = false;
    bool generateRest = false;
    if (m_VertexBuffers[0] != 0)
    {
        if (dynamic && m_VertexBuffers[1] == 0)
        {
            // The mesh has turned dynamic: buffers 1 and 2 are new and have no storage yet, so a
            // partial upload would fail on them.
            generateRest = true;
            full = true;
        }
        else if (!dynamic && m_VertexBuffers[1] != 0)
        {
            DeleteBuffer(m_VertexBuffers[1]);
            DeleteBuffer(m_VertexBuffers[2]);
        }
    }
    else
    {
        generateFirst = true;
        full = true;
    }
    m_VertexUsage = dynamic ? GL_STREAM_DRAW : GL_STATIC_DRAW;
    m_UseVertexBuffers = ComputeUseVertexBuffers();

    if (m_UseVertexBuffers)
    {
        if (generateFirst)
            gGL.GenBuffers(count, m_VertexBuffers);
        else if (generateRest)
            gGL.GenBuffers(2, m_VertexBuffers + 1);
        GfxDevice* device = CurrentDevice();
        // All the copies get the same data, and each counts as an upload in the frame statistics:
        // a dynamic mesh of 2000 bytes adds 6000.
        for (int i = 0; i < count; ++i)
        {
            gGL.BindBuffer(GL_ARRAY_BUFFER, m_VertexBuffers[i]);
            if (full)
            {
                gGL.BufferData(GL_ARRAY_BUFFER, m_DataSize, m_Data, m_VertexUsage);
                RegisterBuffer(m_VertexBuffers[i], m_DataSize);
            }
            else
                gGL.BufferSubData(GL_ARRAY_BUFFER, 0, m_DataSize, m_Data);
            if (device != nullptr)
                device->GetFrameStats().AddVertexUpload(int(m_DataSize));
        }
    }
    gGL.BindBuffer(GL_ARRAY_BUFFER, 0);
    m_CurrentBuffer = 0;
}

void GLES2VBO::SetIndexData(const IndexBufferDesc& desc)
{
    // The pointer is kept, not the indices. The caller's array must stay alive, because quad
    // conversion, client-memory draws and RecreateGpuBuffers read it later.
    m_Indices = desc.indices;
    m_QuadSourceIndices = desc.indices;
    m_IndexCount = desc.count;
    UploadIndices();
}

void GLES2VBO::UploadIndices()
{
    m_IndexUsage = m_IndexUsageDynamic ? GL_STREAM_DRAW : GL_STATIC_DRAW;
    const uint32_t bytes = m_Indices != nullptr ? m_IndexCount * 2 : 0;
    // Indices take 2 bytes, so up to 512 of them are drawn from the caller's array and 513 get a
    // buffer. The byte count of 0 tells RecreateGpuBuffers that there is no index buffer to
    // rebuild.
    if (m_IndexUsageDynamic && gGraphicsCaps.isKnownMobileGpu && m_IndexCount * 2 <= 1024)
    {
        DeleteBuffer(m_IndexBuffer);
        m_IndexBufferBytes = 0;
        return;
    }
    // The index binding belongs to the bound vertex array.
    RestoreDefaultVertexArray();
    if (m_IndexBuffer == 0)
        gGL.GenBuffers(1, &m_IndexBuffer);
    gGL.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_IndexBuffer);
    gGL.BufferData(GL_ELEMENT_ARRAY_BUFFER, bytes, m_Indices, m_IndexUsage);
    RegisterBuffer(m_IndexBuffer, bytes);
    if (GfxDevice* device = CurrentDevice())
        device->GetFrameStats().AddIndexUpload(int(bytes));
    m_IndexBufferBytes = bytes;
    gGL.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void GLES2VBO::ClearVAOCaches()
{
    // The kept array may be one of those deleted below, so the default one is bound and the record
    // cleared first.
    RestoreDefaultVertexArray();
    if (!gGraphicsCaps.hasVertexArrayObjects)
    {
        m_VAOWithIndexBuffer.clear();
        m_VAOWithoutIndexBuffer.clear();
        return;
    }
    for (VAOCache* cache : {&m_VAOWithIndexBuffer, &m_VAOWithoutIndexBuffer})
    {
        for (auto& entry : *cache)
        {
            // The index buffer binding is part of the array's own state, so it can only be
            // detached while that array is bound.
            gGL.BindVertexArrayOES(entry.second);
            gGL.BindBuffer(GL_ARRAY_BUFFER, 0);
            gGL.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
            gGL.BindVertexArrayOES(0);
            gGL.DeleteVertexArraysOES(1, &entry.second);
        }
        cache->clear();
    }
}

// The one place where meshes are drawn. With a nonzero indexBuffer, indices is a byte offset into
// it; with 0 it is a client memory pointer. A null cache forces attribute setup on the default
// array.
void GLES2VBO::DrawInternal(const VertexChannelMap& channels, GLuint indexBuffer, const void* indices,
                            uint32_t indexCount, GLenum mode, int primitives, uint32_t vertexCount, VAOCache* cache)
{
    GfxDevice* device = CurrentDevice();
    const GLuint vertexBuffer = m_UseVertexBuffers ? m_VertexBuffers[m_CurrentBuffer] : 0;
    const uint32_t missing = GetMissingChannels(channels.sourceMask);
    const bool colorsPresent = channels.sourceForTarget[kVertexTargetColor] == kShaderChannelColor;
    const uint32_t savedMask = GetEnabledVertexAttributeMask();
    GLuint vaoBound = 0;
    bool setupNeeded = true;

    // A vertex array object cannot refer to client memory, hence the need for a vertex buffer.
    if (gGraphicsCaps.hasVertexArrayObjects && cache != nullptr && vertexBuffer != 0)
    {
        const bool texGen =
            device != nullptr && (device->IsPositionRequiredForTexGenAny() || device->IsNormalRequiredForTexGenAny());
        // The cache key is the source mask alone. Generated coordinates or an unusual channel
        // mapping would give different pointers under the same key, so such draws use the default
        // array.
        if (!texGen && channels.isNaturalMapping)
        {
            auto found = cache->find(channels.sourceMask);
            if (found != cache->end())
            {
                // The index buffer is not part of the key, so it is bound again when it differs.
                // Inside a run, repeated draws of one mesh with the same indices need no binding
                // at all.
                if (gKeptVertexArray != found->second || gKeptIndexBuffer != indexBuffer)
                {
                    if (gKeptVertexArray != found->second)
                        gGL.BindVertexArrayOES(found->second);
                    gGL.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
                }
                if (device != nullptr)
                    device->SetVertexColorsPresent(colorsPresent);
                setupNeeded = false;
                vaoBound = found->second;
            }
            else
            {
                ForgetVertexArrayBinding();
                gGL.BindVertexArrayOES(0);
                GLuint vao = 0;
                gGL.GenVertexArraysOES(1, &vao);
                (*cache)[channels.sourceMask] = vao;
                // A new array starts with everything disabled. Clearing the mask also drops the
                // known pointers, so SetupVertexAttributes sends each enable and pointer the array
                // has to record.
                SetEnabledVertexAttributeMask(0);
                gGL.BindVertexArrayOES(vao);
                vaoBound = vao;
            }
        }
        else
        {
            ForgetVertexArrayBinding();
            gGL.BindVertexArrayOES(0);
        }
    }
    else
        RestoreDefaultVertexArray();

    if (setupNeeded)
    {
        if (device != nullptr)
            device->SetVertexColorsPresent(colorsPresent);
        gGL.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
        gGL.BindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
        VertexChannelPointers pointers;
        pointers.buffer = vertexBuffer;
        // With a vertex buffer the base is null, so the addresses become offsets into the buffer;
        // without one they point into m_Data.
        const uint8_t* base = vertexBuffer != 0 ? nullptr : m_Data;
        FillChannelPointersGLES(m_Channels, m_PackedStreams, base, true, pointers);
        SetupVertexAttributes(channels, pointers, missing);
    }

    if (device != nullptr)
        device->BeforeDrawCall(false);
    // Taken after the state work, so the time recorded covers DrawElements alone.
    const int64_t start = GfxDrawClockNow();
    gGL.DrawElements(mode, GLsizei(indexCount), GL_UNSIGNED_SHORT, indices);
    if (device != nullptr)
        device->GetFrameStats().AddDrawCall(primitives, int(vertexCount), GfxDrawClockNow() - start);

    if (vaoBound != 0)
    {
        if (gInVertexArrayRun)
        {
            gKeptVertexArray = vaoBound;
            gKeptIndexBuffer = indexBuffer;
        }
        else
        {
            ForgetVertexArrayBinding();
            gGL.BindVertexArrayOES(0);
        }
        // The mask describes the default array, which is the one bound again at the latest
        // when arrays are next set up. Only a new array was set up here: a cached one leaves
        // the default array's mask and pointers as they were.
        if (setupNeeded)
            SetEnabledVertexAttributeMask(savedMask);
    }
}

void GLES2VBO::DrawIndexRange(const VertexChannelMap& channels, uint32_t firstIndexByte, uint32_t indexCount,
                              MeshTopology topology, uint32_t, uint32_t vertexCount)
{
    VAOCache* withIndexBuffer = m_VAOAllowed ? &m_VAOWithIndexBuffer : nullptr;
    VAOCache* withoutIndexBuffer = m_VAOAllowed ? &m_VAOWithoutIndexBuffer : nullptr;
    if (topology == kTopologyQuads)
    {
        if (m_QuadSourceIndices == nullptr)
            return;
        const uint16_t* source = m_QuadSourceIndices + firstIndexByte / 2;
        // Each quad becomes two triangles: 8 indices give 12 and 4 primitives. Integer division
        // drops an incomplete quad, so 10 indices give the same result.
        const uint32_t converted = indexCount / 4 * 6;
        const int primitives = int(indexCount / 4 * 2);
        if (gGraphicsCaps.isKnownMobileGpu)
        {
            // The two extra bytes keep the request above zero when there are fewer than four
            // indices. GL reads client indices before DrawElements returns, so the block can be
            // freed right after the draw.
            uint16_t* temp = static_cast<uint16_t*>(VIREO_MALLOC_ALIGNED(kMemGfxDevice, converted * 2 + 2, 16));
            ConvertQuadIndices(source, indexCount, temp);
            DrawInternal(channels, 0, temp, converted, GL_TRIANGLES, primitives, vertexCount, withoutIndexBuffer);
            VIREO_FREE(kMemGfxDevice, temp);
            return;
        }
        DynamicGLES2VBO* dynamic = nullptr;
        // The renderer is checked first because the cast is only valid for this device type.
        if (HasGfxDevice() && GetGfxDevice().GetRenderer() == kGfxRendererOpenGLES20)
            dynamic = &static_cast<GfxDeviceGLES20&>(GetGfxDevice()).GetDynamicGLES2VBO();
        if (dynamic == nullptr)
            return;
        uint16_t* scratch = static_cast<uint16_t*>(dynamic->AcquireScratchMemory(GL_ELEMENT_ARRAY_BUFFER, converted * 2));
        if (scratch == nullptr)
            return;
        ConvertQuadIndices(source, indexCount, scratch);
        // The indices must be written before this call. If it returns 0 there is no buffer, and
        // the draw reads the scratch memory directly.
        const GLuint buffer = dynamic->SubmitScratchMemory(converted * 2);
        DrawInternal(channels, buffer, buffer != 0 ? nullptr : scratch, converted, GL_TRIANGLES, primitives,
                     vertexCount, buffer != 0 ? withIndexBuffer : withoutIndexBuffer);
        return;
    }

    const GLenum mode = kTopologyGL[topology <= kTopologyPoints ? topology : 0];
    const int primitives = PrimitiveCountForTopology(topology, int(indexCount));
    // With a buffer, firstIndexByte travels as an offset disguised as a pointer; without one it is
    // added to the real address. If there is neither, nothing is drawn.
    if (m_IndexBuffer != 0)
        DrawInternal(channels, m_IndexBuffer, reinterpret_cast<const void*>(uintptr_t(firstIndexByte)), indexCount,
                     mode, primitives, vertexCount, withIndexBuffer);
    else if (m_Indices != nullptr)
        DrawInternal(channels, 0, reinterpret_cast<const uint8_t*>(m_Indices) + firstIndexByte, indexCount, mode,
                     primitives, vertexCount, withoutIndexBuffer);
}

void GLES2VBO::DrawWithIndices(const VertexChannelMap& channels, const uint16_t* indices, uint32_t indexCount,
                               MeshTopology topology, uint32_t, uint32_t, uint32_t vertexCount)
{
    if (indices == nullptr)
        return;
    const GLenum mode = kTopologyGL[topology <= kTopologyPoints ? topology : 0];
    DrawInternal(channels, 0, indices, indexCount, mode, PrimitiveCountForTopology(topology, int(indexCount)),
                 vertexCount, m_VAOAllowed ? &m_VAOWithoutIndexBuffer : nullptr);
}

// Names are zeroed and arrays dropped without delete calls, since they are treated as gone
// already. Deleting them could hit unrelated objects that have since been given the same names.
void GLES2VBO::RecreateGpuBuffers()
{
    m_VertexBuffers[0] = m_VertexBuffers[1] = m_VertexBuffers[2] = 0;
    // Without a CPU copy there is nothing to fill the new buffers with: they stay absent, so
    // NeedsVertexReupload asks the owner for its data again.
    if (m_DataSize > 0 && m_Data != nullptr)
        UploadVertices(true);
    m_IndexBuffer = 0;
    if (m_IndexBufferBytes > 0)
        UploadIndices();
    m_VAOWithIndexBuffer.clear();
    m_VAOWithoutIndexBuffer.clear();
}

bool GLES2VBO::LockVertexStream(MappedVertexStream& out, uint32_t stream)
{
    if (stream >= kMaxVertexStreams)
        return false;
    if (HasDynamicStream())
    {
        // Moves on through 0, 1, 2 and back to 0, so the write goes to a different buffer from the
        // one last drawn. Cached arrays point at one fixed buffer, so they can no longer be used.
        m_CurrentBuffer = (m_CurrentBuffer + 1) % 3;
        m_VAOAllowed = false;
    }
    else
        m_CurrentBuffer = 0;
    // Without mapping, the base class handles the lock and UnlockVertexStream uploads the result.
    if (!m_UseVertexBuffers || !gGraphicsCaps.hasMapBuffer || m_VertexBuffers[m_CurrentBuffer] == 0)
        return BufferedVBO::LockVertexStream(out, stream);

    gGL.BindBuffer(GL_ARRAY_BUFFER, m_VertexBuffers[m_CurrentBuffer]);
    uint8_t* mapped = static_cast<uint8_t*>(gGL.MapBufferOES(GL_ARRAY_BUFFER, GL_WRITE_ONLY_OES));
    if (mapped == nullptr)
    {
        gGL.BindBuffer(GL_ARRAY_BUFFER, 0);
        return false;
    }
    const StreamInfo& packed = m_PackedStreams[stream];
    out.data = mapped + packed.offset;
    out.channelMask = packed.channelMask;
    out.stride = packed.stride;
    out.vertexCount = m_VertexCount;
    // The mapped buffer now holds the newest vertices. UnlockVertexStream takes a null m_Data as
    // the sign that a mapping has to be ended.
    ReleaseCpuVertices();
    m_StreamLocked[stream] = true;
    return true;
}

void GLES2VBO::UnlockVertexStream(uint32_t stream)
{
    if (stream >= kMaxVertexStreams)
        return;
    m_StreamLocked[stream] = false;
    if (!m_UseVertexBuffers)
        return;
    gGL.BindBuffer(GL_ARRAY_BUFFER, m_VertexBuffers[m_CurrentBuffer]);
    if (gGraphicsCaps.hasMapBuffer && m_Data == nullptr)
        gGL.UnmapBufferOES(GL_ARRAY_BUFFER);
    else if (m_Data != nullptr)
        gGL.BufferSubData(GL_ARRAY_BUFFER, 0, m_DataSize, m_Data);
    gGL.BindBuffer(GL_ARRAY_BUFFER, 0);
}

// True when the mesh is meant to draw from a buffer but the current one does not exist, as after
// RecreateGpuBuffers without a CPU copy.
bool GLES2VBO::NeedsVertexReupload() const
{
    return m_UseVertexBuffers && m_VertexBuffers[m_CurrentBuffer] == 0;
}

void GLES2VBO::ReleaseGpuBuffers()
{
    // Arrays go first, while the buffers they refer to still exist.
    ClearVAOCaches();
    for (GLuint& name : m_VertexBuffers)
        DeleteBuffer(name);
    DeleteBuffer(m_IndexBuffer);
    gGL.BindBuffer(GL_ARRAY_BUFFER, 0);
    gGL.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}
