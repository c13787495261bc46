#pragma once

#include <string>
#include <vector>
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Filters/Mesh/VertexData.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/SkinningKernels.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Utilities/IntrusiveList.h"
#include "Runtime/Utilities/dynamic_array.h"

class Mesh;
class VBO;
struct EngineMessage;

// A range of the index buffer.
struct SubMesh
{
    UInt32 firstByte = 0;
    UInt32 indexCount = 0;
    SInt32 topology = kTopologyTriangles;
    UInt32 firstVertex = 0;
    UInt32 vertexCount = 0;
    AABB localAABB;

    static const char* GetTypeString() { return "SubMesh"; }
    static constexpr bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(firstByte, "firstByte");
        transfer.Transfer(indexCount, "indexCount");
        transfer.TransferWithTypeString(topology, "topology", "int");
        transfer.Transfer(firstVertex, "firstVertex");
        transfer.Transfer(vertexCount, "vertexCount");
        transfer.Transfer(localAABB, "localAABB");
    }
};

// The skin record (Runtime/Math/SkinningKernels.h) as the transfers see it: four weights, then
// the four bones they name.
template<>
struct SerializeTraits<BoneInfluence>
{
    typedef BoneInfluence value_type;
    static const char* GetTypeString(const void* = nullptr) { return "BoneInfluence"; }
    static constexpr bool MightContainPPtr() { return false; }
    static constexpr bool IsBasicType() { return false; }
    template<class TransferFunction>
    static void Transfer(BoneInfluence& b, TransferFunction& transfer)
    {
        transfer.Transfer(b.weight[0], "weight[0]");
        transfer.Transfer(b.weight[1], "weight[1]");
        transfer.Transfer(b.weight[2], "weight[2]");
        transfer.Transfer(b.weight[3], "weight[3]");
        transfer.TransferWithTypeString(b.boneIndex[0], "boneIndex[0]", "int");
        transfer.TransferWithTypeString(b.boneIndex[1], "boneIndex[1]", "int");
        transfer.TransferWithTypeString(b.boneIndex[2], "boneIndex[2]", "int");
        transfer.TransferWithTypeString(b.boneIndex[3], "boneIndex[3]", "int");
    }
};

struct MeshBlendShape
{
    std::string name;
    UInt32 firstVertex = 0;
    UInt32 vertexCount = 0;
    Vector3f aabbMinDelta;
    Vector3f aabbMaxDelta;
    bool hasNormals = false;
    bool hasTangents = false;

    static const char* GetTypeString() { return "MeshBlendShape"; }
    static constexpr bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "name");
        transfer.Transfer(firstVertex, "firstVertex");
        transfer.Transfer(vertexCount, "vertexCount");
        transfer.Transfer(aabbMinDelta, "aabbMinDelta");
        transfer.Transfer(aabbMaxDelta, "aabbMaxDelta");
        transfer.Transfer(hasNormals, "hasNormals");
        transfer.Transfer(hasTangents, "hasTangents");
    }
};

struct MeshBlendShapeVertex
{
    Vector3f vertex;
    Vector3f normal;
    Vector3f tangent;
    SInt32 index = 0;

    static const char* GetTypeString() { return "MeshBlendShapeVertex"; }
    static constexpr bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(vertex, "vertex");
        transfer.Transfer(normal, "normal");
        transfer.Transfer(tangent, "tangent");
        transfer.TransferWithTypeString(index, "index", "int");
    }
};

struct BoneBounds
{
    Vector3f min;
    Vector3f max;
};

// A one-frame renderer drawing a mesh: told when the mesh goes away.
class MeshIntermediateUser
{
public:
    MeshIntermediateUser() : m_MeshNode(this) {}
    virtual ~MeshIntermediateUser() {}
    virtual void ForgetMesh() = 0;
    IntrusiveListNode<MeshIntermediateUser> m_MeshNode;
};

// A mesh's cooked collision data. The layer that has the physics kit makes it for the mesh
// (through the factory below); the mesh owns it and tells it of loads, changes and releases.
class MeshCollisionData
{
public:
    virtual ~MeshCollisionData() {}
    // On the loading thread, before the mesh is visible to the main thread.
    virtual void CookThreaded() = 0;
    virtual void AwakeFromLoad(AwakeFromLoadMode mode) = 0;
    virtual void VertexDataHasChanged() = 0;
    virtual void Cleanup() = 0;
};

typedef MeshCollisionData* MeshCollisionDataFactory(Mesh& mesh);
// Null leaves meshes without collision data.
void SetMeshCollisionDataFactory(MeshCollisionDataFactory* factory);

// The geometry asset: vertex channels, 16-bit indices in submeshes, skin, blend shapes,
// bounds, and the device buffer built from them.
class Mesh : public NamedObject
{
    REGISTER_DERIVED_CLASS(Mesh, NamedObject)
    DECLARE_OBJECT_SERIALIZE()
public:
    typedef dynamic_array<UInt8> IndexContainer;
    typedef IntrusiveList<Object> UserList;

    explicit Mesh(MemLabelId label);
    ~Mesh() override;

