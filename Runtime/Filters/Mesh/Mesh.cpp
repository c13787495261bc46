#include "Runtime/Filters/Mesh/Mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Filters/Mesh/CompressedMesh.h"
#include "Runtime/Filters/Mesh/TriangleStrips.h"
#include "Runtime/GfxDevice/GfxCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Serialize/SerializedStateUtility.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
    // The process-wide mesh numbers: 1, 2, 3, ..., released ones reused last-released first.
    struct MeshIndexPool
    {
        std::vector<UInt32> released;
        UInt32 next = 1;
        UInt32 Take()
        {
            if (released.empty())
                return next++;
            const UInt32 n = released.back();
            released.pop_back();
            return n;
        }
        void Release(UInt32 n) { released.push_back(n); }
    };
    MeshIndexPool gMeshIndexPool;
    MeshCollisionDataFactory* gCollisionDataFactory = nullptr;

    const float kInfinity = std::numeric_limits<float>::infinity();

    void SendToUsers(Mesh::UserList& users, const EngineMessage& message)
    {
        for (Mesh::UserList::iterator it = users.begin(); it != users.end();)
        {
            Object& user = *it;
            ++it;
            MessageData data;
            SendEngineMessageToObject(&user, message, data);
        }
    }

    AABB BoxOf(const Vector3f& min, const Vector3f& max)
    {
        return AABB((max + min) * 0.5f, (max - min) * 0.5f);
    }

    void AppendQuadsAsTriangles(const UInt16* quads, UInt32 count, dynamic_array<UInt32>& list)
    {
        for (UInt32 q = 0; q + 3 < count; q += 4)
        {
            const UInt32 a = quads[q], b = quads[q + 1], c = quads[q + 2], d = quads[q + 3];
            const UInt32 six[6] = {a, b, c, a, c, d};
            for (UInt32 i : six)
                list.push_back(i);
        }
    }

    UInt8 ColorByte(float c)
    {
        if (!(c > 0.0f))
            return 0;
        if (c > 1.0f)
            return 255;
        return UInt8(c * 255.0f + 0.5f);
    }
}

IMPLEMENT_CLASS(Mesh)
IMPLEMENT_OBJECT_SERIALIZE(Mesh)

void SetMeshCollisionDataFactory(MeshCollisionDataFactory* factory) { gCollisionDataFactory = factory; }

void Mesh::InitializeClass() {}
void Mesh::CleanupClass() {}

Mesh::Mesh(MemLabelId label)
    : NamedObject(label)
    , m_MeshCompression(0), m_StreamCompression(0), m_IsReadable(true), m_KeepVertices(false), m_KeepIndices(false)
    , m_PoolIndex(0), m_MeshUsageFlags(0), m_IndexBuffer(kMemVertexData), m_SubMeshes(kMemGeometry)
    , m_BindPose(kMemGeometry), m_ShapeVertices(kMemGeometry), m_BoneBoundsCache(kMemGeometry)
    , m_Skin(kMemGeometry), m_TwoBoneSkinCache(kMemGeometry), m_OneBoneSkinCache(kMemGeometry), m_HighestBoneIndex(-1), m_SkinHasNegativeIndex(false)
    , m_FenceValue(0), m_FencePending(false), m_InstanceOwnerID(0), m_GpuBuffer(nullptr), m_UploadedChannels(0)
    , m_VertexUploadPending(true), m_IndexUploadPending(true), m_DynamicBuffers(false), m_CollisionData(nullptr)
{
    m_SubMeshes.push_back(SubMesh());
}

Mesh::~Mesh()
{
    // As ReleaseDeviceResources, but users hear nothing from a mesh that is being destroyed:
    // their nodes are only unlinked.
    WaitOnFence();
    ForgetIntermediateUsers();
    if (m_GpuBuffer != nullptr && HasGfxDevice())
        GetGfxDevice().DeleteVBO(m_GpuBuffer);
    m_GpuBuffer = nullptr;
    if (m_PoolIndex != 0)
        gMeshIndexPool.Release(m_PoolIndex);
    m_PoolIndex = 0;
    m_UserIntermediates.clear();
    m_UserComponents.clear();
    // Its colliders hear of the loss and let go of their shapes before the kit meshes go.
    delete m_CollisionData;
    m_CollisionData = nullptr;
}

MeshCollisionData* Mesh::GetCollisionData()
{
    if (m_CollisionData == nullptr && gCollisionDataFactory != nullptr)
        m_CollisionData = gCollisionDataFactory(*this);
    return m_CollisionData;
}

void Mesh::AwakeAfterLoadThreaded()
{
    Super::AwakeAfterLoadThreaded();
    // Usage bit 2 asks for a convex cook ahead, bit 4 for a triangle mesh.
    if ((m_MeshUsageFlags & 6) != 0)
    {
        if (MeshCollisionData* data = GetCollisionData())
            data->CookThreaded();
    }
}

bool Mesh::ReleaseDeviceResources()
{
    WaitOnFence();
    SendToUsers(m_UserComponents, kOnDidModifyMeshDelete);
    ForgetIntermediateUsers();
    if (m_CollisionData != nullptr)
        m_CollisionData->Cleanup();
    if (m_GpuBuffer != nullptr)
    {
        if (HasGfxDevice())
            GetGfxDevice().DeleteVBO(m_GpuBuffer);
        m_GpuBuffer = nullptr;
    }
    return true;
}

void Mesh::ForgetIntermediateUsers()
{
    for (IntrusiveList<MeshIntermediateUser>::iterator it = m_UserIntermediates.begin(); it != m_UserIntermediates.end();)
    {
        MeshIntermediateUser& user = *it;
        ++it;
        user.m_MeshNode.RemoveFromList();
        user.ForgetMesh();
    }
}

void Mesh::ClearSkinCaches()
{
    m_BoneBoundsCache.clear();
    m_TwoBoneSkinCache.clear();
    m_OneBoneSkinCache.clear();
    m_HighestBoneIndex = -1;
}

