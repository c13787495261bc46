/*
 * Poses a mesh's vertices with its bones and draws the result from a vertex buffer the renderer
 * owns. A renderer that is visible, enabled and active sits in one shared list, which
 * UpdateAllSkinnedMeshes walks: PrepareSkinning gathers matrices and vertex layouts, then
 * SubmitSkinning hands them to the device. Render goes through the same two steps alone when
 * skinning was requested, the mesh changed or the buffer needs filling, so a draw does not depend
 * on the list pass. Bounds take a separate path through UpdateTransformInfo, which must use the
 * same root space as the skinned vertices.
 */
#include "Runtime/Filters/Mesh/SkinnedMeshRenderer.h"

#include <algorithm>
#include <cstring>
#include <vector>
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/SkinMeshInfo.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Serialize/TransferNameConversions.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
    const char* kBindPoseMismatch = "Number of bind poses doesn't match number of bones in skinned mesh.";
    const char* kNoSkinData = "SkinnedMeshRenderer requires a mesh with skinning or blendshape information.";
    // Position, normal and tangent: what skinning rewrites.
    const UInt32 kSkinnedStreamChannels = 0x23;

    // Null until a source is installed; GetBonesPerVertex then takes 4.
    SkinQualitySource gSkinQualitySource = nullptr;
    // The renderers to skin each frame, in joining order.
    IntrusiveList<SkinnedMeshRenderer>* gSkinningList = nullptr;

    // Creates the list on first use. Code that only reads the list tests the pointer instead, so
    // that asking does not create it.
    IntrusiveList<SkinnedMeshRenderer>& SkinningList()
    {
        if (gSkinningList == nullptr)
            gSkinningList = new IntrusiveList<SkinnedMeshRenderer>();
        return *gSkinningList;
    }

    void OnMeshDeleteHandler(Object* receiver, int, MessageData&) { static_cast<SkinnedMeshRenderer*>(receiver)->OnMeshDeleted(); }
    void OnMeshModifiedHandler(Object* receiver, int, MessageData&) { static_cast<SkinnedMeshRenderer*>(receiver)->OnMeshChanged(); }
    void OnBlendShapeCountHandler(Object* receiver, int, MessageData&)
    {
        static_cast<SkinnedMeshRenderer*>(receiver)->OnBlendShapeCountChanged();
    }

    // Bone matrices gathered for one job: on the stack for up to 30 bones.
    struct BoneMatrixScratch
    {
        // Exactly 30 bones still fit in the local array; 31 allocate on the heap. The data pointer
        // may refer into the object itself, so a scratch must stay where it was built.
        explicit BoneMatrixScratch(size_t count) : heap(count > kOnStack ? count : 0)
        {
            data = count > kOnStack ? heap.data() : local;
        }
        enum { kOnStack = 30 };
        Matrix4x4f local[kOnStack];
        std::vector<Matrix4x4f> heap;
        Matrix4x4f* data;
    };

    // The result is again axis-aligned, so under rotation it encloses the turned box and may be
    // larger than it.
    MinMaxAABB TransformedBox(const Vector3f& min, const Vector3f& max, const Matrix4x4f& m)
    {
        const AABB box = TransformAABB(AABB(MinMaxAABB(min, max)), m);
        return MinMaxAABB(box.GetMin(), box.GetMax());
    }
}

void SetSkinQualitySource(SkinQualitySource source) { gSkinQualitySource = source; }

IMPLEMENT_CLASS(SkinnedMeshRenderer)
IMPLEMENT_OBJECT_SERIALIZE(SkinnedMeshRenderer)

template<class TransferFunction>
void SkinnedMeshRenderer::Transfer(TransferFunction& transfer)
{
    // The order of these calls is the layout of the binary data, so moving one changes what saved
    // data means.
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.TransferWithTypeString(m_Quality, "m_Quality", "int", 2048);
    transfer.Transfer(m_UpdateWhenOffscreen, "m_UpdateWhenOffscreen", 2048);
    transfer.Align();
    transfer.Transfer(m_Mesh, "m_Mesh");
    transfer.Transfer(m_Bones, "m_Bones", 1);
    transfer.Transfer(m_RootBone, "m_RootBone");
    transfer.Transfer(m_AABB, "m_AABB");
    // Saved along with the box: a loaded false makes UpdateTransformInfo keep the stored m_AABB
    // instead of working it out again.
    transfer.Transfer(m_DirtyAABB, "m_DirtyAABB", 1);
    transfer.Align();
}

