// Internal calls of VireoEngine.Renderer and VireoEngine.SkinnedMeshRenderer, in the order the
// managed classes declare them.
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallRegistry.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
    // Resolves the managed wrapper to its native Renderer for the plain Renderer calls in this
    // namespace. Callers still test the result for null, so a wrapper with no native object behind
    // it leads to a default return value or to no action, not to a null dereference.
    Renderer* Self(ScriptingObject* self) { return ScriptingObjectToNativeOrThrow<Renderer>(self); }

    // Builds a managed array whose element type is the scripting class registered for the class
    // ID, so a caller passing ClassID_Material hands script a material array, not a plain object
    // array. Mono clears the new elements, so a slot reads as null until SetElement fills it.
    ScriptingArray* NewObjectArray(int classID, size_t count)
    {
        // The element class comes from the scripting manager's table by native class ID, which
        // keeps the managed class name out of these bindings.
        ScriptingClass* klass = GetScriptingManager().GetClassForClassID(classID);
        return ToScripting(mono_array_new(mono_domain_get(), ToMono(klass), count));
    }

    // Wraps the native object and stores the wrapper in one slot. The index is not checked here,
    // so callers loop up to the same count they gave NewObjectArray.
    void SetElement(ScriptingArray* array, size_t index, Object* object)
    {
        // Mono needs reference elements stored through mono_array_setref, which tells the garbage
        // collector about the write; a plain assignment through the element address would skip
        // that.
        mono_array_setref(ToMono(array), index, ToMono(ObjectToScriptingObject(object)));
    }

    // The native bool is turned into exactly 1 or 0 for the managed side. A renderer that does not
    // resolve reads as disabled.
    ScriptingBool Renderer_Get_Custom_PropEnabled(ScriptingObject* self)
    {
        Renderer* renderer = Self(self);
        return renderer != nullptr && renderer->GetEnabled() ? 1 : 0;
    }

    // Any nonzero managed value counts as true, so 1 and 2 both enable the renderer.
    void Renderer_Set_Custom_PropEnabled(ScriptingObject* self, ScriptingBool value)
    {
        if (Renderer* renderer = Self(self))
            renderer->SetEnabled(value != 0);
    }

    // Slot 0 takes the value (unchecked, null for none); a list of two or more keeps its size.
    void StoreFirstMaterial(Renderer& renderer, ScriptingObject* value)
    {
        // The count is read before it is changed, because the next line derives the new size from
        // it.
        const int count = renderer.GetMaterialCount();
        // An empty list grows to 1 and a single slot stays at 1, while a list of 3 stays at 3 and
        // keeps slots 1 and 2. The resize comes before SetMaterial so that slot 0 exists when it
        // is written.
        renderer.SetMaterialCount(count >= 2 ? count : 1);
        renderer.SetMaterial(PPtr<Vireo::Material>::FromInstanceID(GetInstanceIDFromScriptingObject(value)), 0);
    }

    // Replaces the renderer's whole material list with the array, making the list exactly as long
    // as the array. This differs from StoreFirstMaterial, which leaves the later slots alone. An
    // empty array sets the count to 0.
    void StoreMaterials(Renderer& renderer, ScriptingArray* array)
    {
        // A null array is reported as an error and not taken as an empty list; the renderer has
        // not been touched at this point.
        if (array == nullptr)
        {
            RaiseNullReferenceException("material array is null");
            return;
        }
        const int count = GetScriptingArraySize(array);
        // The list is sized before the loop so that each index below is a valid slot. With 3 slots
        // and an array of 2, the third slot is dropped here.
        renderer.SetMaterialCount(count);
        for (int i = 0; i < count; ++i)
        {
            ScriptingObject* element = ToScripting(mono_array_get(ToMono(array), MonoObject*, i));
            // The element is resolved to a native material without raising, so a null entry does
            // not abort the loop halfway with part of the list written.
            Vireo::Material* material = ScriptingObjectToNative<Vireo::Material>(element);
            // ID 0 stands for no material. An array holding A, null, B therefore gives a count of
            // 3 with slot 1 empty, and B keeps index 2 instead of moving up.
            renderer.SetMaterial(PPtr<Vireo::Material>::FromInstanceID(material != nullptr ? material->GetInstanceID() : 0), i);
        }
    }

    // Returns the renderer's own instantiated material for slot 0, obtained through
    // GetInstantiatedMaterial, where the sharedMaterial getter hands out the assigned one. Reading
    // this property can therefore give script a different object from the one that was assigned.
    ScriptingObject* Renderer_Get_Custom_PropMaterial(ScriptingObject* self)
    {
        Renderer* renderer = Self(self);
        return renderer != nullptr ? ObjectToScriptingObject(renderer->GetInstantiatedMaterial(0, false)) : nullptr;
    }

    // Serves both the material and the sharedMaterial setters, as the registrations at the end
    // show. No instance is made on assignment; the given material's ID is stored directly.
    void Renderer_Set_Custom_PropMaterial(ScriptingObject* self, ScriptingObject* value)
    {
        if (Renderer* renderer = Self(self))
            StoreFirstMaterial(*renderer, value);
    }

    // Reads slot 0 as assigned, without asking for an instance, so changes script makes to the
    // result reach whatever else uses that material.
    ScriptingObject* Renderer_Get_Custom_PropSharedMaterial(ScriptingObject* self)
    {
        Renderer* renderer = Self(self);
        // The count is tested first because slot 0 does not exist in an empty list; script then
        // gets null.
        if (renderer == nullptr || renderer->GetMaterialCount() == 0)
            return nullptr;
        return ObjectToScriptingObject(renderer->GetMaterial(0).Get());
    }

    // Returns a fresh managed array of the assigned materials. Changing its elements does not
    // change the renderer; script has to assign the array back, which goes through StoreMaterials.
    ScriptingArray* Renderer_Get_Custom_PropSharedMaterials(ScriptingObject* self)
    {
        Renderer* renderer = Self(self);
        if (renderer == nullptr)
            return nullptr;
        const int count = renderer->GetMaterialCount();
        ScriptingArray* array = NewObjectArray(ClassID_Material, size_t(count));
        // An empty slot keeps its place in the array, so array indices match the renderer's slot
        // indices.
        for (int i = 0; i < count; ++i)
            SetElement(array, size_t(i), renderer->GetMaterial(i).Get());
        return array;
    }

    // Works like the sharedMaterials getter but asks for an instantiated material per slot, so a
    // renderer with 3 slots makes 3 such requests on each read of the property.
    ScriptingArray* Renderer_Get_Custom_PropMaterials(ScriptingObject* self)
    {
        Renderer* renderer = Self(self);
        if (renderer == nullptr)
            return nullptr;
        const int count = renderer->GetMaterialCount();
        ScriptingArray* array = NewObjectArray(ClassID_Material, size_t(count));
        for (int i = 0; i < count; ++i)
            SetElement(array, size_t(i), renderer->GetInstantiatedMaterial(i, false));
        return array;
    }

    // Registered for both materials and sharedMaterials, so the two setters behave alike and a
    // null array raises in either case.
    void Renderer_Set_Custom_PropMaterials(ScriptingObject* self, ScriptingArray* value)
    {
        if (Renderer* renderer = Self(self))
            StoreMaterials(*renderer, value);
    }

    // Reports what IsVisibleInScene says; nothing is computed or cached here, and an unresolved
    // renderer counts as not visible.
    ScriptingBool Renderer_Get_Custom_PropIsVisible(ScriptingObject* self)
    {
        Renderer* renderer = Self(self);
        return renderer != nullptr && renderer->IsVisibleInScene() ? 1 : 0;
    }

    // The counterpart of Self for the skinned calls. It asks for the derived type, so these
    // functions can reach bones, mesh and bounds without a further cast.
    SkinnedMeshRenderer* Skin(ScriptingObject* self) { return ScriptingObjectToNativeOrThrow<SkinnedMeshRenderer>(self); }

    // Copies the bone list into a new transform array of the same length and order. The order
    // matters to callers that write the array back, since the setter stores bones by position.
    ScriptingArray* SkinnedMeshRenderer_Get_Custom_PropBones(ScriptingObject* self)
    {
        SkinnedMeshRenderer* renderer = Skin(self);
        if (renderer == nullptr)
            return nullptr;
        const SkinnedMeshRenderer::BoneArray& bones = renderer->GetBones();
        ScriptingArray* array = NewObjectArray(ClassID_Transform, bones.size());
        // Each pointer is resolved as it is copied; a bone that resolves to nothing still takes up
        // its index.
        for (size_t i = 0; i < bones.size(); ++i)
            SetElement(array, i, bones[i].Get());
        return array;
    }

    // Elements are taken by instance ID without a class test; null elements store none.
    void SkinnedMeshRenderer_Set_Custom_PropBones(ScriptingObject* self, ScriptingArray* value)
    {
        SkinnedMeshRenderer* renderer = Skin(self);
        if (renderer == nullptr)
            return;
        // The size helper gives zero for a null array, so assigning null clears the bones, unlike
        // assigning a null material array, which raises. With a count of 0 the loop never reads
        // the array.
        const int count = GetScriptingArraySizeOrZero(value);
        // The new list is built apart under the renderer memory label and handed over in one
        // SetBones call, so the renderer never sees it half filled.
        SkinnedMeshRenderer::BoneArray bones(kMemRenderer);
        bones.resize_initialized(size_t(count), PPtr<Transform>());
        for (int i = 0; i < count; ++i)
            bones[size_t(i)] = PPtr<Transform>::FromInstanceID(
                GetInstanceIDFromScriptingObject(ToScripting(mono_array_get(ToMono(value), MonoObject*, i))));
        renderer->SetBones(bones);
    }

    // The stored pointer is resolved on read, so a root bone that no longer resolves is passed on
    // as a null object.
    ScriptingObject* SkinnedMeshRenderer_Get_Custom_PropRootBone(ScriptingObject* self)
    {
        SkinnedMeshRenderer* renderer = Skin(self);
        return renderer != nullptr ? ObjectToScriptingObject(renderer->GetRootBonePPtr().Get()) : nullptr;
    }

    // Null clears the root bone. Unlike the bones setter, this one resolves the value to a native
    // Transform first and takes the ID from that object.
    void SkinnedMeshRenderer_Set_Custom_PropRootBone(ScriptingObject* self, ScriptingObject* value)
    {
        SkinnedMeshRenderer* renderer = Skin(self);
        if (renderer == nullptr)
            return;
        Transform* bone = ScriptingObjectToNative<Transform>(value);
        renderer->SetRootBone(PPtr<Transform>::FromInstanceID(bone != nullptr ? bone->GetInstanceID() : 0));
    }

    // Passes the quality as a plain integer; 0 is also the answer when the renderer does not
    // resolve.
    int SkinnedMeshRenderer_Get_Custom_PropQuality(ScriptingObject* self)
    {
        SkinnedMeshRenderer* renderer = Skin(self);
        return renderer != nullptr ? renderer->GetQuality() : 0;
    }

    // The value is not checked against a range here, so any limit has to come from SetQuality.
    void SkinnedMeshRenderer_Set_Custom_PropQuality(ScriptingObject* self, int value)
    {
        if (SkinnedMeshRenderer* renderer = Skin(self))
            renderer->SetQuality(value);
    }

    // Hands out the mesh the renderer refers to, without making a copy, so edits from script act
    // on that same mesh.
    ScriptingObject* SkinnedMeshRenderer_Get_Custom_PropSharedMesh(ScriptingObject* self)
    {
        SkinnedMeshRenderer* renderer = Skin(self);
        return renderer != nullptr ? ObjectToScriptingObject(renderer->GetMesh().Get()) : nullptr;
    }

    // Stores the mesh by instance ID; null, or a wrapper with no native mesh, becomes ID 0 and
    // leaves the renderer without one.
    void SkinnedMeshRenderer_Set_Custom_PropSharedMesh(ScriptingObject* self, ScriptingObject* value)
    {
        SkinnedMeshRenderer* renderer = Skin(self);
        if (renderer == nullptr)
            return;
        Mesh* mesh = ScriptingObjectToNative<Mesh>(value);
        renderer->SetMesh(PPtr<Mesh>::FromInstanceID(mesh != nullptr ? mesh->GetInstanceID() : 0));
    }

    ScriptingBool SkinnedMeshRenderer_Get_Custom_PropUpdateWhenOffscreen(ScriptingObject* self)
    {
        SkinnedMeshRenderer* renderer = Skin(self);
        return renderer != nullptr && renderer->GetUpdateWhenOffscreen() ? 1 : 0;
    }

    // The integer from script is reduced to a bool before it reaches the renderer.
    void SkinnedMeshRenderer_Set_Custom_PropUpdateWhenOffscreen(ScriptingObject* self, ScriptingBool value)
    {
        if (SkinnedMeshRenderer* renderer = Skin(self))
            renderer->SetUpdateWhenOffscreen(value != 0);
    }

    // Structs cross this boundary by pointer: managed code supplies the storage and this call
    // fills it. The storage is left as it was when the renderer does not resolve.
    void SkinnedMeshRenderer_CUSTOM_INTERNAL_get_localBounds(ScriptingObject* self, AABB* value)
    {
        if (SkinnedMeshRenderer* renderer = Skin(self))
            *value = renderer->GetLocalBounds();
    }

    // The box is read through the pointer during the call and no pointer to it is kept by this
    // function.
    void SkinnedMeshRenderer_CUSTOM_INTERNAL_set_localBounds(ScriptingObject* self, const AABB* value)
    {
        if (SkinnedMeshRenderer* renderer = Skin(self))
            renderer->SetLocalBounds(*value);
    }

    // Writes the baked result into a mesh that the caller already owns; no mesh is created here.
    void SkinnedMeshRenderer_CUSTOM_BakeMesh(ScriptingObject* self, ScriptingObject* target)
    {
        SkinnedMeshRenderer* renderer = Skin(self);
        if (renderer == nullptr)
            return;
        // The target is resolved with the raising variant because baking has nowhere to go without
        // it. It is checked after the renderer, so a bad renderer is reported first.
        if (Mesh* mesh = ScriptingObjectToNativeOrThrow<Mesh>(target))
            renderer->BakeMesh(*mesh);
    }
}