void Mesh::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    if (m_CollisionData != nullptr)
        m_CollisionData->AwakeFromLoad(mode);
    ClearSkinCaches();
    RefreshVertexLayout();
    if (m_Skin.empty() && HasGfxDevice())
    {
        UInt32 wanted = GetAvailableChannels();
        if (!m_IsReadable && !m_KeepVertices)
            wanted |= kChannelColorBit;
        UpdateVBO(wanted);
    }
    if (!m_IsReadable && m_Skin.empty())
        GiveBackCpuCopies();
    if (m_PoolIndex == 0)
        m_PoolIndex = gMeshIndexPool.Take();
}

// ---- queries

const UInt16* Mesh::GetSubMeshIndices(UInt32 i) const
{
    if (m_IndexBuffer.empty())
        return nullptr;
    return reinterpret_cast<const UInt16*>(m_IndexBuffer.data() + m_SubMeshes[i].firstByte);
}

VertexStreamsLayout Mesh::GetStreamLayout() const
{
    return m_Skin.empty() && m_Shapes.empty() ? kVertexStreamsDefault : kVertexStreamsSkinned;
}

VertexChannelsLayout Mesh::GetChannelFormats() const
{
    if (GetGraphicsCaps().hasVertexHalfFloat)
    {
        if (m_StreamCompression == 1)
            return kVertexChannelsCompressed;
        if (m_StreamCompression == 2)
            return kVertexChannelsCompressedAggressive;
    }
    return kVertexChannelsDefault;
}

UInt32 Mesh::GetPrimitiveCount() const
{
    UInt32 total = 0;
    for (const SubMesh& s : m_SubMeshes)
    {
        const UInt32 n = s.indexCount;
        switch (s.topology)
        {
        case kTopologyTriangles: total += n / 3; break;
        case kTopologyTriangleStrip: total += n >= 2 ? n - 2 : 0; break;
        case kTopologyQuads: total += (n / 4) * 2; break;
        case kTopologyLines: total += n / 2; break;
        case kTopologyLineStrip: total += n >= 1 ? n - 1 : 0; break;
        case kTopologyPoints: total += n; break;
        default: break;
        }
    }
    return total;
}

bool Mesh::IndicesAreInRange(UInt32 limit, const UInt16* indices, size_t count) const
{
    if (indices == nullptr)
    {
        indices = reinterpret_cast<const UInt16*>(m_IndexBuffer.data());
        count = m_IndexBuffer.size() / 2;
    }
    for (size_t i = 0; i < count; ++i)
        if (indices[i] >= limit)
            return false;
    return true;
}

// ---- layout

void Mesh::ResizeVertices(UInt32 count, UInt32 channels)
{
    FormatVertices(count, channels, GetStreamLayout(), GetChannelFormats());
}

UInt32 Mesh::FormatVertices(UInt32 count, UInt32 channels, const VertexStreamsLayout& streams, const VertexChannelsLayout& formats)
{
    const UInt32 before = GetAvailableChannels();
    if (count == GetVertexCount() && channels == before && m_VertexData.ConformsToStreamsLayout(streams) &&
        m_VertexData.ConformsToChannelsLayout(formats))
        return 0;
    WaitOnFence();
    m_VertexData.Resize(count, channels, streams, formats);
    if (!m_Skin.empty())
    {
        BoneInfluence zero;
        std::memset(&zero, 0, sizeof(zero));
        m_Skin.resize_initialized(count, zero);
    }
    return GetAvailableChannels() & ~before;
}

void Mesh::InitVertexDefaults(UInt32 first, UInt32 count, UInt32 channels)
{
    const UInt32 end = std::min(first + count, GetVertexCount());
    channels &= GetAvailableChannels();
    if (m_VertexData.GetDataPtr() == nullptr)
        return;
    for (int c = 0; c < kVertexChannelCount; ++c)
    {
        if ((channels & (1u << c)) == 0)
            continue;
        UInt8* base = m_VertexData.GetChannelData(c);
        const int stride = m_VertexData.GetChannelStride(c);
        const ChannelInfo& info = m_VertexData.GetChannel(c);
        const size_t bytes = size_t(info.dimension) * size_t(GetChannelFormatSize(info.format));
        for (UInt32 v = first; v < end; ++v)
        {
            UInt8* p = base + size_t(v) * size_t(stride);
            if (c == kVertexChannelColor)
                std::memset(p, 0xFF, bytes);
            else if (c == kVertexChannelTexCoord1 && m_VertexData.HasChannel(kVertexChannelTexCoord0) &&
                     m_VertexData.GetChannel(kVertexChannelTexCoord0).format == info.format &&
                     m_VertexData.GetChannel(kVertexChannelTexCoord0).dimension == info.dimension)
                std::memcpy(p, m_VertexData.GetChannelData(kVertexChannelTexCoord0) +
                                   size_t(v) * size_t(m_VertexData.GetChannelStride(kVertexChannelTexCoord0)), bytes);
            else
                std::memset(p, 0, bytes);
        }
    }
}

// ---- change tracking

void Mesh::SetChannelsDirty(UInt32 changed, bool indicesChanged)
{
    if (changed != 0)
        m_VertexUploadPending = true;
    if (indicesChanged)
        m_IndexUploadPending = true;
    if ((changed & kChannelVertexBit) != 0 || indicesChanged)
    {
        m_BoneBoundsCache.clear();
        if (m_CollisionData != nullptr)
            m_CollisionData->VertexDataHasChanged();
    }
    NotifyUserComponents(kOnDidModifyMesh);
}

void Mesh::NotifyUserComponents(const EngineMessage& message)
{
    SendToUsers(m_UserComponents, message);
}

void Mesh::WaitOnFence()
{
    if (!m_FencePending)
        return;
    if (HasGfxDevice())
        GetGfxDevice().WaitOnCPUFence(int(m_FenceValue));
    m_FencePending = false;
}

// ---- bounds

