/*
 * Connects renderers on game objects to the renderer scene and keeps their transforms, bounds,
 * materials and scene nodes in step. A change either marks cached data dirty or queues the
 * renderer, and a later flush adds it to the scene or rewrites its node. The scene handle links
 * the two sides: -1 means no node, and the code that writes to a node checks it first. World
 * bounds are worked out when a refresh asks for them, from the local bounds and the transform
 * found for the renderer. The identity transform has to be made before a renderer without another
 * transform is refreshed.
 */
#include "Runtime/Camera/Renderer.h"

#include <cmath>
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/LODGroup.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Geometry/AABBTransform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Shaders/IntShader.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/LogAssert.h"

using Vireo::Material;

// ---- BaseRenderer ----

BaseRenderer::BaseRenderer(RendererType type)
    : m_LightmapTilingOffset(1.0f, 1.0f, 0.0f, 0.0f), m_CustomProperties(nullptr), m_RendererType(UInt8(type)),
      m_LightmapIndex(255), m_CastShadows(true), m_ReceiveShadows(true), m_IsVisibleInScene(false),
      m_TransformDirty(true), m_BoundsDirty(true)
{
}

BaseRenderer::~BaseRenderer()
{
    // The property block is owned here, so it must have been allocated with new and must not be
    // shared between renderers.
    delete m_CustomProperties;
}

// The index is kept in one byte, with 255 standing for no lightmap. So -1 becomes 255 quietly, 12
// is stored as it is, and 300 or -2 (huge once unsigned) become 255 with an error.
void BaseRenderer::SetLightmapIndex(int index)
{
    if (index == -1)
        m_LightmapIndex = 255;
    else if (unsigned(index) >= 256u)
    {
        m_LightmapIndex = 255;
        ErrorString("Lightmap index must be less than 256");
    }
    else
        m_LightmapIndex = UInt8(index);
    // The scene node holds its own copy of whether there is a lightmap index, so the derived
    // renderer has to be told after a change.
    CullingFlagsChanged();
}

// Takes ownership of the block and frees the one it replaces; null just clears it.
void BaseRenderer::SetCustomProperties(CustomProperties* properties)
{
    // Setting the current block again must stop here, or the delete below would free the block
    // that is being kept.
    if (properties == m_CustomProperties)
        return;
    delete m_CustomProperties;
    m_CustomProperties = properties;
}

// False means only that there is no property block. A block whose values cannot be applied, for
// want of a parsed shader, a valid subshader or used properties, still gives true.
bool BaseRenderer::ApplyCustomProperties(Material& material, Shader* shader, int subShaderIndex)
{
    if (m_CustomProperties == nullptr)
        return false;
    Glazework::IntShader* parsed = shader != nullptr ? shader->GetShaderLabShader() : nullptr;
    if (parsed == nullptr || subShaderIndex < 0 || subShaderIndex >= parsed->GetSubShaderCount())
        return true;
    // Only properties that the chosen subshader lists are written to the material; the others are
    // passed over.
    const std::vector<int>& used = parsed->GetSubShader(subShaderIndex).propertyList;
    if (used.empty())
        return true;

    const dynamic_array<float>& values = m_CustomProperties->values;
    for (const CustomProperties::Entry& entry : m_CustomProperties->entries)
    {
        bool isUsed = false;
        for (int name : used)
            if (name == entry.name.index)
            {
                isUsed = true;
                break;
            }
        if (!isUsed)
            continue;
        const size_t first = entry.firstValue;
        // A matrix takes 16 floats whatever its column count says, while other kinds take one
        // float per column.
        const size_t needed = entry.kind == CustomProperties::kMatrixKind ? 16 : entry.columns;
        // An entry that would run past the value array is skipped. With 12 values, a four-column
        // entry starting at 8 just fits (8 + 4 = 12), but a matrix starting there needs 24 and is
        // left out.
        if (first + needed > values.size())
            continue;
        const float* v = values.data() + first;
        // Only four-column floats (set as a colour), single floats and four-column matrices are
        // applied; an entry of another shape falls through without effect.
        if (entry.kind == CustomProperties::kFloatKind && entry.columns == 4)
            material.SetColor(entry.name, ColorRGBAf(v[0], v[1], v[2], v[3]));
        else if (entry.kind == CustomProperties::kFloatKind && entry.columns == 1)
            material.SetFloat(entry.name, v[0]);
        else if (entry.kind == CustomProperties::kMatrixKind && entry.columns == 4)
            material.SetMatrix(entry.name, v);
    }
    GetGfxDevice().ResetTextureStageCount(0);
    return true;
}

