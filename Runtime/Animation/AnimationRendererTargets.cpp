/*
 * Carries animated values from the animation code to real renderers through one stateless object
 * that is registered with the binder while installed. Its methods take a plain Object and narrow
 * it by class ID. An object of the wrong class reads as a count of zero, and writes to it do
 * nothing. Material writes also pass through InstanceOf, so they land on the renderer's own copy
 * and leave a shared material unchanged for its other users.
 */
#include "Runtime/Animation/AnimationRendererTargets.h"

#include "Runtime/Animation/AnimationBinder.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Filters/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
    Renderer* AsRenderer(Object& object)
    {
        // The class test has to come first, because static_cast checks nothing at run time.
        // Callers must be ready for null.
        return object.IsDerivedFrom(ClassID_Renderer) ? static_cast<Renderer*>(&object) : nullptr;
    }

    SkinnedMeshRenderer* AsSkinned(Object& object)
    {
        return object.IsDerivedFrom(ClassID_SkinnedMeshRenderer) ? static_cast<SkinnedMeshRenderer*>(&object) : nullptr;
    }

    FastPropertyName PropertyOf(int propertyID)
    {
        FastPropertyName name;
        // The ID already is the name's index, so no string lookup is needed on a write.
        name.index = propertyID;
        return name;
    }

    // The renderer's own copy of the material at the index (a shared one is copied first);
    // null past the renderer's slots or for an empty slot.
    Vireo::Material* InstanceOf(Object& object, int materialIndex)
    {
        Renderer* renderer = AsRenderer(object);
        // With two materials, indices 0 and 1 pass while -1 and 2 give null, which the setters
        // below treat as nothing to write.
        if (renderer == nullptr || materialIndex < 0 || materialIndex >= renderer->GetMaterialCount())
            return nullptr;
        return renderer->GetInstantiatedMaterial(materialIndex, false);
    }

    class RendererTargets : public AnimationRendererTargets
    {
    public:
        int GetBlendShapeWeightCount(Object& object) override
        {
            SkinnedMeshRenderer* renderer = AsSkinned(object);
            return renderer != nullptr ? renderer->GetBlendShapeWeightCount() : 0;
        }
        // The renderer reports an index its mesh no longer has (its shapes changed since the
        // binding).
        void SetBlendShapeWeight(Object& object, int index, float weight) override
        {
            if (SkinnedMeshRenderer* renderer = AsSkinned(object))
                renderer->SetBlendShapeWeight(index, weight);
        }
        int GetMaterialCount(Object& object) override
        {
            Renderer* renderer = AsRenderer(object);
            return renderer != nullptr ? renderer->GetMaterialCount() : 0;
        }
        void SetMaterialFloat(Object& renderer, int materialIndex, int propertyID, float value) override
        {
            // The material is looked up again on every write and not kept, so a material swapped
            // between frames leaves no stale pointer here.
            if (Vireo::Material* material = InstanceOf(renderer, materialIndex))
                material->SetFloat(PropertyOf(propertyID), value);
        }
        void SetMaterialColorComponent(Object& renderer, int materialIndex, int propertyID, int component, float value) override
        {
            if (Vireo::Material* material = InstanceOf(renderer, materialIndex))
                material->SetColorComponent(PropertyOf(propertyID), component, value);
        }
        void SetMaterialTextureScaleOffsetComponent(Object& renderer, int materialIndex, int propertyID, int component,
                                                    float value) override
        {
            if (Vireo::Material* material = InstanceOf(renderer, materialIndex))
                material->SetTextureScaleOffsetComponent(PropertyOf(propertyID), component, value);
        }
    };

    // It holds no data, so one static object serves all renderers, and the address handed to the
    // binder is not tied to any Animation's lifetime.
    RendererTargets gRendererTargets;
}

void InstallAnimationRendererTargets()
{
    SetAnimationRendererTargets(&gRendererTargets);
}

void RemoveAnimationRendererTargets()
{
    SetAnimationRendererTargets(nullptr);
}