    bool ReleaseDeviceResources() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void AwakeAfterLoadThreaded() override;
    bool GetSpecialClassFlag() const override { return true; }

    static void InitializeClass();
    static void CleanupClass();

    // Queries.
    UInt32 GetAvailableChannels() const { return m_VertexData.GetChannelMask(); }
    UInt32 GetVertexCount() const { return m_VertexData.GetVertexCount(); }
    UInt32 GetSubMeshCount() const { return UInt32(m_SubMeshes.size()); }
    const UInt16* GetSubMeshIndices(UInt32 i) const;
    VertexStreamsLayout GetStreamLayout() const;
    VertexChannelsLayout GetChannelFormats() const;
    UInt32 GetPrimitiveCount() const;
    // Every given index (or, without an array, every index of the buffer) below limit.
    bool IndicesAreInRange(UInt32 limit, const UInt16* indices = nullptr, size_t count = 0) const;
    bool CanAccessFromScript() const { return m_IsReadable; }

    // Layout.
    void ResizeVertices(UInt32 count, UInt32 channels);
    UInt32 FormatVertices(UInt32 count, UInt32 channels, const VertexStreamsLayout& streams, const VertexChannelsLayout& formats);
    void RefreshVertexLayout() { ResizeVertices(GetVertexCount(), GetAvailableChannels()); }
    void InitVertexDefaults(UInt32 first, UInt32 count, UInt32 channels);

    // Change tracking.
    void SetChannelsDirty(UInt32 changedChannels, bool indicesChanged);
    void NotifyUserComponents(const EngineMessage& message);
    void WaitOnFence();
    void SetFence(UInt32 value) { m_FenceValue = value; m_FencePending = true; }
    UserList& GetUserComponents() { return m_UserComponents; }
    IntrusiveList<MeshIntermediateUser>& GetUserIntermediates() { return m_UserIntermediates; }

    // Bounds.
    void RecalculateBoundsInternal();
    void RecalculateBounds();
    void RecalculateSubMeshBounds(UInt32 i);
    void RecalculateSubMeshVertexRange(UInt32 i);
    void SetBounds(const AABB& bounds);
    const AABB& GetBounds() const { return m_LocalAABB; }

    // Skin.
    SInt32 GetHighestBoneIndex();
    // Every bone index of the skin names one of boneCount bones and every vertex has its
    // record (data from files is not trusted to).
    bool SkinIsUsableWithBones(int boneCount);
    const void* GetSkinInfluences(int bonesPerVertex);
    const dynamic_array<BoneBounds>& GetBoneBounds();

    void CopyTransformed(const Mesh& source, const Matrix4x4f& matrix);

    // Channels for scripts; all of them do nothing while m_StreamCompression is set.
    void SetVertices(const Vector3f* data, size_t count);
    void SetNormals(const Vector3f* data, size_t count);
    void SetTangents(const Vector4f* data, size_t count);
    void SetUv(int set, const Vector2f* data, size_t count);
    void SetColors32(const ColorRGBA32* data, size_t count);
    void SetColors(const ColorRGBAf* data, size_t count);
    void GetVertices(Vector3f* out) const;
    void GetNormals(Vector3f* out) const;
    void GetTangents(Vector4f* out) const;
    void GetUv(int set, Vector2f* out) const;
    void GetColors32(ColorRGBA32* out) const;
    void GetColors(ColorRGBAf* out) const;

    // Indices.
    void SetSubMeshCount(UInt32 count);
    void GetTriangles(dynamic_array<UInt32>& list) const;
    void GetSubMeshTriangles(dynamic_array<UInt32>& list, UInt32 submesh) const;
    void AppendTriangles(dynamic_array<UInt32>& list, UInt32 submesh) const;
    void GetIndices(dynamic_array<UInt32>& list, UInt32 submesh) const;
    bool SetIndices(const UInt32* indices, UInt32 count, UInt32 submesh, int topology);
    bool SetIndices(const UInt16* indices, UInt32 count, UInt32 submesh, int topology);
    bool SetSubMeshIndices(const void* indices, UInt32 count, UInt32 submesh, int topology, bool sixteenBit);
    // The checks of SetSubMeshIndices but the submesh's, each failure logged.
    bool CheckIndices(const void* indices, UInt32 count, int topology, bool sixteenBit) const;

    bool SetBoneWeights(const BoneInfluence* data, size_t count);
    void SetBindposes(const Matrix4x4f* data, size_t count);
    void RecalculateNormals();
    void Clear(bool keepVertexLayout);
    // The filter's private mesh (filter: the mesh filter, by its ID and name).
    static Mesh* InstantiateForFilter(Mesh* mesh, Object& filter);

    // Device buffers.
    VBO* GetSharedVBO(UInt32 wantedChannels);
    void UpdateVBO(UInt32 wantedChannels);
    bool CopyToVBO(UInt32 wantedChannels, VBO& vbo);
    void GetVertexBufferData(VertexBufferDesc& desc, UInt32 wantedChannels);
    void GetIndexBufferData(IndexBufferDesc& desc) const;
    void EnsureColorChannel(UInt32 wantedChannels);
    void MarkDynamic() { m_DynamicBuffers = true; }