void SetObjectScaleAndLODFade(GfxDevice& device, float lodFade, float inverseScale)
{
    // Looked up on the first call only, as this may run for every object drawn.
    static const int kLODFadeKeyword = ShaderKeywords::GetOrCreate("ENABLE_LOD_FADE");
    device.SetInverseScale(inverseScale);
    float* v = device.GetBuiltinParamValues().instanceScale;
    v[0] = 0.0f;
    v[1] = 0.0f;
    v[2] = lodFade;
    v[3] = inverseScale;
    // The keyword is global state, so it is set one way or the other on each call; otherwise the
    // fade of the previous object would carry over to this one. The comparison is exact, so
    // callers must pass kLODFadeOff itself to switch fading off.
    if (lodFade == kLODFadeOff)
        g_ShaderKeywords.Disable(kLODFadeKeyword);
    else
        g_ShaderKeywords.Enable(kLODFadeKeyword);
}

// ---- Renderer ----

namespace
{
    // The renderers waiting for FlushPendingSceneUpdates; new ones go to the front. A sentinel
    // of its own, since the flush walks front to back while handlers queue more.
    struct PendingSceneUpdates
    {
        IntrusiveListNode<Renderer> root;
        // The list is circular and the sentinel has no owner. An empty list is the sentinel linked
        // to itself, so insertion and removal need no null checks.
        PendingSceneUpdates() : root(nullptr) { root.previous = root.next = &root; }
        // Unlinks the renderers still queued, so that none keeps a pointer into the destroyed
        // sentinel and later tries to unlink itself through it.
        ~PendingSceneUpdates()
        {
            while (root.next != &root)
                root.next->RemoveFromList();
            root.previous = root.next = nullptr;
        }
        // The node must not be in a list already, since its old neighbours would keep pointing at
        // it; SetPendingSceneUpdate checks this first.
        void PushFront(IntrusiveListNode<Renderer>& node)
        {
            node.previous = &root;
            node.next = root.next;
            root.next->previous = &node;
            root.next = &node;
        }
    };
    PendingSceneUpdates gPendingSceneUpdates;
    // The renderers refreshed every frame, in joining order.
    PendingSceneUpdates gUpdateList;

    // The last resort of FindTransform, made once by PostInitializeClass together with the game
    // object it sits on.
    PPtr<Transform> gIdentityTransform;
    PPtr<GameObject> gIdentityGameObject;
    MeshFilterLocalBoundsFunction gMeshFilterLocalBounds = nullptr;

    // The cast relies on the handler being registered for the Renderer class, so that the receiver
    // is one.
    void OnTransformChangedHandler(Object* receiver, int, MessageData&)
    {
        static_cast<Renderer*>(receiver)->TransformChanged();
    }
    void OnLayersChangedHandler(Object* receiver, int, MessageData&)
    {
        static_cast<Renderer*>(receiver)->LayerChanged();
    }

    // False if one of the six centre and extent values is infinite or not a number.
    bool IsFinite(const AABB& aabb)
    {
        const float v[6] = {aabb.m_Center.x, aabb.m_Center.y, aabb.m_Center.z,
                            aabb.m_Extent.x, aabb.m_Extent.y, aabb.m_Extent.z};
        for (float f : v)
            if (!std::isfinite(f))
                return false;
        return true;
    }
}

