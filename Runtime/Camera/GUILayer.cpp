/*
 * Keeps a process-wide set of the GUI elements that are active and enabled, and lets a camera's
 * layer draw them or find the one under a screen point. Elements don't touch the set directly:
 * enabling, loading, deactivation and destruction queue an instance ID with an add or remove flag,
 * and RenderGUILayer applies the queue before it draws. Both drawing and hit testing turn IDs back
 * into objects, filter them by the camera's culling mask and rank them by local z. The registry
 * exists only between InitializeClass and CleanupClass, so its users here check it for null.
 */
#include "Runtime/Camera/GUILayer.h"

#include <algorithm>
#include <limits>

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/EngineClassList.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/GUITexture.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

namespace
{
    GUIElementRegistry* gRegistry = nullptr;

    float LocalZ(const GUIElement& element)
    {
        const Transform* t = element.QueryComponent<Transform>();
        return t != nullptr ? t->GetLocalPosition().z : 0.0f;
    }

    bool GUIElementDepthLess(const GUIElement* a, const GUIElement* b) { return LocalZ(*a) < LocalZ(*b); }

    // An element without a game object counts as being on layer 0, whose bit is 1.
    UInt32 LayerMaskOf(const GUIElement& element)
    {
        const GameObject* go = element.GetGameObjectPtr();
        return go != nullptr ? go->GetLayerMask() : 1u;
    }
}

IMPLEMENT_CLASS(GUIElement)
IMPLEMENT_OBJECT_SERIALIZE(GUIElement)

template<class TransferFunction>
void GUIElement::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
// Derived elements transfer this part from their own files.
template void GUIElement::Transfer(BinaryWriteTransfer&);
template void GUIElement::Transfer(BinaryReadTransfer&);
template void GUIElement::Transfer(PPtrRemapTransfer&);
template void GUIElement::Transfer(TypeTreeTransfer&);

bool GUIElement::IsActiveAndEnabled() const
{
    const GameObject* go = GetGameObjectPtr();
    return GetEnabled() && go != nullptr && go->IsActive();
}

// Compares the wanted state with m_AddedToManager and acts only on a change, so repeated calls
// queue nothing more. Both AwakeAfterLoad and SetEnabled call it after the base class has updated
// its own state.
void GUIElement::UpdateRegistration()
{
    const bool now = IsActiveAndEnabled();
    if (now && !m_AddedToManager)
    {
        m_AddedToManager = true;
        AddToManager();
    }
    else if (!now && m_AddedToManager)
    {
        m_AddedToManager = false;
        RemoveFromManager();
    }
}

void GUIElement::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    UpdateRegistration();
}

void GUIElement::SetEnabled(bool enabled)
{
    Super::SetEnabled(enabled);
    UpdateRegistration();
}

void GUIElement::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    // Goes by the flag alone rather than IsActiveAndEnabled, so the removal doesn't depend on what
    // the game object reports during deactivation.
    if (m_AddedToManager)
    {
        m_AddedToManager = false;
        RemoveFromManager();
    }
}

void GUIElement::OnOwnerDestroying()
{
    Super::OnOwnerDestroying();
    if (m_AddedToManager)
    {
        m_AddedToManager = false;
        RemoveFromManager();
    }
}

void GUIElement::AddToManager()
{
    if (gRegistry != nullptr)
        gRegistry->QueueChange(true, GetInstanceID());
}

void GUIElement::RemoveFromManager()
{
    if (gRegistry != nullptr)
        gRegistry->QueueChange(false, GetInstanceID());
}

// The left and top-most limits differ from the far ones: the range is half-open, so with x 10 and
// width 20 a point at 10 hits and one at 30 misses. Rectangles that share an edge never both claim
// a point on it, and an empty one is never hit.
bool GUIElement::HitTest(const Vector2f& point, const Rectf& cameraRect)
{
    const Rectf r = GetScreenRect(cameraRect);
    return point.x >= r.x && point.x < r.x + r.width && point.y >= r.y && point.y < r.y + r.height;
}