    // Read validation of stored geometry; the message names what was wrong, empty when sound.
    std::string FindDamage() const;

    VertexData& GetVertexData() { return m_VertexData; }
    const VertexData& GetVertexData() const { return m_VertexData; }
    IndexContainer& GetIndexBuffer() { return m_IndexBuffer; }
    const IndexContainer& GetIndexBuffer() const { return m_IndexBuffer; }
    dynamic_array<SubMesh>& GetSubMeshes() { return m_SubMeshes; }
    const SubMesh& GetSubMesh(UInt32 i) const { return m_SubMeshes[i]; }
    dynamic_array<BoneInfluence>& GetSkin() { return m_Skin; }
    dynamic_array<Matrix4x4f>& GetBindposes() { return m_BindPose; }
    std::vector<MeshBlendShape>& GetShapes() { return m_Shapes; }
    dynamic_array<MeshBlendShapeVertex>& GetShapeVertices() { return m_ShapeVertices; }

    UInt8 GetMeshCompression() const { return m_MeshCompression; }
    void SetMeshCompression(UInt8 level) { m_MeshCompression = level; }
    UInt8 GetStreamCompression() const { return m_StreamCompression; }
    void SetStreamCompression(UInt8 mode) { m_StreamCompression = mode; }
    void SetIsReadable(bool readable) { m_IsReadable = readable; }
    void SetKeepVertices(bool keep) { m_KeepVertices = keep; }
    void SetKeepIndices(bool keep) { m_KeepIndices = keep; }
    bool GetIsReadable() const { return m_IsReadable; }
    SInt32 GetMeshUsageFlags() const { return m_MeshUsageFlags; }
    // Made on first use; null without a factory.
    MeshCollisionData* GetCollisionData();
    MeshCollisionData* GetCollisionDataIfMade() const { return m_CollisionData; }
    void SetMeshUsageFlags(SInt32 flags) { m_MeshUsageFlags = flags; }
    UInt32 GetPoolIndex() const { return m_PoolIndex; }
    SInt32 GetInstanceOwnerID() const { return m_InstanceOwnerID; }
    VBO* GetGpuBuffer() const { return m_GpuBuffer; }
    UInt32 GetUploadedChannels() const { return m_UploadedChannels; }
    bool IsVertexUploadPending() const { return m_VertexUploadPending; }
    bool IsIndexUploadPending() const { return m_IndexUploadPending; }

    // Set by the batched drawing of mesh renderers.
    UInt32 m_DrawMarker = 0;
    bool m_UsedForBatching = false;

private:
    template<class T>
    bool PrepareChannelSet(const T* data, size_t count, int channel, const char* name);
    void GiveBackCpuCopies();
    // A refusal of the vertex data's read, named by this mesh.
    void ReportVertexReadDamage(const VertexData& vertices) const;
    void ClearGeometry();
    void ClearSkinCaches();
    void ForgetIntermediateUsers();

    VertexData m_VertexData;
    UInt8 m_MeshCompression;
    UInt8 m_StreamCompression;
    bool m_IsReadable;
    bool m_KeepVertices;
    bool m_KeepIndices;
    UInt32 m_PoolIndex;
    SInt32 m_MeshUsageFlags;
    IndexContainer m_IndexBuffer;
    dynamic_array<SubMesh> m_SubMeshes;
    dynamic_array<Matrix4x4f> m_BindPose;
    std::vector<MeshBlendShape> m_Shapes;  // names are not trivially relocatable
    dynamic_array<MeshBlendShapeVertex> m_ShapeVertices;
    dynamic_array<BoneBounds> m_BoneBoundsCache;
    dynamic_array<BoneInfluence> m_Skin;
    dynamic_array<BoneInfluence2> m_TwoBoneSkinCache;
    dynamic_array<SInt32> m_OneBoneSkinCache;
    SInt32 m_HighestBoneIndex;
    bool m_SkinHasNegativeIndex;
    AABB m_LocalAABB;
    UserList m_UserComponents;
    IntrusiveList<MeshIntermediateUser> m_UserIntermediates;
    UInt32 m_FenceValue;
    bool m_FencePending;
    SInt32 m_InstanceOwnerID;
    VBO* m_GpuBuffer;
    UInt32 m_UploadedChannels;
    bool m_VertexUploadPending;
    bool m_IndexUploadPending;
    bool m_DynamicBuffers;
    MeshCollisionData* m_CollisionData;
};

// Draws one submesh (the last one for a larger index, 0 without submeshes) from the buffer.
void DrawMeshSubset(VBO& vbo, const Mesh& mesh, const VertexChannelMap& channels, int subMeshIndex);
// Through the mesh's shared buffer for the channels the pass needs; nothing without one.
void DrawMesh(const VertexChannelMap& channels, Mesh& mesh, int subMeshIndex);

// The mesh limit the vertex setter enforces.
enum { kMaxMeshVertices = 65536 };