IMPLEMENT_CLASS(Renderer)
IMPLEMENT_OBJECT_SERIALIZE(Renderer)

Renderer::Renderer(MemLabelId label, RendererType type)
    : Component(label), BaseRenderer(type), m_SceneHandle(-1), m_RememberedTransformStamp(0), m_RememberedTransform(nullptr),
      m_RememberedGameObject(nullptr), m_SubsetIndices(kMemRenderer), m_PendingNode(this),
      m_UpdateListNode(this), m_Materials(kMemRenderer), m_LODGroup(nullptr), m_Enabled(true), m_IsRenderable(true),
      m_UseLightProbes(false), m_LastLightProbeTetIndex(-1)
{
}

Renderer::~Renderer()
{
    // Deactivation normally took the node away; a renderer destroyed without it must not
    // leave its pointer in the scene.
    if (m_SceneHandle != -1)
    {
        // The pointer form is used so that destroying a renderer does not create a scene just to
        // leave it.
        if (RendererScene* scene = GetRendererScenePtr())
            scene->RemoveRenderer(m_SceneHandle);
        m_SceneHandle = -1;
    }
    // The group caches plain pointers to its renderers, so this one has to be taken out before its
    // memory goes.
    if (m_LODGroup != nullptr)
        m_LODGroup->RemoveFromCachedRenderers(this);
    // Both nodes are members of this object; left linked, the next walk over either list would
    // read freed memory.
    m_PendingNode.RemoveFromList();
    m_UpdateListNode.RemoveFromList();
}

// The order of the fields is the order of the data stream, so it must stay the same for reading
// and writing. Reading fills the fields directly, without their setters, which is why the culling
// flags are passed on to the scene node at the end.
template<class TransferFunction>
void Renderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Enabled, "m_Enabled", 1);
    transfer.Transfer(m_CastShadows, "m_CastShadows", 0);
    transfer.Transfer(m_ReceiveShadows, "m_ReceiveShadows", 0);
    transfer.Transfer(m_LightmapIndex, "m_LightmapIndex", 1);
    transfer.Transfer(m_LightmapTilingOffset, "m_LightmapTilingOffset", 1);
    transfer.Transfer(m_Materials, "m_Materials", 0);
    transfer.Transfer(m_SubsetIndices, "m_SubsetIndices", 1);
    transfer.Transfer(m_StaticBatchRoot, "m_StaticBatchRoot", 1);
    transfer.Transfer(m_UseLightProbes, "m_UseLightProbes", 0);
    transfer.Align();
    transfer.Transfer(m_LightProbeAnchor, "m_LightProbeAnchor", 0);
    if constexpr (TransferFunction::IsReading())
        CullingFlagsChanged();
}

// The renderer classes transfer this part first, from their own files.
template void Renderer::Transfer(BinaryWriteTransfer&);
template void Renderer::Transfer(BinaryReadTransfer&);
template void Renderer::Transfer(PPtrRemapTransfer&);
template void Renderer::Transfer(TypeTreeTransfer&);

// A moved transform only marks the renderer dirty, while a changed layer is written to the scene
// node at once.
void Renderer::InitializeClass()
{
    RegisterMessageTable(ClassID_Renderer, kOnTransformChanged, &OnTransformChangedHandler, kMessageParameterInt);
    RegisterMessageTable(ClassID_Renderer, kOnLayersChanged, &OnLayersChangedHandler);
}

void Renderer::PostInitializeClass()
{
    // A second call keeps the existing identity transform.
    if (gIdentityTransform.Get() != nullptr)
        return;
    GameObject* go = static_cast<GameObject*>(Object::CreateObjectOfClass(ClassID_GameObject, 0, kMemBaseObject, kCreateObjectDefault));
    Transform* transform = static_cast<Transform*>(Object::CreateObjectOfClass(ClassID_Transform, 0, kMemTransform, kCreateObjectDefault));
    if (go == nullptr || transform == nullptr)
        return;
    // Both objects are made from code, so they go through reset and awake here before the
    // transform is attached and the pair is hidden and kept out of saves.
    go->Reset();
    transform->Reset();
    go->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    transform->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    go->AttachComponentQuiet(*transform);
    go->SetHideFlags(kHideAndDontSave);
    gIdentityGameObject = go;
    gIdentityTransform = transform;
}

