#pragma once

#include <map>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"

class Camera;
class Flare;
class Ray;
class VertexChannelMap;
namespace Vireo { class Material; }

// The ray flares are hidden by. Physics installs it while its manager exists; without one no
// ray is cast and every flare counts as unoccluded.
class IFlareRaycast
{
public:
    virtual bool RaycastAny(const Ray& ray, float distance, int layerMask) = 0;

protected:
    ~IFlareRaycast() {}
};
IFlareRaycast* GetFlareRaycastInterface();
void SetFlareRaycastInterface(IFlareRaycast* raycast);

// On a camera's game object: the camera keeps a brightness per flare and draws the flares
// after its scene.
class FlareLayer : public Behaviour
{
    REGISTER_DERIVED_CLASS(FlareLayer, Behaviour)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit FlareLayer(MemLabelId label);
    ~FlareLayer() override;

    static void InitializeClass();
    static void CleanupClass();

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void SetEnabled(bool enabled) override;
    void Deactivate(DeactivateOperation operation) override;
    void OnOwnerDestroying() override;

    void AddToManager();
    void RemoveFromManager();

private:
    void UpdateRegistration();
    bool m_AddedToManager;
    int m_CameraInstanceID;
};

// A light's flare: its colour, where it is (a world position, or for an infinite flare the
// light's direction), its asset and the layers it is on and ignores.
struct FlareRecord
{
    ColorRGBAf color = ColorRGBAf(0, 0, 0, 0);
    Vector3f position = Vector3f(0, 0, 0);
    int flare = 0;
    int layerMask = -1;
    int ignoreLayers = -1;
    float brightness = 0.0f;
    bool infinite = false;
    bool used = true;
};

// The process's flares and the brightness each flare layer's camera has faded them to.
// Main thread only.
class FlareManager
{
public:
    int AddFlare();
    void UpdateFlare(int index, Flare* flare, const Vector3f& position, bool infinite, float brightness,
                     const ColorRGBAf& color, int layerMask, int ignoreLayers);
    void DeleteFlare(int index);
    void AddCamera(Camera& camera);
    void RemoveCamera(Camera& camera);
    void RemoveCamera(int cameraInstanceID) { m_Brightness.erase(cameraInstanceID); }

    // Fades every flare for the render manager's current camera, then draws them.
    void UpdateVisibility();
    void RenderFlares();

    const std::vector<FlareRecord>& GetFlares() const { return m_Flares; }
    // The camera's faded brightness of the flare; -1 when the camera or the flare has none.
    float GetBrightness(const Camera& camera, int index) const;

private:
    void DrawFlare(Flare& flare, const Vector3f& viewPosition, float brightness, const FlareRecord& record,
                   const VertexChannelMap& channels);

    std::vector<FlareRecord> m_Flares;
    // By the camera's instance ID.
    std::map<int, std::vector<float> > m_Brightness;
};

// Made on first call, with the flare material when "Internal-Flare.shader" is there.
FlareManager& GetFlareManager();
// Null before the first GetFlareManager and after the flare layer class's clean-up.
FlareManager* GetFlareManagerPtr();
Vireo::Material* GetFlareMaterial();

// Registers FlareLayer with its start-up callbacks.
void RegisterFlareLayerClass();
