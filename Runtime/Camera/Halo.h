#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/dynamic_array.h"

namespace Vireo { class Material; }

// A soft glowing disc of its own colour and radius at its game object, drawn by the level's
// halo manager while the component is enabled on an active game object.
class Halo : public Behaviour
{
    REGISTER_DERIVED_CLASS(Halo, Behaviour)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit Halo(MemLabelId label);
    ~Halo() override;

    static void InitializeClass();
    static void CleanupClass();

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    void SetEnabled(bool enabled) override;
    void Deactivate(DeactivateOperation operation) override;
    void OnOwnerDestroying() override;

    void AddToManager();
    void RemoveFromManager();
    void TransformChanged();

    const ColorRGBA32& GetColor() const { return m_Color; }
    void SetColor(const ColorRGBA32& color) { m_Color = color; UpdateHalo(); }
    float GetSize() const { return m_Size; }
    void SetSize(float size) { m_Size = size; UpdateHalo(); }
    int GetHandle() const { return m_Handle; }

private:
    bool IsActiveAndEnabled() const;
    void UpdateRegistration();
    void UpdateHalo();

    ColorRGBA32 m_Color;
    float m_Size;
    int m_Handle;
    bool m_AddedToManager;
};

// One live halo: world position, colour, radius, its handle and the layers it is seen on.
struct HaloEntry
{
    Vector3f position;
    ColorRGBA32 color;
    float size;
    int handle;
    int layerMask;
};

// The vertex of the halo strip: camera-space position, colour and falloff coordinate.
struct HaloVertex
{
    Vector3f position;
    ColorRGBA32 color;
    float u, v;
};

// The level's halos (of Halo components and of lights), drawn by every camera in one strip at
// render queue 3000. Slot 19 of the manager table. Main thread only.
class HaloManager : public LevelGameManager, public Renderable
{
    REGISTER_DERIVED_CLASS(HaloManager, LevelGameManager)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum
    {
        kRenderQueue = 3000,
        kMaxHalos = 3120,
        kVerticesPerHalo = 21
    };

    explicit HaloManager(MemLabelId label);
    ~HaloManager() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;

    int AddHalo();
    void UpdateHalo(int handle, const Vector3f& position, const ColorRGBA32& color, float size, int layerMask);
    void DeleteHalo(int handle);
    const dynamic_array<HaloEntry>& GetHalos() const { return m_Halos; }

    virtual void RenderHalos(bool flag);
    void RenderRenderable(bool hasReplacementShader) override { RenderHalos(hasReplacementShader); }

    // Writes the strip of the first count entries as a camera with the matrix and culling
    // mask sees them (room for count × 21 vertices); answers the number of halos written.
    int BuildHaloVertices(const Matrix4x4f& worldToCamera, UInt32 cullingMask, int count, HaloVertex* out) const;

private:
    dynamic_array<HaloEntry> m_Halos;
    bool m_Registered;
};

// The manager in slot 19; null when the level has none.
HaloManager* GetHaloManager();
// Made on first call from "Internal-Halo.shader"; null while that resource is missing.
Vireo::Material* GetHaloMaterial();

// Registers Halo and HaloManager with their start-up callbacks.
void RegisterHaloClasses();
