#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"

class Camera;
namespace Vireo { class Material; }

// A camera's own skybox: when enabled on the camera's game object its material replaces the
// render settings' skybox material.
class Skybox : public Behaviour
{
    REGISTER_DERIVED_CLASS(Skybox, Behaviour)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit Skybox(MemLabelId label);
    ~Skybox() override;

    Vireo::Material* GetMaterial() const;
    void SetMaterial(Vireo::Material* material);

private:
    PPtr<Vireo::Material> m_Material;
};

// Draws a box around the camera with the material, behind everything and never clipped by the
// far plane. Six-pass shaders draw face i with pass i; any other pass count draws the whole box
// per pass with the vertex direction as a 3D texture coordinate. A null material draws nothing.
void DrawSkybox(Vireo::Material* material, const Camera& camera);

// The projection the box is drawn with: the camera's (perspective) or the identity
// (orthographic), its far plane moved to infinity for a near plane of 1% of the camera's.
void GetSkyboxProjection(const Camera& camera, float out[16]);