void Mesh::RecalculateBoundsInternal()
{
    Vector3f min(kInfinity, kInfinity, kInfinity), max(-kInfinity, -kInfinity, -kInfinity);
    const UInt8* p = m_VertexData.GetChannelData(kVertexChannelPosition);
    const UInt8* end = m_VertexData.GetChannelEnd(kVertexChannelPosition);
    const int stride = m_VertexData.GetChannelStride(kVertexChannelPosition);
    for (; p != nullptr && p < end; p += stride)
    {
        Vector3f v;
        std::memcpy(&v, p, 12);
        min = ::min(min, v);
        max = ::max(max, v);
    }
    // Without positions there is nothing to bound.
    if (GetVertexCount() != 0 && m_VertexData.HasChannel(kVertexChannelPosition))
        m_LocalAABB = BoxOf(min, max);
    else
        m_LocalAABB = AABB();
    for (UInt32 i = 0; i < GetSubMeshCount(); ++i)
        RecalculateSubMeshBounds(i);
}

void Mesh::RecalculateBounds()
{
    RecalculateBoundsInternal();
    NotifyUserComponents(kOnDidModifyMeshBounds);
}

void Mesh::RecalculateSubMeshBounds(UInt32 i)
{
    SubMesh& s = m_SubMeshes[i];
    const UInt16* indices = GetSubMeshIndices(i);
    const UInt8* positions = m_VertexData.GetChannelData(kVertexChannelPosition);
    if (s.indexCount == 0 || indices == nullptr || positions == nullptr)
    {
        s.localAABB = AABB();
        return;
    }
    const int stride = m_VertexData.GetChannelStride(kVertexChannelPosition);
    Vector3f min(kInfinity, kInfinity, kInfinity), max(-kInfinity, -kInfinity, -kInfinity);
    for (UInt32 k = 0; k < s.indexCount; ++k)
    {
        if (indices[k] >= GetVertexCount())
            continue;
        Vector3f v;
        std::memcpy(&v, positions + size_t(indices[k]) * size_t(stride), 12);
        min = ::min(min, v);
        max = ::max(max, v);
    }
    s.localAABB = BoxOf(min, max);
}

void Mesh::RecalculateSubMeshVertexRange(UInt32 i)
{
    SubMesh& s = m_SubMeshes[i];
    const UInt16* indices = GetSubMeshIndices(i);
    if (s.indexCount == 0 || indices == nullptr)
    {
        s.firstVertex = 0;
        s.vertexCount = 0;
        return;
    }
    UInt16 lo = 65535, hi = 0;
    for (UInt32 k = 0; k < s.indexCount; ++k)
    {
        lo = std::min(lo, indices[k]);
        hi = std::max(hi, indices[k]);
    }
    s.firstVertex = lo;
    s.vertexCount = UInt32(hi) - UInt32(lo) + 1;
}

void Mesh::SetBounds(const AABB& bounds)
{
    m_LocalAABB = bounds;
    NotifyUserComponents(kOnDidModifyMeshBounds);
}

// ---- skin

SInt32 Mesh::GetHighestBoneIndex()
{
    if (m_HighestBoneIndex != -1)
        return m_HighestBoneIndex;
    SInt32 highest = 0;
    bool negative = false;
    for (const BoneInfluence& b : m_Skin)
        for (int k = 0; k < 4; ++k)
        {
            highest = std::max(highest, b.boneIndex[k]);
            negative = negative || b.boneIndex[k] < 0;
        }
    m_HighestBoneIndex = highest;
    m_SkinHasNegativeIndex = negative;
    return highest;
}

bool Mesh::SkinIsUsableWithBones(int boneCount)
{
    if (m_Skin.empty())
        return true;
    const SInt32 highest = GetHighestBoneIndex();
    return !m_SkinHasNegativeIndex && highest < boneCount && m_Skin.size() >= size_t(GetVertexCount());
}

const void* Mesh::GetSkinInfluences(int bonesPerVertex)
{
    if (m_Skin.empty())
        return nullptr;
    switch (bonesPerVertex)
    {
    case 4:
        return m_Skin.data();
    case 2:
        if (m_TwoBoneSkinCache.empty())
        {
            m_TwoBoneSkinCache.resize_uninitialized(m_Skin.size());
            for (size_t v = 0; v < m_Skin.size(); ++v)
            {
                const BoneInfluence& b = m_Skin[v];
                const float sum = b.weight[0] + b.weight[1];
                BoneInfluence2& out = m_TwoBoneSkinCache[v];
                // Two zero weights give the whole weight to the first bone.
                out.weight[0] = sum > 0.0f ? b.weight[0] / sum : 1.0f;
                out.weight[1] = sum > 0.0f ? b.weight[1] / sum : 0.0f;
                out.boneIndex[0] = b.boneIndex[0];
                out.boneIndex[1] = b.boneIndex[1];
            }
        }
        return m_TwoBoneSkinCache.data();
    case 1:
        if (m_OneBoneSkinCache.empty())
        {
            m_OneBoneSkinCache.resize_uninitialized(m_Skin.size());
            for (size_t v = 0; v < m_Skin.size(); ++v)
                m_OneBoneSkinCache[v] = m_Skin[v].boneIndex[0];
        }
        return m_OneBoneSkinCache.data();
    default:
        return nullptr;
    }
}

const dynamic_array<BoneBounds>& Mesh::GetBoneBounds()
{
    if (m_BoneBoundsCache.size() == m_BindPose.size())
        return m_BoneBoundsCache;
    m_BoneBoundsCache.resize_uninitialized(m_BindPose.size());
    for (BoneBounds& b : m_BoneBoundsCache)
    {
        b.min = Vector3f(kInfinity, kInfinity, kInfinity);
        b.max = Vector3f(-kInfinity, -kInfinity, -kInfinity);
    }
    StrideIterator<Vector3f> positions = m_VertexData.MakeVector3Iterator(kVertexChannelPosition);
    if (positions.IsNull())
        return m_BoneBoundsCache;
    const size_t n = std::min<size_t>(GetVertexCount(), m_Skin.size());
    for (size_t v = 0; v < n; ++v)
        for (int k = 0; k < 4; ++k)
        {
            const BoneInfluence& b = m_Skin[v];
            if (!(b.weight[k] > 0.0f) || b.boneIndex[k] < 0 || size_t(b.boneIndex[k]) >= m_BindPose.size())
                continue;
            const Vector3f p = m_BindPose[size_t(b.boneIndex[k])].MultiplyPoint3(positions[v]);
            BoneBounds& bounds = m_BoneBoundsCache[size_t(b.boneIndex[k])];
            bounds.min = min(bounds.min, p);
            bounds.max = max(bounds.max, p);
        }
    return m_BoneBoundsCache;
}