void Renderer::CleanupClass()
{
    gIdentityTransform = nullptr;
    gIdentityGameObject = nullptr;
}

Transform* Renderer::GetIdentityTransform()
{
    return gIdentityTransform.Get();
}

// Each node is unlinked before its update, so a renderer that queues itself again, as one refused
// by the scene does, can be put back. New entries go to the front, behind the walk, and wait for
// the next flush; this also keeps a refused renderer from looping here forever.
void Renderer::FlushPendingSceneUpdates()
{
    IntrusiveListNode<Renderer>* node = gPendingSceneUpdates.root.next;
    while (node != &gPendingSceneUpdates.root)
    {
        IntrusiveListNode<Renderer>* next = node->next;
        Renderer* renderer = node->owner;
        node->RemoveFromList();
        renderer->UpdateSceneRegistration();
        node = next;
    }
}

// Marking leaves the list links alone; the bounds themselves are worked out later, when something
// reads them.
void Renderer::UpdateRenderersInUpdateList()
{
    for (IntrusiveListNode<Renderer>* node = gUpdateList.root.next; node != &gUpdateList.root; node = node->next)
        node->owner->TransformChanged();
}

void Renderer::SetInUpdateList(bool on)
{
    if (on == m_UpdateListNode.IsInList())
        return;
    if (!on)
    {
        m_UpdateListNode.RemoveFromList();
        return;
    }
    // Linked in just before the sentinel, which is the tail of the circular list, so that joining
    // order is kept.
    IntrusiveListNode<Renderer>& root = gUpdateList.root;
    m_UpdateListNode.previous = root.previous;
    m_UpdateListNode.next = &root;
    root.previous->next = &m_UpdateListNode;
    root.previous = &m_UpdateListNode;
}

void Renderer::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // With the lowest bit of the mode set, the renderable state is not applied again here; the
    // queueing below happens either way.
    if ((int(mode) & 1) == 0)
        SetRenderable(m_IsRenderable);
    GameObject* go = GetGameObjectPtr();
    // This queues a disabled renderer too, as long as its game object is active. The flush checks
    // ShouldBeInScene itself, and for a renderer already registered it rewrites the node from the
    // newly loaded values.
    SetPendingSceneUpdate(go != nullptr && go->IsActive());
}

// Loaded data may hold subset and material lists of different lengths, so they are matched up
// here.
void Renderer::CheckConsistency()
{
    Super::CheckConsistency();
    UpdateSubsetIndices();
}

void Renderer::ResetAfterCreate()
{
    Super::ResetAfterCreate();
    SetMaterialCount(1);
}

void Renderer::SupportedMessagesChanged(UInt32 mask)
{
    Super::SupportedMessagesChanged(mask);
    // Only a registered renderer has a node to correct; for others WriteSceneNode reads the
    // supported messages when the node is made.
    if (m_SceneHandle != -1)
        GetRendererScene().GetNode(m_SceneHandle).renderCallback = (mask & kHasOnWillRenderObject) != 0 ? 1 : 0;
}

void Renderer::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    // Leaving the scene may run invisible handlers, so the queue entry is dropped afterwards; a
    // request queued by one of them then goes as well.
    RemoveFromScene();
    SetPendingSceneUpdate(false);
    SetInUpdateList(false);
}