// Classes derived from it transfer this part first, from their own files.
template void SkinnedMeshRenderer::Transfer(BinaryWriteTransfer&);
template void SkinnedMeshRenderer::Transfer(BinaryReadTransfer&);
template void SkinnedMeshRenderer::Transfer(PPtrRemapTransfer&);
template void SkinnedMeshRenderer::Transfer(TypeTreeTransfer&);

void SkinnedMeshRenderer::InitializeClass()
{
    RegisterMessageTable(ClassID_SkinnedMeshRenderer, kOnDidModifyMeshDelete, &OnMeshDeleteHandler);
    RegisterMessageTable(ClassID_SkinnedMeshRenderer, kOnDidModifyMesh, &OnMeshModifiedHandler);
    RegisterMessageTable(ClassID_SkinnedMeshRenderer, kOnDidModifyMeshBlendShapeCount, &OnBlendShapeCountHandler);
    // Data saved under the first name is read into the field with the second.
    RegisterFieldRename("SkinnedMeshRenderer", "m_LodMesh", "m_Mesh");
    RegisterFieldRename("SkinnedMeshRenderer", "m_Animation", "m_DisableAnimationWhenOffscreen");
}

void SkinnedMeshRenderer::CleanupClass()
{
    // With the pointer null again, the list size reads as 0 and UpdateAllSkinnedMeshes returns at
    // once.
    delete gSkinningList;
    gSkinningList = nullptr;
}

// The box starts empty and dirty, so the first bounds update computes it unless loading or
// SetLocalBounds supplies one.
SkinnedMeshRenderer::SkinnedMeshRenderer(MemLabelId label)
    : Renderer(label, kRendererSkinnedMesh), m_CachedMesh(nullptr), m_Bones(kMemRenderer), m_BlendShapeWeights(kMemRenderer),
      m_AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0)), m_Quality(0), m_UpdateWhenOffscreen(false), m_DirtyAABB(true),
      m_Visible(false), m_VBO(nullptr), m_SkinnedBuffer(kMemSkinning), m_SourceChannels(0), m_MeshChanged(false),
      m_SkinRequested(false), m_GPUSkinning(nullptr), m_MeshNode(this), m_SkinNode(this)
{
}

SkinnedMeshRenderer::~SkinnedMeshRenderer()
{
    // The device objects can be deleted only while a device exists; without one the pointers are
    // just dropped.
    if (m_GPUSkinning != nullptr && HasGfxDevice())
        GetGfxDevice().DeleteGPUSkinningInfo(m_GPUSkinning);
    m_GPUSkinning = nullptr;
    if (m_VBO != nullptr && HasGfxDevice())
        GetGfxDevice().DeleteVBO(m_VBO);
    m_VBO = nullptr;
    // Both nodes live inside this object, so they have to leave the skinning list and the mesh's
    // user list before its memory goes.
    m_SkinNode.RemoveFromList();
    m_MeshNode.RemoveFromList();
}

void SkinnedMeshRenderer::Reset()
{
    Super::Reset();
    m_Quality = 0;
    m_UpdateWhenOffscreen = false;
    m_AABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
}

void SkinnedMeshRenderer::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    // Tested for null because a renderer can be awakened more than once and keeps the object it
    // already has.
    if (m_GPUSkinning == nullptr && HasGfxDevice())
        m_GPUSkinning = GetGfxDevice().CreateGPUSkinningInfo();
    Super::AwakeAfterLoad(mode);
    UpdateCachedMesh();
    UpdateSkinningListMembership();
    TransformChanged();
    // Needed even after UpdateCachedMesh, which returns early when the mesh is the same one and
    // then leaves the weights unsized.
    ResizeBlendShapeWeights();
}

void SkinnedMeshRenderer::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    // Membership is worked out again from the current visibility, enabled and active state rather
    // than simply dropped.
    UpdateSkinningListMembership();
}

// ---- mesh, bones and weights

void SkinnedMeshRenderer::SetMesh(PPtr<Mesh> mesh)
{
    m_Mesh = mesh;
    UpdateCachedMesh();
}