// ---- copying

void Mesh::CopyTransformed(const Mesh& source, const Matrix4x4f& matrix)
{
    const UInt32 n = source.GetVertexCount();
    const UInt32 channels = source.GetAvailableChannels();
    m_Skin = source.m_Skin;
    ResizeVertices(n, channels);
    const VertexData& src = source.m_VertexData;

    Matrix3x3f normalMatrix;
    normalMatrix.FromMatrix4x4(matrix);
    normalMatrix.InvertTranspose();
    auto normalize = [](const Vector3f& v) {
        const float length = Magnitude(v);
        return length > 0.00001f ? v / length : Vector3f(0, 0, 0);
    };
    for (int c = 0; c < kVertexChannelCount; ++c)
    {
        if (!src.HasChannel(c) || !m_VertexData.HasChannel(c) || src.GetDataPtr() == nullptr || m_VertexData.GetDataPtr() == nullptr)
            continue;
        const bool sameFormat = src.GetChannel(c).format == kChannelFormatFloat && m_VertexData.GetChannel(c).format == kChannelFormatFloat;
        if (c == kVertexChannelPosition || ((c == kVertexChannelNormal || c == kVertexChannelTangent) && sameFormat))
        {
            const UInt8* s = src.GetChannelData(c);
            UInt8* d = m_VertexData.GetChannelData(c);
            for (UInt32 v = 0; v < n; ++v)
            {
                Vector3f value;
                std::memcpy(&value, s + size_t(v) * src.GetChannelStride(c), 12);
                if (c == kVertexChannelPosition)
                    value = matrix.MultiplyPoint3(value);
                else
                    value = normalize(normalMatrix.MultiplyVector3(value));
                std::memcpy(d + size_t(v) * m_VertexData.GetChannelStride(c), &value, 12);
                if (c == kVertexChannelTangent)
                    std::memcpy(d + size_t(v) * m_VertexData.GetChannelStride(c) + 12,
                                s + size_t(v) * src.GetChannelStride(c) + 12, 4);
            }
        }
        else
            VertexData::CopyChannels(n, 1u << c, src, m_VertexData);
    }
    m_IndexBuffer = source.m_IndexBuffer;
    m_SubMeshes = source.m_SubMeshes;
    m_LocalAABB = source.m_LocalAABB;
    SetChannelsDirty(channels, true);
    ClearSkinCaches();
}

// ---- channel setters

template<class T>
bool Mesh::PrepareChannelSet(const T* data, size_t count, int channel, const char* name)
{
    const UInt32 bit = 1u << channel;
    if (count != 0 && data != nullptr)
    {
        if (count != GetVertexCount())
        {
            ErrorString(FormatString("Mesh.%s is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.", name));
            return false;
        }
        if (!m_VertexData.HasChannel(channel))
            ResizeVertices(GetVertexCount(), GetAvailableChannels() | bit);
        return m_VertexData.HasChannel(channel) && m_VertexData.GetDataPtr() != nullptr;
    }
    ResizeVertices(GetVertexCount(), GetAvailableChannels() & ~bit);
    SetChannelsDirty(bit, false);
    return false;
}

namespace
{
    // Copies count values of a float channel; a channel the mesh holds in another format only
    // takes values it can hold without loss of layout (the stream-compression guard keeps
    // setters off such meshes).
    template<class T>
    void WriteChannel(VertexData& vd, int channel, const T* data, size_t count)
    {
        UInt8* dst = vd.GetChannelData(channel);
        const int stride = vd.GetChannelStride(channel);
        const ChannelInfo& info = vd.GetChannel(channel);
        const size_t bytes = std::min(sizeof(T), size_t(info.dimension) * size_t(GetChannelFormatSize(info.format)));
        if (bytes == sizeof(T) && size_t(stride) == sizeof(T))
        {
            std::memcpy(dst, data, count * sizeof(T));
            return;
        }
        for (size_t v = 0; v < count; ++v)
            std::memcpy(dst + v * size_t(stride), &data[v], bytes);
    }
}

void Mesh::SetVertices(const Vector3f* data, size_t count)
{
    if (m_StreamCompression != 0)
        return;
    if (count >= kMaxMeshVertices)
    {
        ErrorString("Mesh.vertices is too large. A mesh may not have more than 65000 vertices.");
        return;
    }
    const UInt32 oldCount = GetVertexCount();
    if (count < oldCount && !IndicesAreInRange(UInt32(count)))
    {
        ErrorString("Mesh.vertices is too small. The supplied vertex array has less vertices than are referenced by the triangles array.");
        return;
    }
    WaitOnFence();
    const bool countChanged = count != oldCount;
    if (countChanged)
    {
        const UInt32 others = GetAvailableChannels() & ~UInt32(kChannelVertexBit);
        ResizeVertices(UInt32(count), GetAvailableChannels() | kChannelVertexBit);
        if (oldCount != 0 && oldCount < count && others != 0)
            InitVertexDefaults(oldCount, UInt32(count) - oldCount, others);
    }
    else if (!m_VertexData.HasChannel(kVertexChannelPosition))
        ResizeVertices(UInt32(count), GetAvailableChannels() | kChannelVertexBit);
    if (count != 0 && data != nullptr && m_VertexData.GetDataPtr() != nullptr)
        WriteChannel(m_VertexData, kVertexChannelPosition, data, count);
    SetChannelsDirty(kChannelVertexBit, false);
    if (countChanged)
    {
        RecalculateBoundsInternal();
        NotifyUserComponents(kOnDidModifyMeshBounds);
    }
}

#define VIREO_MESH_CHANNEL_SETTER(Function, Type, Channel, Name)          \
    void Mesh::Function(const Type* data, size_t count)                   \
    {                                                                     \
        if (m_StreamCompression != 0)                                     \
            return;                                                       \
        WaitOnFence();                                                    \
        if (!PrepareChannelSet(data, count, Channel, Name))               \
            return;                                                       \
        WriteChannel(m_VertexData, Channel, data, count);                 \
        SetChannelsDirty(1u << Channel, false);                           \
    }