// Ties each managed method name, written as namespace, class, two underscores and method, to its
// function above. The functions have internal linkage, so the registrations must stay in this
// source file. The shared setters reuse the material setters, while the getters stay separate
// because only the plain ones ask for instances.
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Renderer__get_enabled, Renderer_Get_Custom_PropEnabled)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Renderer__set_enabled, Renderer_Set_Custom_PropEnabled)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Renderer__get_material, Renderer_Get_Custom_PropMaterial)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Renderer__set_material, Renderer_Set_Custom_PropMaterial)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Renderer__get_sharedMaterial, Renderer_Get_Custom_PropSharedMaterial)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Renderer__set_sharedMaterial, Renderer_Set_Custom_PropMaterial)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Renderer__get_sharedMaterials, Renderer_Get_Custom_PropSharedMaterials)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Renderer__set_sharedMaterials, Renderer_Set_Custom_PropMaterials)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Renderer__get_materials, Renderer_Get_Custom_PropMaterials)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Renderer__set_materials, Renderer_Set_Custom_PropMaterials)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Renderer__get_isVisible, Renderer_Get_Custom_PropIsVisible)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_SkinnedMeshRenderer__get_bones, SkinnedMeshRenderer_Get_Custom_PropBones)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_SkinnedMeshRenderer__set_bones, SkinnedMeshRenderer_Set_Custom_PropBones)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_SkinnedMeshRenderer__get_rootBone, SkinnedMeshRenderer_Get_Custom_PropRootBone)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_SkinnedMeshRenderer__set_rootBone, SkinnedMeshRenderer_Set_Custom_PropRootBone)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_SkinnedMeshRenderer__get_quality, SkinnedMeshRenderer_Get_Custom_PropQuality)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_SkinnedMeshRenderer__set_quality, SkinnedMeshRenderer_Set_Custom_PropQuality)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_SkinnedMeshRenderer__get_sharedMesh, SkinnedMeshRenderer_Get_Custom_PropSharedMesh)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_SkinnedMeshRenderer__set_sharedMesh, SkinnedMeshRenderer_Set_Custom_PropSharedMesh)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_SkinnedMeshRenderer__get_updateWhenOffscreen, SkinnedMeshRenderer_Get_Custom_PropUpdateWhenOffscreen)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_SkinnedMeshRenderer__set_updateWhenOffscreen, SkinnedMeshRenderer_Set_Custom_PropUpdateWhenOffscreen)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_SkinnedMeshRenderer__INTERNAL_get_localBounds, SkinnedMeshRenderer_CUSTOM_INTERNAL_get_localBounds)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_SkinnedMeshRenderer__INTERNAL_set_localBounds, SkinnedMeshRenderer_CUSTOM_INTERNAL_set_localBounds)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_SkinnedMeshRenderer__BakeMesh, SkinnedMeshRenderer_CUSTOM_BakeMesh)