void SkinnedMeshRenderer::UpdateCachedMesh()
{
    Mesh* mesh = m_Mesh;
    // Both tests matter. When the reference is null and the node is already unlinked, the first
    // alone would match and leave an old address in m_CachedMesh.
    if (mesh == GetCachedMesh() && mesh == m_CachedMesh)
        return;
    // Stays set until PrepareSkinMeshInfo has copied the new mesh into the vertex buffer.
    m_MeshChanged = true;
    m_CachedMesh = mesh;
    TransformChanged();
    m_MeshNode.RemoveFromList();
    if (mesh != nullptr)
    {
        // Joined first: the weights are sized from the cached mesh, which counts only then.
        mesh->GetUserComponents().push_back(m_MeshNode);
        ResizeBlendShapeWeights();
    }
    else
        m_BlendShapeWeights.clear();
}

// The m_Mesh reference is left as it is. With the cached pointer null, Render and the skinning
// steps return early until UpdateCachedMesh finds another mesh.
void SkinnedMeshRenderer::OnMeshDeleted()
{
    m_CachedMesh = nullptr;
    m_MeshNode.RemoveFromList();
    m_BlendShapeWeights.clear();
}

void SkinnedMeshRenderer::OnBlendShapeCountChanged() { ResizeBlendShapeWeights(); }

// Keeps one weight for each blend shape of the cached mesh, none without a mesh. Added weights
// start at 0, so a new shape does not stretch the bounds until it is given a weight.
void SkinnedMeshRenderer::ResizeBlendShapeWeights()
{
    Mesh* mesh = GetCachedMesh();
    const size_t count = mesh != nullptr ? mesh->GetShapes().size() : 0;
    m_BlendShapeWeights.resize_initialized(count, 0.0f);
}