VIREO_MESH_CHANNEL_SETTER(SetNormals, Vector3f, kVertexChannelNormal, "normals")
VIREO_MESH_CHANNEL_SETTER(SetTangents, Vector4f, kVertexChannelTangent, "tangents")
VIREO_MESH_CHANNEL_SETTER(SetColors32, ColorRGBA32, kVertexChannelColor, "colors")
#undef VIREO_MESH_CHANNEL_SETTER

void Mesh::SetUv(int set, const Vector2f* data, size_t count)
{
    if (m_StreamCompression != 0 || set < 0 || set > 1)
        return;
    WaitOnFence();
    const int channel = set == 0 ? kVertexChannelTexCoord0 : kVertexChannelTexCoord1;
    if (!PrepareChannelSet(data, count, channel, set == 0 ? "uv" : "uv2"))
        return;
    WriteChannel(m_VertexData, channel, data, count);
    SetChannelsDirty(1u << channel, false);
}

void Mesh::SetColors(const ColorRGBAf* data, size_t count)
{
    if (m_StreamCompression != 0)
        return;
    WaitOnFence();
    if (!PrepareChannelSet(data, count, kVertexChannelColor, "colors"))
        return;
    dynamic_array<ColorRGBA32> bytes(kMemGeometryTemp);
    bytes.resize_uninitialized(count);
    if (bytes.size() != count)
        return;
    for (size_t v = 0; v < count; ++v)
        bytes[v] = ColorRGBA32(ColorByte(data[v].r), ColorByte(data[v].g), ColorByte(data[v].b), ColorByte(data[v].a));
    WriteChannel(m_VertexData, kVertexChannelColor, bytes.data(), count);
    SetChannelsDirty(kChannelColorBit, false);
}

namespace
{
    template<class T>
    void ReadChannel(const VertexData& vd, int channel, T* out)
    {
        const UInt8* src = vd.GetChannelData(channel);
        if (src == nullptr)
            return;
        const int stride = vd.GetChannelStride(channel);
        const ChannelInfo& info = vd.GetChannel(channel);
        const size_t bytes = std::min(sizeof(T), size_t(info.dimension) * size_t(GetChannelFormatSize(info.format)));
        for (UInt32 v = 0; v < vd.GetVertexCount(); ++v)
        {
            out[v] = T();
            std::memcpy(&out[v], src + size_t(v) * size_t(stride), bytes);
        }
    }
}

void Mesh::GetVertices(Vector3f* out) const { ReadChannel(m_VertexData, kVertexChannelPosition, out); }
void Mesh::GetNormals(Vector3f* out) const { ReadChannel(m_VertexData, kVertexChannelNormal, out); }
void Mesh::GetTangents(Vector4f* out) const { ReadChannel(m_VertexData, kVertexChannelTangent, out); }
void Mesh::GetUv(int set, Vector2f* out) const
{
    ReadChannel(m_VertexData, set == 0 ? kVertexChannelTexCoord0 : kVertexChannelTexCoord1, out);
}
void Mesh::GetColors32(ColorRGBA32* out) const { ReadChannel(m_VertexData, kVertexChannelColor, out); }
void Mesh::GetColors(ColorRGBAf* out) const
{
    const UInt8* src = m_VertexData.GetChannelData(kVertexChannelColor);
    if (src == nullptr)
        return;
    const int stride = m_VertexData.GetChannelStride(kVertexChannelColor);
    for (UInt32 v = 0; v < GetVertexCount(); ++v)
    {
        const UInt8* c = src + size_t(v) * size_t(stride);
        out[v] = ColorRGBAf(c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, c[3] / 255.0f);
    }
}

// ---- indices and submeshes

void Mesh::SetSubMeshCount(UInt32 count)
{
    WaitOnFence();
    const UInt32 current = GetSubMeshCount();
    if (count == 0)
    {
        m_IndexBuffer.clear();
        m_SubMeshes.clear();
    }
    else if (count < current)
    {
        m_IndexBuffer.resize_uninitialized(std::min<size_t>(m_SubMeshes[count].firstByte, m_IndexBuffer.size()));
        m_SubMeshes.resize_uninitialized(count);
    }
    else if (count > current)
    {
        SubMesh added;
        added.firstByte = UInt32(m_IndexBuffer.size());
        m_SubMeshes.resize_initialized(count, added);
        RecalculateBoundsInternal();
        NotifyUserComponents(kOnDidModifyMeshBounds);
    }
}

void Mesh::AppendTriangles(dynamic_array<UInt32>& list, UInt32 submesh) const
{
    if (submesh >= GetSubMeshCount())
    {
        ErrorString("Failed getting triangles. Submesh index is out of bounds.");
        return;
    }
    const SubMesh& s = m_SubMeshes[submesh];
    const UInt16* indices = GetSubMeshIndices(submesh);
    if (indices == nullptr || s.indexCount == 0)
        return;
    if (s.topology == kTopologyQuads)
        AppendQuadsAsTriangles(indices, s.indexCount, list);
    else if (s.topology == kTopologyTriangleStrip)
        AppendStripAsTriangles(indices, int(s.indexCount), list);
    else
        for (UInt32 k = 0; k < s.indexCount; ++k)
            list.push_back(indices[k]);
}

void Mesh::GetTriangles(dynamic_array<UInt32>& list) const
{
    list.clear();
    for (UInt32 i = 0; i < GetSubMeshCount(); ++i)
        AppendTriangles(list, i);
}

void Mesh::GetSubMeshTriangles(dynamic_array<UInt32>& list, UInt32 submesh) const
{
    list.clear();
    AppendTriangles(list, submesh);
}

