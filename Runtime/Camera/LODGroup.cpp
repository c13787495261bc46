#include "Runtime/Camera/LODGroup.h"

#include <algorithm>
#include <cmath>
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/LODGroupManager.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
    void OnTransformChangedHandler(Object* receiver, int, MessageData& data)
    {
        static_cast<LODGroup*>(receiver)->OnTransformChanged(data.GetInt());
    }

    RendererSceneNode* SceneNodeOf(Renderer& renderer)
    {
        RendererScene* scene = GetRendererScenePtr();
        if (scene == nullptr || !renderer.IsInScene())
            return nullptr;
        return &scene->GetNode(renderer.GetSceneHandle());
    }
}

template<class TransferFunction>
void LODRenderer::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(renderer, "renderer");
}

template<class TransferFunction>
void LOD::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(screenRelativeHeight, "screenRelativeHeight");
    transfer.Transfer(renderers, "renderers");
}

IMPLEMENT_CLASS(LODGroup)
IMPLEMENT_OBJECT_SERIALIZE(LODGroup)

LODGroup::LODGroup(MemLabelId label)
    : Component(label), m_LocalReferencePoint(0.0f, 0.0f, 0.0f), m_Size(1.0f), m_LODs(kMemRenderer), m_LODGroup(-1),
      m_Enabled(true), m_ScreenRelativeTransitionHeight(0.0f), m_CachedRenderers(kMemRenderer)
{
}

LODGroup::~LODGroup()
{
    // Deactivation normally unregistered the group; never leave a row or a claim behind.
    UnregisterFromManager();
}

template<class TransferFunction>
void LODGroup::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_LocalReferencePoint, "m_LocalReferencePoint");
    transfer.Transfer(m_Size, "m_Size");
    transfer.Transfer(m_ScreenRelativeTransitionHeight, "m_ScreenRelativeTransitionHeight");
    transfer.Transfer(m_LODs, "m_LODs");
    transfer.Transfer(m_Enabled, "m_Enabled", 1);
}

void LODGroup::InitializeClass()
{
    CreateLODGroupManager();
    RegisterMessageTable(ClassID_LODGroup, kOnTransformChanged, &OnTransformChangedHandler, kMessageParameterInt);
}

void LODGroup::CleanupClass()
{
    DestroyLODGroupManager();
}

void LODGroup::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    Refresh();
}

void LODGroup::Refresh()
{
    GameObject* go = GetGameObjectPtr();
    UnregisterFromManager();
    if (go != nullptr && go->IsActive())
        RegisterWithManager();
}

void LODGroup::CheckConsistency()
{
    Super::CheckConsistency();
    if (m_LODs.size() > size_t(kMaximumLODLevels))
        m_LODs.resize_initialized(size_t(kMaximumLODLevels));
}

void LODGroup::Reset()
{
    Super::Reset();
    m_LocalReferencePoint = Vector3f(0.0f, 0.0f, 0.0f);
    m_Size = 1.0f;
    m_ScreenRelativeTransitionHeight = 0.0f;
    m_LODs.clear();
}

void LODGroup::ResetAfterCreate()
{
    Super::ResetAfterCreate();
    m_LODs.push_back(LOD(0.6f));
    m_LODs.push_back(LOD(0.3f));
    m_LODs.push_back(LOD(0.1f));
}

void LODGroup::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    UnregisterFromManager();
}

Vector3f LODGroup::GetWorldReferencePoint() const
{
    Transform* transform = QueryComponent<Transform>();
    return transform != nullptr ? transform->TransformPoint(m_LocalReferencePoint) : m_LocalReferencePoint;
}

float LODGroup::GetWorldSize() const
{
    Transform* transform = QueryComponent<Transform>();
    if (transform == nullptr)
        return m_Size;
    const Vector3f scale = transform->GetWorldScaleLossy();
    return m_Size * std::max(std::fabs(scale.x), std::max(std::fabs(scale.y), std::fabs(scale.z)));
}

void LODGroup::UpdateManagerRow()
{
    float heights[kMaximumLODLevels];
    const int count = int(std::min(m_LODs.size(), size_t(kMaximumLODLevels)));
    for (int i = 0; i < count; ++i)
        heights[i] = m_LODs[size_t(i)].screenRelativeHeight;
    GetLODGroupManager().UpdateLODGroupParameters(m_LODGroup, this, heights, count, m_ScreenRelativeTransitionHeight,
                                                  GetWorldReferencePoint(), GetWorldSize());
}