void SkinnedMeshRenderer::SetBones(const BoneArray& bones)
{
    m_Bones = bones;
    TransformChanged();
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const
{
    // An index out of range reads as 0 without a message, whereas the setter logs an error and
    // changes nothing.
    return index >= 0 && size_t(index) < m_BlendShapeWeights.size() ? m_BlendShapeWeights[size_t(index)] : 0.0f;
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight)
{
    if (index < 0 || size_t(index) >= m_BlendShapeWeights.size())
    {
        ErrorStringWithInstanceID(FormatString("Array index (%d) is out of bounds (size=%d)", index, int(m_BlendShapeWeights.size())).c_str(), GetInstanceID());
        return;
    }
    m_BlendShapeWeights[size_t(index)] = weight;
    // UpdateTransformInfo stretches the box by the weights, so the bounds are out of date now.
    BoundsChanged();
}

// Falls back to the renderer's own transform when no root bone resolves. That one is dereferenced
// unchecked, so the game object must have a Transform.
Transform& SkinnedMeshRenderer::GetRootBone()
{
    Transform* root = m_RootBone;
    return root != nullptr ? *root : *QueryComponent<Transform>();
}

// Quality 0 defers to the installed source. The result is 1, 2 or 4: a quality of 3 gives 2, and 5
// gives 4.
int SkinnedMeshRenderer::GetBonesPerVertex() const
{
    int quality = m_Quality;
    if (quality == 0)
        quality = gSkinQualitySource != nullptr ? gSkinQualitySource() : 4;
    return quality <= 1 ? 1 : quality < 4 ? 2 : 4;
}

// ---- lists

bool SkinnedMeshRenderer::NeedsPerFrameTransformUpdate() const
{
    // In these cases the bounds can change while the renderer's own transform stands still. The
    // root bone counts by its id, so a reference that does not resolve counts too.
    return m_UpdateWhenOffscreen || m_RootBone.GetInstanceID() != 0 || !m_BlendShapeWeights.empty();
}

// Has to run after a change to any of the three conditions, since nothing else moves the renderer
// in or out of the list.
void SkinnedMeshRenderer::UpdateSkinningListMembership()
{
    GameObject* go = GetGameObjectPtr();
    const bool active = go != nullptr && go->IsActive();
    if (m_Visible && GetEnabled() && active)
    {
        // A renderer already in the list keeps its place, which preserves the joining order.
        if (!m_SkinNode.IsInList())
            SkinningList().push_back(m_SkinNode);
    }
    else
        m_SkinNode.RemoveFromList();
}

int SkinnedMeshRenderer::GetSkinningListSize()
{
    int n = 0;
    if (gSkinningList != nullptr)
        for (IntrusiveList<SkinnedMeshRenderer>::iterator it = gSkinningList->begin(); it != gSkinningList->end(); ++it)
            ++n;
    return n;
}

void SkinnedMeshRenderer::UpdateSceneRegistration()
{
    GameObject* go = GetGameObjectPtr();
    const bool active = go != nullptr && go->IsActive();
    if (GetEnabled() && active && NeedsPerFrameTransformUpdate())
    {
        SetPerFrameTransformUpdate(true);
        TransformChanged();
    }
    UpdateSkinningListMembership();
    Super::UpdateSceneRegistration();
}

void SkinnedMeshRenderer::SetUpdateWhenOffscreen(bool update)
{
    m_UpdateWhenOffscreen = update;
    GameObject* go = GetGameObjectPtr();
    // Switching the flag off does not end per-frame updates while a root bone or blend shape
    // weights still call for them.
    SetPerFrameTransformUpdate(go != nullptr && go->IsActive() && NeedsPerFrameTransformUpdate());
    // The flag chooses between bone-based and stored bounds, so they must be computed again.
    TransformChanged();
}

void SkinnedMeshRenderer::RendererBecameVisible()
{
    Super::RendererBecameVisible();
    // Set before the membership update, which reads it.
    m_Visible = true;
    if (NeedsPerFrameTransformUpdate())
        TransformChanged();
    UpdateSkinningListMembership();
    // The list pass may already have run without this renderer, so the next Render skins it itself
    // instead of drawing an old pose.
    m_SkinRequested = true;
}

void SkinnedMeshRenderer::RendererBecameInvisible()
{
    Super::RendererBecameInvisible();
    m_Visible = false;
    UpdateSkinningListMembership();
}

// ---- bounds

int SkinnedMeshRenderer::GetBoneWorldMatrices(Matrix4x4f* out) const
{
    // The output must have room for every bone. A missing bone gets the identity and keeps its
    // slot, so indices still match the bind poses: three bones with one missing write three
    // matrices and return 2. Callers treat 0 as failure.
    int resolved = 0;
    for (size_t i = 0; i < m_Bones.size(); ++i)
    {
        Transform* bone = m_Bones[i];
        if (bone != nullptr)
        {
            out[i] = bone->GetLocalToWorldMatrix();
            ++resolved;
        }
        else
            out[i].SetIdentity();
    }
    return resolved;
}

// Encloses the mesh's per-bone boxes, each moved by its bone and then by the relative matrix. The
// identity gives world bounds, a world-to-local matrix gives bounds in that space.
bool SkinnedMeshRenderer::CalculateBoneBasedBounds(const Matrix4x4f& relative, MinMaxAABB& out)
{
    Mesh* mesh = GetCachedMesh();
    const size_t count = m_Bones.size();
    if (mesh == nullptr || count == 0)
        return false;
    BoneMatrixScratch world(count);
    if (GetBoneWorldMatrices(world.data) == 0)
        return false;
    const dynamic_array<BoneBounds>& bounds = mesh->GetBoneBounds();
    // The boxes are matched to bones by index, so their number must equal the bone count and no
    // vertex may refer to a bone past the end.
    if (bounds.size() != count || mesh->GetHighestBoneIndex() >= SInt32(count))
        return false;
    out.Init();
    for (size_t i = 0; i < count; ++i)
    {
        const BoneBounds& b = bounds[i];
        // An empty box has no valid corners; transforming it would add a meaningless region to the
        // result.
        if (MinMaxAABB(b.min, b.max).IsEmpty())
            continue;
        Matrix4x4f m;
        MultiplyMatrices4x4(relative, world.data[i], m);
        const MinMaxAABB box = TransformedBox(b.min, b.max, m);
        out.Encapsulate(box.GetMin());
        out.Encapsulate(box.GetMax());
    }
    return !out.IsEmpty();
}

void SkinnedMeshRenderer::UpdateTransformInfo()
{
    Transform& root = GetRootBone();
    Vector3f position;
    Quaternionf rotation;
    const TransformType rootType = root.GetPositionAndRotationWithType(position, rotation);
    Matrix4x4f full;
    root.GetLocalToWorldMatrix(full);
    Mesh* mesh = GetCachedMesh();
    // Without a mesh the renderer is treated as skinned, which selects the matrix without scale.
    const bool skinned = mesh == nullptr || !mesh->GetSkin().empty();

    TransformInfo& info = m_TransformInfo;
    Matrix4x4f translationRotation;
    translationRotation.SetTranslationRotation(position, rotation);
    // Skinned vertices already carry the scale of the bones, and PrepareSkinMeshInfo brings them
    // into the root's space without scale. Drawing with the full matrix would apply it twice: a
    // scale of 2 would come out as 4.
    if (skinned || rootType == kNoScaleTransform)
    {
        info.worldMatrix = translationRotation;
        info.transformType = UInt32(rootType & kOddNegativeScaleTransform);
        info.invScale = 1.0f;
    }
    else
    {
        Matrix4x4f scaleMatrix;
        float uniformScale = 1.0f;
        Matrix4x4f unscaled;
        // The split is wanted for the type and the uniform scale only; the matrix kept is the full
        // one. A scale of 2 gives an inverse of 0.5, and 0 gives 1 to avoid dividing by zero.
        info.transformType = UInt32(root.GetWorldMatrixSplit(unscaled, scaleMatrix, uniformScale));
        info.worldMatrix = full;
        info.invScale = uniformScale != 0.0f ? 1.0f / uniformScale : 1.0f;
    }
    // Blended bones shrink normals: have them renormalized when drawn.
    if (GetBonesPerVertex() != 1)
        info.transformType |= kNonUniformScaleTransform;

    if (m_UpdateWhenOffscreen && skinned)
    {
        Matrix4x4f identity;
        identity.SetIdentity();
        MinMaxAABB world;
        // Success returns here and leaves m_AABB untouched. When the bones give no box, the stored
        // one below serves instead.
        if (CalculateBoneBasedBounds(identity, world))
        {
            info.worldAABB = AABB(world);
            info.localAABB = InverseTransformAABBByPose(info.worldAABB, position, rotation);
            return;
        }
    }
    // An unskinned mesh supplies its own bounds; otherwise the box comes from the bones in root
    // space, scale removed, because the full matrix is applied to it later. If neither works the
    // box is empty but stays dirty, so the next update tries again.
    if (m_DirtyAABB)
    {
        MinMaxAABB box;
        if (mesh != nullptr && mesh->GetSkin().empty())
        {
            m_AABB = mesh->GetBounds();
            m_DirtyAABB = false;
        }
        else if (CalculateBoneBasedBounds(root.GetWorldToLocalMatrix(), box))
        {
            m_AABB = AABB(box);
            m_DirtyAABB = false;
        }
        else
            m_AABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    }
    // A copy is stretched, since adding the deltas to m_AABB would pile them up with every update.
    // A maximum of 1 with a delta of 0.02 and a weight of 50 becomes 2.
    MinMaxAABB box(m_AABB.GetMin(), m_AABB.GetMax());
    if (mesh != nullptr)
    {
        const std::vector<MeshBlendShape>& shapes = mesh->GetShapes();
        for (size_t i = 0; i < shapes.size() && i < m_BlendShapeWeights.size(); ++i)
        {
            box.m_Min += shapes[i].aabbMinDelta * m_BlendShapeWeights[i];
            box.m_Max += shapes[i].aabbMaxDelta * m_BlendShapeWeights[i];
        }
    }
    const AABB local(box);
    if (rootType == kNoScaleTransform)
    {
        info.localAABB = local;
        info.worldAABB = TransformAABBByPose(local, position, rotation);
    }
    else
    {
        info.worldAABB = TransformAABB(local, full);
        Matrix4x4f inverse, relative;
        inverse.SetTranslationRotationInverse(position, rotation);
        // Taking translation and rotation off the full matrix leaves the scale, so the local box
        // includes it: with a uniform scale of 2, a box 1 wide becomes 2 wide.
        MultiplyMatrices4x4(inverse, full, relative);
        info.localAABB = TransformAABB(local, relative);
    }
}

AABB SkinnedMeshRenderer::GetLocalBounds()
{
    // Called for its effect: it refreshes both boxes that the return picks from. Outside the
    // offscreen mode the result is the stored box, without the stretching by blend shapes.
    if (IsTransformDirty() || IsBoundsDirty())
        GetTransformInfo();
    return m_UpdateWhenOffscreen ? m_TransformInfo.localAABB : m_AABB;
}

void SkinnedMeshRenderer::SetLocalBounds(const AABB& bounds)
{
    m_AABB = bounds;
    // Marks the given box as final, so UpdateTransformInfo does not replace it with one computed
    // from the bones.
    m_DirtyAABB = false;
    BoundsChanged();
}

// ---- skinning

bool SkinnedMeshRenderer::PrepareSkinMeshInfo(SkinMeshInfo& info, UInt32 wantedChannels, int flags)
{
    // Cleared before any check, so a failed attempt does not by itself make every later Render try
    // again.
    m_SkinRequested = false;
    Mesh* mesh = GetCachedMesh();
    if (mesh == nullptr || mesh->GetSubMeshCount() == 0)
        return false;
    const int boneCount = int(m_Bones.size());
    // No bones at all is accepted. Otherwise the loop below pairs bones with bind poses by index,
    // so the counts must agree.
    if (boneCount != 0 && (size_t(boneCount) != mesh->GetBindposes().size() || !mesh->SkinIsUsableWithBones(boneCount)))
    {
        ErrorStringWithInstanceID(kBindPoseMismatch, GetInstanceID());
        return false;
    }
    // No device here returns a GPU skinning object, so skinning stays on the CPU.
    const bool gpuCapable = m_GPUSkinning != nullptr;
    info.useGPU = gpuCapable && (flags & kAllowGpuSkinning) != 0 && !mesh->GetSkin().empty() && boneCount > 0;
    info.gpuSkinningInfo = m_GPUSkinning;
    info.boneCount = boneCount;
    info.bonesPerVertex = GetBonesPerVertex();
    info.vertexCount = int(mesh->GetVertexCount());

    if (boneCount >= 1)
    {
        Transform& root = GetRootBone();
        Matrix4x4f rootMatrix;
        // This variant removes only the root's position, leaving the vertices in world
        // orientation; the other also removes its rotation.
        if ((flags & kRootIsTranslation) != 0)
            rootMatrix.SetTranslate(-root.GetPosition());
        else
            rootMatrix = root.GetWorldToLocalMatrixNoScale();
        // The braces are needed: with parentheses this would declare a function taking a parameter
        // named boneCount.
        BoneMatrixScratch world{size_t(boneCount)};
        if (GetBoneWorldMatrices(world.data) == 0)
            return false;
        if (!info.AllocateBoneMatrices(boneCount))
            return false;
        info.compactSkin = mesh->GetSkinInfluences(info.bonesPerVertex);
        const dynamic_array<Matrix4x4f>& bindposes = mesh->GetBindposes();
        for (int i = 0; i < boneCount; ++i)
        {
            Matrix4x4f boneTimesBind;
            // Read from right to left: the bind pose takes a vertex into bone space, the bone into
            // the world, the root matrix into root space. With a bind offset of -1, a bone at 3
            // and a root at 2, x = 1 goes to 0, then 3, then 1.
            MultiplyMatrices4x4(world.data[i], bindposes[size_t(i)], boneTimesBind);
            MultiplyMatrices4x4(rootMatrix, boneTimesBind, info.cachedPose[i]);
        }
    }

    bool created = false;
    if (m_VBO != nullptr && HasGfxDevice())
    {
        // CPU skinning needs a dynamic first stream and GPU skinning one that is not, so equal
        // values mean the buffer suits the other method. It is replaced even for a caller that
        // asked for no buffer, hence the cleared flag.
        const bool dynamicStream = m_VBO->GetStreamUsage(0) != 0;
        if (dynamicStream == gpuCapable)
        {
            GetGfxDevice().DeleteVBO(m_VBO);
            m_VBO = nullptr;
            flags &= ~kNoVertexBuffer;
        }
    }
    if (m_VBO == nullptr && (flags & kNoVertexBuffer) == 0 && HasGfxDevice())
    {
        m_VBO = GetGfxDevice().CreateVBO();
        created = m_VBO != nullptr;
        if (created && !gpuCapable)
        {
            // The check above reads this nonzero usage back as a stream written by the CPU.
            m_VBO->SetStreamUsage(0, 2);
            m_VBO->SetIndexUsageDynamic(false);
        }
        else if (created)
            m_VBO->ConfigureForSkinnedOutput();
    }

    // Comes before the channel mask and data pointers are read, because adding a channel can
    // change both.
    mesh->EnsureColorChannel(wantedChannels);
    m_SourceChannels = mesh->GetAvailableChannels();

    const VertexData& data = mesh->GetVertexData();
    const StreamInfo& stream0 = data.GetStream(0);
    if (data.GetDataPtr() == nullptr)
    {
        // The bone matrices may have been allocated by now, so this failure has to give them back.
        info.Release();
        return false;
    }
    info.inVertices = data.GetDataPtr() + stream0.offset;
    info.inStride = stream0.stride;
    info.outStride = stream0.stride;
    // Only reported; skinning goes on with the stream as it is.
    if ((stream0.channelMask & ~kSkinnedStreamChannels) != 0)
        ErrorStringWithInstanceID(FormatString("Skinned mesh stream should contain only positions, normals and tangents. channelMask was %lx",
                                 (unsigned long)stream0.channelMask).c_str(), GetInstanceID());

    // Copies the whole mesh, since skinning rewrites only the first stream and the others must
    // already be in the buffer. If the caller wants no buffer, an existing one is skipped and
    // m_MeshChanged stays set for the next draw.
    if (m_VBO != nullptr && (created || (flags & kNoVertexBuffer) == 0) && (m_MeshChanged || m_VBO->NeedsVertexReupload()))
    {
        m_VBO->SetRefillHint(true);
        mesh->CopyToVBO(m_SourceChannels, *m_VBO);
        m_MeshChanged = false;
    }
    info.skinNormals = data.HasChannel(kVertexChannelNormal);
    info.normalOffset = data.GetChannel(kVertexChannelNormal).offset;
    info.skinTangents = data.HasChannel(kVertexChannelTangent);
    info.tangentOffset = data.GetChannel(kVertexChannelTangent).offset;
    info.extraOffset = 0;
    info.extraSize = 0;
    if ((flags & kSkinToCpuBuffer) != 0)
    {
        // A stride of 40 bytes and 100 vertices take 4000 bytes. The output pointer refers to this
        // member, so it must not be resized while skinning writes to it.
        m_SkinnedBuffer.resize_uninitialized(size_t(info.outStride) * size_t(info.vertexCount));
        info.outVertices = m_SkinnedBuffer.data();
    }
    return true;
}

bool SkinnedMeshRenderer::PrepareSkinning(SkinMeshInfo& info, UInt32 wantedChannels, int flags)
{
    // The GPU updates would follow here on a device that skins on the GPU.
    return PrepareSkinMeshInfo(info, wantedChannels, flags);
}

bool SkinnedMeshRenderer::SubmitSkinning(const SkinMeshInfo& info, int fence, int flags)
{
    // Records the fence on the source mesh, so code about to change its vertices can wait for the
    // skinning that reads them.
    if (Mesh* mesh = GetCachedMesh())
        mesh->SetFence(UInt32(fence));
    // Without a buffer argument the output goes to the pointer already set in the info, which is
    // the renderer's own memory.
    return GetGfxDevice().SkinMesh(info, (flags & kSkinToCpuBuffer) != 0 ? nullptr : m_VBO);
}

void SkinnedMeshRenderer::UpdateAllSkinnedMeshes(int mode, std::vector<SkinnedMeshRenderer*>* kept)
{
    // Returning here leaves the caller's kept list as it was.
    if (gSkinningList == nullptr || !HasGfxDevice())
        return;
    // No component here makes cloth: the frame's step skins every renderer, the physics
    // step none.
    const int flags = mode == 1 ? kAllowGpuSkinning : kSkinToCpuBuffer | kRootIsTranslation;
    std::vector<SkinnedMeshRenderer*> renderers;
    std::vector<SkinMeshInfo> infos;
    for (IntrusiveList<SkinnedMeshRenderer>::iterator it = gSkinningList->begin(); it != gSkinningList->end(); ++it)
    {
        const bool hasSimulatingCloth = false;
        if (!((mode == 1 && !hasSimulatingCloth) || (mode == 0 && hasSimulatingCloth)))
            continue;
        SkinMeshInfo info;
        // No shader is at hand to name channels, so the mask from the last preparation is used
        // again; it is 0 before the first.
        if (it->PrepareSkinning(info, it->m_SourceChannels, flags))
        {
            // The two vectors grow together, so one index pairs a renderer with its info.
            // Preparing everyone first also gives BeginSkinning the exact count.
            renderers.push_back(&*it);
            infos.push_back(info);
        }
    }
    if (!renderers.empty())
    {
        GfxDevice& device = GetGfxDevice();
        const int fence = device.GetNextCPUFence();
        device.BeginSkinning(int(renderers.size()));
        for (size_t i = 0; i < renderers.size(); ++i)
            renderers[i]->SubmitSkinning(infos[i], fence, flags);
        device.EndSkinning();
        device.InsertCPUFence();
    }
    if (kept != nullptr)
        *kept = renderers;
}

void SkinnedMeshRenderer::UploadSkinnedBuffers(const std::vector<SkinnedMeshRenderer*>& renderers)
{
    for (SkinnedMeshRenderer* renderer : renderers)
    {
        // Skips renderers that never skinned into their own memory or have no buffer to receive
        // it.
        if (renderer->m_SkinnedBuffer.empty() || renderer->m_VBO == nullptr)
            continue;
        MappedVertexStream stream;
        if (!renderer->m_VBO->LockVertexStream(stream, 0))
            continue;
        std::memcpy(stream.data, renderer->m_SkinnedBuffer.data(), renderer->m_SkinnedBuffer.size());
        renderer->m_VBO->UnlockVertexStream(0);
    }
}

void SkinnedMeshRenderer::Render(int subsetIndex, const VertexChannelMap& channels)
{
    Mesh* mesh = GetCachedMesh();
    if (mesh == nullptr)
        return;
    // Blend shapes alone are enough; a mesh with neither them nor skin weights is reported and not
    // drawn.
    if (mesh->GetSkin().empty() && mesh->GetShapes().empty())
    {
        ErrorStringWithInstanceID(kNoSkinData, GetInstanceID());
        return;
    }
    const UInt32 wanted = channels.sourceMask;
    // A renderer already skinned by the list pass fails all these tests and goes straight to
    // drawing.
    if (m_SkinRequested || m_MeshChanged || m_VBO == nullptr || m_VBO->NeedsVertexReupload())
    {
        GfxDevice& device = GetGfxDevice();
        const int fence = device.GetNextCPUFence();
        device.BeginSkinning(1);
        SkinMeshInfo info;
        const bool prepared = PrepareSkinning(info, wanted, 0);
        if (prepared)
            SubmitSkinning(info, fence, 0);
        // Runs even when preparation failed, because BeginSkinning has to be closed and the fence
        // number taken above has to be inserted.
        device.EndSkinning();
        device.InsertCPUFence();
        if (!prepared)
            return;
    }
    if (m_VBO == nullptr)
        return;
    if (const CustomProperties* custom = GetCustomProperties())
    {
        std::vector<GfxPerRendererProperty> entries(custom->entries.size());
        for (size_t i = 0; i < entries.size(); ++i)
        {
            entries[i].name = custom->entries[i].name.index;
            entries[i].kind = custom->entries[i].kind;
            // An offset into the shared value array, which is passed on whole beside the entries.
            entries[i].firstFloat = SInt32(custom->entries[i].firstValue);
        }
        GetGfxDevice().SetPerRendererProperties(int(entries.size()), entries.data(), custom->values.data());
    }
    DrawMeshSubset(*m_VBO, *mesh, channels, subsetIndex);
}

void SkinnedMeshRenderer::BakeMesh(Mesh& target)
{
    if (GetCachedMesh() == nullptr)
        return;
    const PPtr<Transform> keptRoot = m_RootBone;
    // With no root bone, GetRootBone returns the renderer's own transform, so the baked vertices
    // land in its space. The line at the end restores the reference, so nothing in between may
    // return early.
    m_RootBone = PPtr<Transform>();
    Mesh& source = *GetCachedMesh();
    SkinMeshInfo info;
    if (PrepareSkinMeshInfo(info, source.GetAvailableChannels(), kNoVertexBuffer))
    {
        // Skinning submitted earlier may still be reading the target's vertices, which are about
        // to be replaced.
        target.WaitOnFence();
        target.SetBoneWeights(nullptr, 0);
        target.FormatVertices(source.GetVertexCount(), source.GetAvailableChannels(), source.GetStreamLayout(),
                              source.GetChannelFormats());
        VertexData& out = target.GetVertexData();
        // Taken after FormatVertices, which lays out the target's vertex memory anew. It overrides
        // the output stride set during preparation with the target's own.
        info.outVertices = out.GetDataPtr() + out.GetStream(0).offset;
        info.outStride = out.GetStream(0).stride;
        SkinMesh(info);
        info.Release();
        // Skinning writes only the first stream, so the channels outside it are copied over
        // unchanged.
        VertexData::CopyChannels(source.GetVertexCount(), source.GetAvailableChannels() & ~source.GetVertexData().GetStream(0).channelMask,
                                 source.GetVertexData(), out);
        target.GetIndexBuffer() = source.GetIndexBuffer();
        target.GetSubMeshes() = source.GetSubMeshes();
        target.SetChannelsDirty(kChannelVertexBit, true);
        MinMaxAABB box;
        // Uses the same space without scale as the baked vertices. If the bones give no box, the
        // target keeps the bounds it had.
        if (CalculateBoneBasedBounds(QueryComponent<Transform>()->GetWorldToLocalMatrixNoScale(), box))
            target.SetBounds(AABB(box));
    }
    m_RootBone = keptRoot;
}