void Mesh::GetIndices(dynamic_array<UInt32>& list, UInt32 submesh) const
{
    list.clear();
    if (submesh >= GetSubMeshCount())
    {
        ErrorString("Failed getting indices. Submesh index is out of bounds.");
        return;
    }
    const UInt16* indices = GetSubMeshIndices(submesh);
    for (UInt32 k = 0; indices != nullptr && k < m_SubMeshes[submesh].indexCount; ++k)
        list.push_back(indices[k]);
}

bool Mesh::SetIndices(const UInt32* indices, UInt32 count, UInt32 submesh, int topology)
{
    return SetSubMeshIndices(indices, count, submesh, topology, false);
}

bool Mesh::SetIndices(const UInt16* indices, UInt32 count, UInt32 submesh, int topology)
{
    return SetSubMeshIndices(indices, count, submesh, topology, true);
}

bool Mesh::CheckIndices(const void* indices, UInt32 count, int topology, bool sixteenBit) const
{
    if (indices == nullptr && count != 0)
    {
        ErrorString("failed setting triangles. triangles is NULL");
        return false;
    }
    if (topology == kTopologyTriangles && count % 3 != 0)
    {
        ErrorString("Failed setting triangles. The number of supplied triangle indices must be a multiple of 3.");
        return false;
    }
    const UInt32 vertexCount = GetVertexCount();
    for (UInt32 k = 0; k < count; ++k)
    {
        const UInt32 index = sixteenBit ? static_cast<const UInt16*>(indices)[k] : static_cast<const UInt32*>(indices)[k];
        if (index >= vertexCount)
        {
            ErrorString("Failed setting triangles. Some indices are referencing out of bounds vertices.");
            return false;
        }
    }
    return true;
}

bool Mesh::SetSubMeshIndices(const void* indices, UInt32 count, UInt32 submesh, int topology, bool sixteenBit)
{
    WaitOnFence();
    if (indices == nullptr && count != 0)
    {
        ErrorString("failed setting triangles. triangles is NULL");
        return false;
    }
    if (submesh >= GetSubMeshCount())
    {
        ErrorString("Failed setting triangles. Submesh index is out of bounds.");
        return false;
    }
    if (!CheckIndices(indices, count, topology, sixteenBit))
        return false;

    SubMesh& s = m_SubMeshes[submesh];
    const size_t begin = std::min<size_t>(s.firstByte, m_IndexBuffer.size());
    const size_t oldBytes = std::min<size_t>(size_t(s.indexCount) * 2, m_IndexBuffer.size() - begin);
    const size_t newBytes = size_t(count) * 2;
    const size_t tail = m_IndexBuffer.size() - begin - oldBytes;
    const size_t newSize = m_IndexBuffer.size() - oldBytes + newBytes;
    if (newBytes > oldBytes)
    {
        m_IndexBuffer.resize_initialized(newSize, 0);
        if (m_IndexBuffer.size() != newSize)
            return false;
    }
    UInt8* base = m_IndexBuffer.data();
    if (tail != 0)
        std::memmove(base + begin + newBytes, base + begin + oldBytes, tail);
    if (newBytes < oldBytes)
        m_IndexBuffer.resize_uninitialized(newSize);
    s.indexCount = count;
    s.topology = topology;
    s.firstByte = UInt32(begin);
    for (UInt32 i = submesh + 1; i < GetSubMeshCount(); ++i)
        m_SubMeshes[i].firstByte = m_SubMeshes[i - 1].firstByte + 2 * m_SubMeshes[i - 1].indexCount;
    UInt16* out = reinterpret_cast<UInt16*>(m_IndexBuffer.data() + begin);
    for (UInt32 k = 0; k < count; ++k)
        out[k] = sixteenBit ? static_cast<const UInt16*>(indices)[k] : UInt16(static_cast<const UInt32*>(indices)[k]);

    RecalculateSubMeshVertexRange(submesh);
    RecalculateSubMeshBounds(submesh);
    NotifyUserComponents(kOnDidModifyMeshBounds);
    SetChannelsDirty(0, true);
    return true;
}

// ---- skin, normals, clearing

bool Mesh::SetBoneWeights(const BoneInfluence* data, size_t count)
{
    WaitOnFence();
    ClearSkinCaches();
    if (count != 0 && count != GetVertexCount())
    {
        ErrorString("Mesh.boneWeights is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.");
        return false;
    }
    if (count != 0 && data != nullptr)
    {
        m_Skin.assign(data, data + count);
        SetChannelsDirty(0, false);
        m_BoneBoundsCache.clear();
    }
    else
        m_Skin.clear();
    RefreshVertexLayout();
    return true;
}

void Mesh::SetBindposes(const Matrix4x4f* data, size_t count)
{
    if (data == nullptr)
        count = 0;
    m_BindPose.assign(data, data + count);
}

void Mesh::RecalculateNormals()
{
    if (m_StreamCompression != 0)
        return;
    WaitOnFence();
    if (GetVertexCount() != 0)
    {
        if (!m_VertexData.HasChannel(kVertexChannelNormal))
            ResizeVertices(GetVertexCount(), GetAvailableChannels() | kChannelNormalBit);
        dynamic_array<UInt32> triangles(kMemGeometryTemp);
        GetTriangles(triangles);
        ::RecalculateNormals(m_VertexData.MakeVector3Iterator(kVertexChannelPosition), triangles.data(), int(GetVertexCount()),
                             int(triangles.size() / 3), m_VertexData.MakeVector3Iterator(kVertexChannelNormal));
    }
    SetChannelsDirty(kChannelNormalBit, false);
}

void Mesh::Clear(bool keepVertexLayout)
{
    WaitOnFence();
    const UInt32 before = GetAvailableChannels();
    m_SubMeshes.clear();
    m_SubMeshes.push_back(SubMesh());
    m_Shapes.clear();
    m_IndexBuffer.clear();
    if (GetVertexCount() != 0)
    {
        if (keepVertexLayout)
            ResizeVertices(0, before);
        else
        {
            VertexData empty;
            m_VertexData.Swap(empty);
        }
    }
    m_Skin.clear();
    ClearSkinCaches();
    SetChannelsDirty(before, true);
}