void Renderer::RendererBecameVisible()
{
    BaseRenderer::RendererBecameVisible();
    // Listeners to the event hear of it before the game object's components; on becoming invisible
    // the order is the reverse.
    InvokeEvent(kBecameVisibleEvent);
    if (GameObject* go = GetGameObjectPtr())
    {
        MessageData data;
        go->SendEngineMessage(kOnBecameVisible, data);
    }
}

void Renderer::RendererBecameInvisible()
{
    BaseRenderer::RendererBecameInvisible();
    if (GameObject* go = GetGameObjectPtr())
    {
        MessageData data;
        go->SendEngineMessage(kOnBecameInvisible, data);
    }
    InvokeEvent(kBecameInvisibleEvent);
}

int Renderer::GetLayer() const
{
    GameObject* go = GetGameObjectPtr();
    return go != nullptr ? int(go->GetLayer()) : 0;
}

// Inline: the transform info refresh of every moving renderer goes through it.
inline Transform& Renderer::FindTransform(GameObject* go) const
{
    // A filled subset list marks a statically batched renderer, which is drawn with the batch
    // root's transform and not its own. Without a usable transform either way, the identity
    // transform stands in.
    Transform* transform = nullptr;
    if (m_SubsetIndices.empty())
    {
        if (go != nullptr)
            transform = QueryTransform(*go);
    }
    else
        transform = m_StaticBatchRoot.Get();
    if (transform == nullptr)
        transform = gIdentityTransform.Get();
    return *transform;
}

Transform& Renderer::GetTransform() const
{
    return FindTransform(GetGameObjectPtr());
}

// No component list has changed since the transform was found (the stamp), and the renderer
// still belongs to the game object it was found on: QueryTransform would find it again.
inline Transform& Renderer::GetRefreshTransform()
{
    // An empty subset list is part of the test because static batching can begin without a change
    // of stamp, and from then on the batch root must be used.
    const UInt32 stamp = GetMessageReceiverStamp();
    if (m_RememberedTransformStamp == stamp && m_RememberedGameObject == GetGameObjectPtr() && m_SubsetIndices.empty())
        return *m_RememberedTransform;
    return FindAndRememberTransform(stamp);
}

Transform& Renderer::FindAndRememberTransform(UInt32 stamp)
{
    GameObject* go = GetGameObjectPtr();
    // Cleared first, so that a search that finds no own transform leaves nothing for the quick
    // path to reuse.
    m_RememberedTransformStamp = 0;
    // Only the game object's own transform: a static batch root or the identity transform is
    // looked up every time.
    Transform* own = m_SubsetIndices.empty() && go != nullptr ? QueryTransform(*go) : nullptr;
    if (own != nullptr)
    {
        m_RememberedTransformStamp = stamp;
        m_RememberedGameObject = go;
        m_RememberedTransform = own;
        return *own;
    }
    Transform& transform = FindTransform(go);
    // Kept only as an address for the scene to load ahead; with the stamp at 0 it is not returned
    // as a remembered answer.
    m_RememberedTransform = &transform;
    return transform;
}

// Brings the local bounds, world matrix, world bounds and inverse scale up to date, in that order.
// The scale is handled last because it may overwrite the matrix and the local bounds that the
// world bounds are made from.
void Renderer::UpdateTransformInfo()
{
    Transform& t = GetRefreshTransform();
    TransformInfo& info = m_TransformInfo;
    // The local bounds first: neither they nor the matrix depend on the other, and the
    // matrix's work lies between the writing of the bounds and their reading below.
    if (m_BoundsDirty)
        UpdateLocalAABB();
    // With a non-uniform scale the cached matrix has the scale taken out, so bounds alone
    // cannot be brought to world space with it: take the whole matrix again.
    UInt32 type = info.transformType;
    if (m_TransformDirty || (type & kNonUniformScaleTransform) != 0)
    {
        // The value for an unscaled transform; ApplyWorldScale replaces it when there is a scale.
        info.invScale = 1.0f;
        type = UInt32(t.GetLocalToWorldMatrix(info.worldMatrix));
        info.transformType = type;
    }
    // The matrix still includes the full scale here: an extent of 1 under a scale of 2 gives a
    // world extent of 2.
    TransformAABBInline(info.localAABB, info.worldMatrix, info.worldAABB);
    if (type != kNoScaleTransform)
        ApplyWorldScale(t);
}