void LODGroup::RegisterWithManager()
{
    if (m_Enabled)
    {
        float heights[kMaximumLODLevels];
        const int count = int(std::min(m_LODs.size(), size_t(kMaximumLODLevels)));
        for (int i = 0; i < count; ++i)
            heights[i] = m_LODs[size_t(i)].screenRelativeHeight;
        m_LODGroup = GetLODGroupManager().AddLODGroup(this, heights, count, m_ScreenRelativeTransitionHeight,
                                                      GetWorldReferencePoint(), GetWorldSize());
    }
    else
        m_LODGroup = 0;
    RegisterCachedRenderers();
}

void LODGroup::RegisterCachedRenderers()
{
    const size_t levels = std::min(m_LODs.size(), size_t(kMaximumLODLevels));
    for (size_t i = 0; i < levels; ++i)
    {
        const UInt32 bit = UInt32(1) << i;
        const dynamic_array<LODRenderer>& renderers = m_LODs[i].renderers;
        for (size_t j = 0; j < renderers.size(); ++j)
        {
            Renderer* renderer = renderers[j].renderer.Get();
            if (renderer == nullptr)
                continue;
            LODGroup* claim = renderer->GetLODGroup();
            if (claim == nullptr)
            {
                renderer->SetLODGroup(this);
                if (RendererSceneNode* node = SceneNodeOf(*renderer))
                {
                    node->lodGroupIndex = m_LODGroup;
                    node->lodMask = SInt32(bit);
                }
                m_CachedRenderers.push_back(renderer);
            }
            else if (claim == this)
            {
                if (RendererSceneNode* node = SceneNodeOf(*renderer))
                    node->lodMask |= SInt32(bit);
            }
            else
            {
                WarningStringObject(FormatString("Renderer '%s' is registered with more than one LODGroup ('%s' and '%s').",
                                                 renderer->GetName(), GetName(), claim->GetName()),
                                    renderer);
            }
        }
    }
}

void LODGroup::UnregisterFromManager()
{
    if (m_LODGroup == -1)
        return;
    for (Renderer* renderer : m_CachedRenderers)
    {
        renderer->SetLODGroup(nullptr);
        if (RendererSceneNode* node = SceneNodeOf(*renderer))
        {
            node->lodGroupIndex = 0;
            node->lodMask = 0;
        }
    }
    m_CachedRenderers.clear();
    if (m_LODGroup != 0)
        if (LODGroupManager* manager = GetLODGroupManagerPtr())
            manager->RemoveLODGroup(m_LODGroup);
    m_LODGroup = -1;
}

void LODGroup::SetLODGroupIndex(int index)
{
    m_LODGroup = index;
    if (index < 0)
        return;
    for (Renderer* renderer : m_CachedRenderers)
        if (RendererSceneNode* node = SceneNodeOf(*renderer))
            node->lodGroupIndex = index;
}

void LODGroup::OnTransformChanged(int changeMask)
{
    // Row 0 (a disabled group) is never computed.
    if (m_LODGroup <= 0)
        return;
    if ((changeMask & kScaleChanged) != 0)
        UpdateManagerRow();
    else
        GetLODGroupManager().UpdateLODGroupReferencePoint(m_LODGroup, GetWorldReferencePoint());
}

void LODGroup::GetLODGroupIndexAndMask(const Renderer* renderer, int& index, UInt32& mask) const
{
    index = m_LODGroup;
    mask = 0;
    const int id = renderer != nullptr ? renderer->GetInstanceID() : 0;
    const size_t levels = std::min(m_LODs.size(), size_t(kMaximumLODLevels));
    for (size_t i = 0; i < levels; ++i)
        for (const LODRenderer& entry : m_LODs[i].renderers)
            if (entry.renderer.GetInstanceID() == id)
                mask |= UInt32(1) << i;
}

void LODGroup::RemoveFromCachedRenderers(Renderer* renderer)
{
    for (size_t i = 0; i < m_CachedRenderers.size(); ++i)
    {
        if (m_CachedRenderers[i] != renderer)
            continue;
        m_CachedRenderers[i] = m_CachedRenderers.back();
        m_CachedRenderers.pop_back();
        return;
    }
}

void LODGroup::SetLocalReferencePoint(const Vector3f& point)
{
    m_LocalReferencePoint = point;
    if (m_LODGroup > 0)
        UpdateManagerRow();
}

void LODGroup::SetSize(float size)
{
    m_Size = size;
    if (m_LODGroup > 0)
        UpdateManagerRow();
}

void LODGroup::SetScreenRelativeTransitionHeight(float height)
{
    m_ScreenRelativeTransitionHeight = height;
    if (m_LODGroup > 0)
        UpdateManagerRow();
}

void LODGroup::SetLODs(const LODArray& lods)
{
    m_LODs = lods;
    CheckConsistency();
    if (m_LODGroup != -1)
        Refresh();
}

void LODGroup::SetEnabled(bool enabled)
{
    if (m_Enabled == enabled)
        return;
    m_Enabled = enabled;
    if (m_LODGroup != -1)
        Refresh();
}