Mesh* Mesh::InstantiateForFilter(Mesh* mesh, Object& filter)
{
    if (mesh != nullptr && mesh->m_InstanceOwnerID == filter.GetInstanceID())
        return mesh;
    if (mesh != nullptr && mesh->GetVertexData().GetDataPtr() != nullptr)
    {
        Mesh* copy = static_cast<Mesh*>(Object::CreateObjectOfClass(ClassID_Mesh, 0, mesh->GetMemoryLabel(), kCreateObjectDefault));
        if (copy == nullptr)
            return nullptr;
        CopySerializedState(*mesh, *copy);
        copy->SetName((std::string(mesh->GetName()) + " Instance").c_str());
        copy->m_InstanceOwnerID = filter.GetInstanceID();
        return copy;
    }
    if (mesh == nullptr)
    {
        mesh = static_cast<Mesh*>(Object::CreateObjectOfClass(ClassID_Mesh, 0, kMemGeometry, kCreateObjectDefault));
        if (mesh == nullptr)
            return nullptr;
    }
    mesh->Reset();
    mesh->SetName(filter.GetName());
    mesh->m_InstanceOwnerID = filter.GetInstanceID();
    mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return mesh;
}

// ---- device buffers

void Mesh::EnsureColorChannel(UInt32 wanted)
{
    if (m_VertexData.GetDataPtr() == nullptr || (wanted & kChannelColorBit) == 0 || m_VertexData.HasChannel(kVertexChannelColor))
        return;
    ResizeVertices(GetVertexCount(), GetAvailableChannels() | kChannelColorBit);
    InitVertexDefaults(0, GetVertexCount(), kChannelColorBit);
}

void Mesh::GetVertexBufferData(VertexBufferDesc& desc, UInt32 wanted)
{
    EnsureColorChannel(wanted);
    std::memcpy(desc.channels, m_VertexData.GetChannels(), sizeof(desc.channels));
    std::memcpy(desc.streams, m_VertexData.GetStreams(), sizeof(desc.streams));
    if (!m_VertexData.HasChannel(kVertexChannelTexCoord1) && (wanted & kChannelTexCoord1Bit) != 0 &&
        m_VertexData.HasChannel(kVertexChannelTexCoord0))
    {
        const ChannelInfo& uv = m_VertexData.GetChannel(kVertexChannelTexCoord0);
        desc.channels[kVertexChannelTexCoord1] = uv;
        desc.streams[uv.stream].channelMask |= kChannelTexCoord1Bit;
    }
    desc.data = m_VertexData.GetDataPtr();
    desc.dataSize = m_VertexData.GetDataSize();
    desc.vertexCount = GetVertexCount();
}

void Mesh::GetIndexBufferData(IndexBufferDesc& desc) const
{
    desc.indices = m_IndexBuffer.empty() ? nullptr : reinterpret_cast<const UInt16*>(m_IndexBuffer.data());
    desc.count = UInt32(m_IndexBuffer.size() / 2);
    desc.topologyMask = 0;
    for (const SubMesh& s : m_SubMeshes)
        if (s.topology >= 0 && s.topology < 32)
            desc.topologyMask |= 1u << s.topology;
}

void Mesh::UpdateVBO(UInt32 wanted)
{
    if (m_IndexBuffer.empty())
    {
        if (m_GpuBuffer != nullptr)
            GetGfxDevice().DeleteVBO(m_GpuBuffer);
        m_GpuBuffer = nullptr;
        return;
    }
    if (m_GpuBuffer == nullptr)
        m_GpuBuffer = GetGfxDevice().CreateVBO();
    if (m_GpuBuffer == nullptr)
        return;
    const UInt32 all = wanted | m_UploadedChannels;
    if (m_VertexUploadPending || (wanted & ~m_UploadedChannels) != 0)
    {
        if (m_DynamicBuffers)
            m_GpuBuffer->SetStreamUsage(0, kStreamUsageDynamic);
        VertexBufferDesc desc;
        GetVertexBufferData(desc, all);
        m_GpuBuffer->SetVertexData(desc);
    }
    if (m_IndexUploadPending)
    {
        if (m_DynamicBuffers)
            m_GpuBuffer->SetIndexUsageDynamic(true);
        IndexBufferDesc desc;
        GetIndexBufferData(desc);
        m_GpuBuffer->SetIndexData(desc);
    }
    m_VertexUploadPending = false;
    m_IndexUploadPending = false;
    m_UploadedChannels = all;
}

VBO* Mesh::GetSharedVBO(UInt32 wanted)
{
    const UInt32 w = wanted != 0 ? wanted : UInt32(kChannelVertexBit);
    const UInt32 all = w | m_UploadedChannels;
    if (m_IsReadable || m_KeepVertices || m_GpuBuffer == nullptr)
    {
        if (m_DynamicBuffers && m_GpuBuffer != nullptr && m_GpuBuffer->NeedsVertexReupload())
            m_VertexUploadPending = true;
        if (all != m_UploadedChannels || m_VertexUploadPending || m_IndexUploadPending)
            UpdateVBO(w);
    }
    else if (all != m_UploadedChannels)
    {
        VertexBufferDesc desc;
        GetVertexBufferData(desc, all);
        desc.data = nullptr;
        m_GpuBuffer->SetVertexData(desc);
        m_UploadedChannels = all;
    }
    return m_GpuBuffer;
}

bool Mesh::CopyToVBO(UInt32 wanted, VBO& vbo)
{
    if (m_IndexBuffer.empty())
        return false;
    VertexBufferDesc vertices;
    GetVertexBufferData(vertices, wanted);
    vbo.SetVertexData(vertices);
    IndexBufferDesc indices;
    GetIndexBufferData(indices);
    vbo.SetIndexData(indices);
    return true;
}

void Mesh::GiveBackCpuCopies()
{
    if (!m_KeepVertices && m_GpuBuffer != nullptr && !m_GpuBuffer->DrawsFromClientVertices())
    {
        m_VertexData.Deallocate();
        m_GpuBuffer->ReleaseCpuVertices();
    }
    // Quads are turned into triangles from the CPU indices at every draw: keep them.
    bool hasQuads = false;
    for (const SubMesh& subMesh : m_SubMeshes)
        hasQuads = hasQuads || subMesh.topology == kTopologyQuads;
    if (!m_KeepIndices && !hasQuads && m_GpuBuffer != nullptr && !m_GpuBuffer->DrawsFromClientIndices())
    {
        IndexContainer empty(kMemVertexData);
        m_IndexBuffer = std::move(empty);
    }
}