// Apart from the refresh, which most moving renderers leave without a scale: they carry none
// of this part's frame.
__attribute__((noinline)) void Renderer::ApplyWorldScale(Transform& t)
{
    // For a non-uniform scale, the scale moves from the matrix into the local bounds, so the two
    // still give the same box together. The inverse scale is the reciprocal of the uniform part,
    // 0.5 for a scale of 2.
    TransformInfo& info = m_TransformInfo;
    Matrix4x4f scaleMatrix;
    float uniformScale = 1.0f;
    const TransformType split = t.GetWorldMatrixSplit(info.worldMatrix, scaleMatrix, uniformScale);
    info.invScale = 1.0f / uniformScale;
    if ((split & kNonUniformScaleTransform) != 0)
    {
        // Starts again from the unscaled bounds, since the last refresh may have left scaled ones.
        // With a scale of 3, an extent of 1 becomes 3; scaling the stored result again would make
        // it 9.
        UpdateLocalAABB();
        info.localAABB = TransformAABB(info.localAABB, scaleMatrix);
    }
}

// Maps a material slot to the part of the mesh it draws. With subset indices {4, 5}, slot 1 draws
// subset 5; without a list, slot 1 draws subset 1. With a list, the slot must lie within it.
int Renderer::GetSubsetIndex(int materialIndex) const
{
    if (m_SubsetIndices.empty())
        return materialIndex;
    return int(m_SubsetIndices[size_t(materialIndex)]);
}

// ---- Materials ----

void Renderer::SetMaterialCount(int count)
{
    if (count < 0)
        count = 0;
    if (size_t(count) == m_Materials.size())
        return;
    // Added slots hold empty references and removed ones are dropped from the end. The subset list
    // has to follow, as it is indexed by material slot.
    m_Materials.resize_initialized(size_t(count), PPtr<Material>());
    UpdateSubsetIndices();
    BoundsChanged();
}

void Renderer::SetMaterial(PPtr<Material> material, int index)
{
    // An index outside the list is ignored; the list does not grow here.
    if (index < 0 || size_t(index) >= m_Materials.size())
        return;
    m_Materials[size_t(index)] = material;
}

// The instance is tied to this renderer by its instance ID, and once stored in the slot it is what
// the next call starts from. An empty or missing slot passes null on to the material code.
Material* Renderer::GetInstantiatedMaterial(int index, bool /*quiet*/)
{
    Material* material = index >= 0 && size_t(index) < m_Materials.size() ? m_Materials[size_t(index)].Get() : nullptr;
    Material* instance = Material::InstantiateForRenderer(material, GetInstanceID());
    if (instance != material && index >= 0)
    {
        // Asking beyond the end grows the list: slot 2 of a one-material renderer makes three
        // slots, with slot 1 left empty. A negative index returns the instance without storing it.
        if (size_t(index) >= m_Materials.size())
            SetMaterialCount(index + 1);
        m_Materials[size_t(index)] = PPtr<Material>::FromInstanceID(instance != nullptr ? instance->GetInstanceID() : 0);
    }
    return instance;
}

void Renderer::SetSubsetIndices(const SubsetIndexArray& indices)
{
    m_SubsetIndices = indices;
    // The subsets decide both which part of the mesh is bounded and which transform is used.
    BoundsChanged();
}