// Replays changes in the order they were queued, so the last one for an ID decides: add, remove,
// add leaves it present. Adding a present ID or erasing an absent one has no effect.
void GUIElementRegistry::ApplyChanges()
{
    for (const std::pair<bool, int>& change : m_Pending)
    {
        if (change.first)
            m_Elements.insert(change.second);
        else
            m_Elements.erase(change.second);
    }
    m_Pending.clear();
}

GUIElementRegistry* GetGUIElementRegistry() { return gRegistry; }

IMPLEMENT_CLASS(GUILayer)
IMPLEMENT_OBJECT_SERIALIZE(GUILayer)

template<class TransferFunction>
void GUILayer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

void GUILayer::InitializeClass()
{
    if (gRegistry == nullptr)
        gRegistry = new GUIElementRegistry();
}

void GUILayer::CleanupClass()
{
    delete gRegistry;
    gRegistry = nullptr;
}

void GUILayer::RenderGUILayer()
{
    if (gRegistry == nullptr)
        return;
    gRegistry->ApplyChanges();
    const std::set<int>& ids = gRegistry->GetElements();
    if (ids.empty())
        return;
    std::vector<GUIElement*> elements;
    elements.reserve(ids.size());
    // An ID that no longer resolves to an object is skipped here but stays in the set until its
    // removal is applied.
    for (int id : ids)
        if (GUIElement* e = PPtr<GUIElement>::FromInstanceID(id).Get())
            elements.push_back(e);
    // Ascending z puts higher elements on top: z values 5, 0 and 2 draw as 0, 2, 5. Elements of
    // equal z have no guaranteed order.
    std::sort(elements.begin(), elements.end(), &GUIElementDepthLess);
    Camera* camera = QueryComponent<Camera>();
    if (camera == nullptr)
        return;
    const Rectf cameraRect = camera->GetScreenViewportRect(false);
    const UInt32 mask = camera->GetCullingMask();
    for (GUIElement* e : elements)
        if (LayerMaskOf(*e) & mask)
            e->RenderGUIElement(cameraRect);
}

// Reads the set as last applied, without flushing the queue, so an element queued since then isn't
// found yet.
GUIElement* GUILayer::HitTest(const Vector2f& screenPoint)
{
    Camera* camera = QueryComponent<Camera>();
    if (camera == nullptr || gRegistry == nullptr)
        return nullptr;
    const Vector3f viewport = camera->ScreenToViewportPoint(Vector3f(screenPoint.x, screenPoint.y, 0.0f));
    // Written as a negated range test so that a NaN coordinate is rejected too.
    if (!(viewport.x >= 0.0f && viewport.x < 1.0f && viewport.y >= 0.0f && viewport.y < 1.0f))
        return nullptr;
    const Rectf& window = GetRenderManager().GetWindowRect();
    const Vector2f pixel(viewport.x * window.width, viewport.y * window.height);
    const Rectf cameraRect = camera->GetScreenViewportRect(false);
    // Layer 2 is drawn but never hit.
    const UInt32 mask = camera->GetCullingMask() & ~(1u << 2);
    GUIElement* best = nullptr;
    float bestZ = -std::numeric_limits<float>::infinity();
    for (int id : gRegistry->GetElements())
    {
        GUIElement* e = PPtr<GUIElement>::FromInstanceID(id).Get();
        if (e == nullptr || (LayerMaskOf(*e) & mask) == 0)
            continue;
        const float z = LocalZ(*e);
        // The strict comparison keeps the first of several hits with equal z, which is the lowest
        // instance ID because the set iterates in ascending order.
        if (e->HitTest(pixel, cameraRect) && z > bestZ)
        {
            best = e;
            bestZ = z;
        }
    }
    return best;
}

void RegisterGUILayerClasses()
{
    SetEngineClassCallbacks(ClassID_GUILayer, &GUILayer::RegisterClass, &GUILayer::InitializeClass, nullptr,
                            &GUILayer::CleanupClass);
    SetEngineClassCallbacks(ClassID_GUITexture, &GUITexture::RegisterClass, &GUITexture::InitializeClass, nullptr,
                            &GUITexture::CleanupClass);
}