// ---- drawing

void DrawMeshSubset(VBO& vbo, const Mesh& mesh, const VertexChannelMap& channels, int subMeshIndex)
{
    const UInt32 count = mesh.GetSubMeshCount();
    if (count == 0)
        return;
    const UInt32 index = std::min(UInt32(std::max(subMeshIndex, 0)), count - 1);
    const SubMesh& s = mesh.GetSubMesh(index);
    vbo.DrawIndexRange(channels, s.firstByte, s.indexCount, MeshTopology(s.topology), s.firstVertex, s.vertexCount);
}

void DrawMesh(const VertexChannelMap& channels, Mesh& mesh, int subMeshIndex)
{
    if (VBO* vbo = mesh.GetSharedVBO(channels.sourceMask))
        DrawMeshSubset(*vbo, mesh, channels, subMeshIndex);
}

// ---- serialization

std::string Mesh::FindDamage() const
{
    const UInt32 vertices = GetVertexCount();
    if (vertices > kMaxMeshVertices)
        return "its vertex count is over the limit";
    if (m_IndexBuffer.size() % 2 != 0)
        return "its index buffer has an odd byte count";
    if (!IndicesAreInRange(vertices))
        return "an index is past the vertices";
    for (const SubMesh& s : m_SubMeshes)
    {
        if (s.firstByte % 2 != 0 || UInt64(s.firstByte) + 2 * UInt64(s.indexCount) > m_IndexBuffer.size())
            return "a submesh lies outside the index buffer";
        if (UInt64(s.firstVertex) + UInt64(s.vertexCount) > vertices)
            return "a submesh names vertices the mesh does not have";
    }
    if (!m_Skin.empty() && m_Skin.size() != vertices)
        return "its skin does not have one entry per vertex";
    for (const MeshBlendShape& shape : m_Shapes)
        if (UInt64(shape.firstVertex) + UInt64(shape.vertexCount) > m_ShapeVertices.size())
            return "a blend shape lies outside the shape vertices";
    for (const MeshBlendShapeVertex& v : m_ShapeVertices)
        if (v.index < 0 || UInt32(v.index) >= vertices)
            return "a blend shape moves a vertex the mesh does not have";
    return std::string();
}

void Mesh::ClearGeometry()
{
    VertexData empty;
    m_VertexData.Swap(empty);
    m_IndexBuffer.clear();
    m_SubMeshes.clear();
    m_SubMeshes.push_back(SubMesh());
    m_Skin.clear();
    m_Shapes.clear();
    m_ShapeVertices.clear();
    m_LocalAABB = AABB();
}

void Mesh::ReportVertexReadDamage(const VertexData& vertices) const
{
    if (const char* damage = vertices.GetReadDamage())
        ErrorStringWithInstanceID(FormatString("%s (mesh '%s'); the vertices are dropped", damage, GetName()), GetInstanceID());
}

template<class TransferFunction>
void Mesh::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(8);
    const int meta = kHiddenFieldMask;
    transfer.Transfer(m_SubMeshes, "m_SubMeshes", meta);
    transfer.Transfer(m_Shapes, "m_Shapes", meta);
    transfer.Align();
    transfer.Transfer(m_ShapeVertices, "m_ShapeVertices", meta);
    transfer.Transfer(m_MeshCompression, "m_MeshCompression", meta);
    transfer.Transfer(m_StreamCompression, "m_StreamCompression", meta);
    transfer.Transfer(m_IsReadable, "m_IsReadable", meta);
    transfer.Transfer(m_KeepVertices, "m_KeepVertices", meta);
    transfer.Transfer(m_KeepIndices, "m_KeepIndices", meta);
    transfer.Align();

    const bool raw = m_MeshCompression == 0 || (transfer.GetFlags() & kStateCopyThroughMemory) != 0;
    if (raw)
    {
        transfer.Transfer(m_IndexBuffer, "m_IndexBuffer", meta);
        transfer.Align();
        transfer.Transfer(m_Skin, "m_Skin", meta);
        transfer.Transfer(m_BindPose, "m_BindPose", meta);
        transfer.Transfer(m_VertexData, "m_VertexData", meta);
        if (transfer.IsReading())
            ReportVertexReadDamage(m_VertexData);
    }
    else
    {
        IndexContainer indices(kMemVertexDataTemp);
        dynamic_array<BoneInfluence> skin(kMemGeometryTemp);
        VertexData vertices;
        transfer.Transfer(indices, "m_IndexBuffer", meta);
        transfer.Align();
        transfer.Transfer(skin, "m_Skin", meta);
        transfer.Transfer(m_BindPose, "m_BindPose", meta);
        transfer.Transfer(vertices, "m_VertexData", meta);
        if (transfer.IsReading())
            ReportVertexReadDamage(vertices);
    }
    transfer.Align();

    CompressedMesh compressed;
    if (transfer.IsWriting() && !raw)
        compressed.Compress(*this, m_MeshCompression);
    transfer.Transfer(compressed, "m_CompressedMesh", meta);
    bool decoded = true;
    if (transfer.IsReading() && !raw)
        decoded = compressed.Decompress(*this);

    transfer.Transfer(m_LocalAABB, "m_LocalAABB", meta);
    transfer.TransferWithTypeString(m_MeshUsageFlags, "m_MeshUsageFlags", "int", meta);

    if (transfer.IsReading())
    {
        // Stored geometry comes from files and downloaded bundles: ranges that would make later
        // reads or draws leave the arrays are refused here, before anything uses them.
        std::string damage = decoded ? FindDamage() : std::string("its compressed data cannot be decoded");
        if (!damage.empty())
        {
            ErrorStringWithInstanceID(FormatString("Mesh '%s' is damaged (%s); its geometry is dropped", GetName(), damage.c_str()), GetInstanceID());
            ClearGeometry();
        }
    }
}