// An empty list means the renderer is not batched and must stay empty, so only a filled list is
// fitted to the material count.
void Renderer::UpdateSubsetIndices()
{
    if (m_SubsetIndices.empty() || m_SubsetIndices.size() == m_Materials.size())
        return;
    const size_t old = m_SubsetIndices.size();
    // The new entries are undefined until the loop gives each its own slot number: {4, 5} grown to
    // four entries becomes {4, 5, 2, 3}. Shrinking just cuts off the end.
    m_SubsetIndices.resize_uninitialized(m_Materials.size());
    for (size_t k = old; k < m_SubsetIndices.size(); ++k)
        m_SubsetIndices[k] = UInt32(k);
    BoundsChanged();
}

void Renderer::ClearSubsetIndices()
{
    m_SubsetIndices.clear();
    BoundsChanged();
}

// ---- Scene membership ----

bool Renderer::ShouldBeInScene() const
{
    if (!m_Enabled || !m_IsRenderable)
        return false;
    GameObject* go = GetGameObjectPtr();
    return go != nullptr && go->IsActive();
}

// Compares what should be with what is. Entering the scene waits for the flush, while leaving
// takes effect at once, so a hidden renderer does not stay there until the next frame.
void Renderer::SetRenderable(bool renderable)
{
    m_IsRenderable = renderable;
    const bool should = ShouldBeInScene();
    // A renderer that is still queued but no longer wanted also returns here; its entry is
    // harmless, because the flush checks the wish again.
    if (should == (m_SceneHandle != -1))
        return;
    if (should)
    {
        SetPendingSceneUpdate(true);
        return;
    }
    RemoveFromScene();
    SetPendingSceneUpdate(false);
    InvokeEvent(kBecameInvisibleEvent);
}

void Renderer::SetEnabled(bool enabled)
{
    m_Enabled = enabled;
    // Passing the unchanged renderable flag makes SetRenderable weigh the new enabled state
    // against the scene membership.
    SetRenderable(m_IsRenderable);
}

void Renderer::RemoveFromScene()
{
    if (m_SceneHandle == -1)
        return;
    // The visible state is read before the node goes, and the handle is cleared before the
    // callbacks run. A handler thus sees a renderer already out of the scene, and a nested removal
    // returns at once.
    const bool wasVisible = m_IsVisibleInScene;
    GetRendererScene().RemoveRenderer(m_SceneHandle);
    m_SceneHandle = -1;
    if (wasVisible)
        RendererBecameInvisible();
}

void Renderer::MarkNodeInNewScene()
{
    // Asking for the scene by reference creates it if needed, which the inline caller leaves to
    // this function.
    GetRendererScene().SetNodeBoundsDirty(m_SceneHandle, static_cast<const BaseRenderer*>(this), m_RememberedTransform);
}

void Renderer::SetPendingSceneUpdate(bool pending)
{
    // The list check makes repeated requests harmless and keeps a node from being linked twice.
    if (pending && !m_PendingNode.IsInList())
        gPendingSceneUpdates.PushFront(m_PendingNode);
    else if (!pending && m_PendingNode.IsInList())
        m_PendingNode.RemoveFromList();
}

void Renderer::UpdateSceneRegistration()
{
    // Many changes may have come since the renderer was queued, so only its state now counts.
    if (!ShouldBeInScene())
    {
        RemoveFromScene();
        return;
    }
    if (m_SceneHandle == -1)
    {
        m_SceneHandle = GetRendererScene().AddRenderer(this);
        // Refused while a culling pass runs: ask again at the next flush.
        if (m_SceneHandle == -1)
        {
            SetPendingSceneUpdate(true);
            return;
        }
    }
    // Reached by new and already registered renderers alike, so queueing a registered one is how
    // its whole node gets refreshed.
    WriteSceneNode();
}

void Renderer::WriteSceneNode()
{
    if (m_SceneHandle == -1)
        return;
    RendererScene& scene = GetRendererScene();
    // Reading the world bounds brings stale ones up to date first, which is why the node can be
    // marked clean below.
    scene.GetNodeBounds(m_SceneHandle) = GetWorldAABB();
    RendererSceneNode& node = scene.GetNode(m_SceneHandle);
    node.boundsDirty = 0;
    GameObject* go = GetGameObjectPtr();
    node.renderCallback = go != nullptr && (go->GetSupportedMessages() & kHasOnWillRenderObject) != 0 ? 1 : 0;
    scene.SetNodeLayer(m_SceneHandle, GetLayer());
    scene.SetNodeRendererFlags(m_SceneHandle, GetCastShadows(), HasLightmapIndex());
    UpdateLODInfo();
}

