#pragma once

#include <set>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"

// A screen-space element drawn by the GUI layer of a camera: its transform places it in
// viewport space. Every active and enabled element is registered with the one process-wide
// registry; registration changes are queued and take effect at the next GUI layer drawing.
class GUIElement : public Behaviour
{
    REGISTER_DERIVED_ABSTRACT_CLASS(GUIElement, Behaviour)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit GUIElement(MemLabelId label) : Behaviour(label) {}

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void SetEnabled(bool enabled) override;
    void Deactivate(DeactivateOperation operation) override;
    void OnOwnerDestroying() override;

    // Draws the element for a camera whose pixel rectangle is cameraRect.
    virtual void RenderGUIElement(const Rectf& cameraRect) = 0;
    // The element's rectangle in pixels for that camera rectangle.
    virtual Rectf GetScreenRect(const Rectf& cameraRect) = 0;

    // Half-open: the left and bottom edges hit, the right and top edges do not.
    bool HitTest(const Vector2f& point, const Rectf& cameraRect);

    bool IsActiveAndEnabled() const;

protected:
    void AddToManager();
    void RemoveFromManager();

private:
    void UpdateRegistration();
    bool m_AddedToManager = false;
};

// The process-wide set of GUI elements by instance ID with its queue of pending changes.
class GUIElementRegistry
{
public:
    void QueueChange(bool add, int instanceID) { m_Pending.emplace_back(add, instanceID); }
    void ApplyChanges();
    const std::set<int>& GetElements() const { return m_Elements; }
    size_t GetPendingCount() const { return m_Pending.size(); }

private:
    std::set<int> m_Elements;
    std::vector<std::pair<bool, int> > m_Pending;
};

// Null outside the GUI layer class's start-up and clean-up.
GUIElementRegistry* GetGUIElementRegistry();

// Draws the registered elements after its camera has rendered, back to front by their local
// z, and answers the element under a screen point.
class GUILayer : public Behaviour
{
    REGISTER_DERIVED_CLASS(GUILayer, Behaviour)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit GUILayer(MemLabelId label) : Behaviour(label) {}

    static void InitializeClass();
    static void CleanupClass();

    void RenderGUILayer();
    // Null when nothing is hit, when the point lies outside the camera's viewport, or when the
    // layer's game object has no camera.
    GUIElement* HitTest(const Vector2f& screenPoint);
};

// Registers the GUI layer and element classes; the player calls it at start-up.
void RegisterGUILayerClasses();