void Renderer::CullingFlagsChanged()
{
    if (m_SceneHandle == -1)
        return;
    // Uses the scene only if there is one, so that changing a flag does not create it.
    if (RendererScene* scene = GetRendererScenePtr())
        scene->SetNodeRendererFlags(m_SceneHandle, GetCastShadows(), HasLightmapIndex());
}

void Renderer::UpdateLODInfo()
{
    if (m_SceneHandle == -1)
        return;
    RendererSceneNode& node = GetRendererScene().GetNode(m_SceneHandle);
    if (m_LODGroup != nullptr)
    {
        int index = 0;
        UInt32 mask = 0;
        m_LODGroup->GetLODGroupIndexAndMask(this, index, mask);
        node.lodGroupIndex = index;
        node.lodMask = SInt32(mask);
    }
    else
    {
        // Written even without a group, so that the values of a group the renderer has left do not
        // stay in the node.
        node.lodGroupIndex = 0;
        node.lodMask = 0;
    }
}

void Renderer::LayerChanged()
{
    // A renderer outside the scene needs nothing, since its layer is read afresh when its node is
    // written.
    if (m_SceneHandle != -1)
        GetRendererScene().SetNodeLayer(m_SceneHandle, GetLayer());
}

// ---- Light probes ----

Vector3f Renderer::GetLightProbeInterpolationPosition(const AABB* culledWorldBounds)
{
    if (Transform* anchor = m_LightProbeAnchor.Get())
        return anchor->GetPosition();
    if (culledWorldBounds != nullptr)
        return culledWorldBounds->GetCenter();
    const AABB& bounds = GetWorldAABB();
    // Infinite or undefined bounds have no usable centre, and passing it on would spoil the light
    // probe lookup.
    if (!IsFinite(bounds))
        return Vector3f(0.0f, 0.0f, 0.0f);
    return bounds.GetCenter();
}

// ---- Free functions ----

bool GetGameObjectLocalBounds(GameObject& go, AABB& out)
{
    // The renderer's bounds are in the space of the matrix it is drawn with, which can be the
    // batch root's, so they go through world space into the game object's own. For a non-uniform
    // scale of 3, the stored extent 3 and the unscaled matrix give 1 again, as the world-to-local
    // matrix divides by the scale.
    Renderer* renderer = static_cast<Renderer*>(go.FindComponentDerivedFrom(ClassID_Renderer));
    if (renderer != nullptr)
    {
        GameObject* owner = renderer->GetGameObjectPtr();
        // The enabled flag is not asked, so a disabled renderer still gives its bounds.
        if (owner != nullptr && owner->IsActive() && renderer->IsRenderable())
        {
            const TransformInfo& info = renderer->GetTransformInfo();
            Transform* transform = go.QueryComponent<Transform>();
            Matrix4x4f toLocal;
            if (transform != nullptr)
                MultiplyMatrices4x4(transform->GetWorldToLocalMatrix(), info.worldMatrix, toLocal);
            else
                toLocal = info.worldMatrix;
            out = TransformAABB(info.localAABB, toLocal);
            return true;
        }
    }
    if (gMeshFilterLocalBounds != nullptr && gMeshFilterLocalBounds(go, out))
        return true;
    // The output is set on failure too, so a caller that ignores the result reads an empty box at
    // the origin.
    out = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    return false;
}

// Replaces the previous function; null turns the mesh filter fallback off.
void SetMeshFilterLocalBoundsFunction(MeshFilterLocalBoundsFunction function)
{
    gMeshFilterLocalBounds = function;
}
