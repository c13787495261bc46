// Internal calls of VireoEngine.Material, in the order the managed class declares them.
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallRegistry.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/LogAssert.h"

using Vireo::Material;

namespace
{
    // Resolves the managed object to its material. The result may be null, and every caller tests
    // it before use, falling back to a neutral value or doing nothing.
    Material* Mat(ScriptingObject* self)
    {
        return ScriptingObjectToNativeOrThrow<Material>(self);
    }

    // Turns a managed name into the id by which the material looks up its properties. The calls
    // below do this only after the material has been resolved, so a missing material costs no name
    // lookup.
    FastPropertyName PropertyName(ScriptingString* name)
    {
        FastPropertyName id;
        id.index = ScriptingStringToPropertyID(name);
        return id;
    }

    ScriptingObject* Material_Get_Custom_PropShader(ScriptingObject* self)
    {
        Material* m = Mat(self);
        // A missing material gives a null shader reference.
        return m != nullptr ? ObjectToScriptingObject(m->GetShader()) : nullptr;
    }

    void Material_Set_Custom_PropShader(ScriptingObject* self, ScriptingObject* shader)
    {
        // The shader goes through the plain lookup, not the OrThrow one used for the material, so
        // a missing shader is not refused here and SetShader gets the result as it is.
        if (Material* m = Mat(self))
            m->SetShader(ScriptingObjectToNative<Shader>(shader));
    }

    ColorRGBAf Material_CUSTOM_GetColor(ScriptingObject* self, ScriptingString* name)
    {
        Material* m = Mat(self);
        // The fallback has zero alpha too, so it is transparent black, not opaque black.
        return m != nullptr ? m->GetColor(PropertyName(name)) : ColorRGBAf(0, 0, 0, 0);
    }

    void Material_CUSTOM_SetTexture(ScriptingObject* self, ScriptingString* name, ScriptingObject* texture)
    {
        // As with the shader, the texture uses the plain lookup and its result is handed on
        // unchecked.
        if (Material* m = Mat(self))
            m->SetTexture(PropertyName(name), ScriptingObjectToNative<Texture>(texture));
    }

    ScriptingObject* Material_CUSTOM_GetTexture(ScriptingObject* self, ScriptingString* name)
    {
        Material* m = Mat(self);
        // The native texture is turned back into its managed object before it is returned.
        return m != nullptr ? ObjectToScriptingObject(m->GetTexture(PropertyName(name))) : nullptr;
    }

    Matrix4x4f Material_CUSTOM_GetMatrix(ScriptingObject* self, ScriptingString* name)
    {
        // Set to identity before the material is asked, because GetMatrix writes through a pointer
        // and is not called at all when the material is missing. Without this the returned matrix
        // would be uninitialised in that case.
        Matrix4x4f result;
        result.SetIdentity();
        if (Material* m = Mat(self))
            m->GetMatrix(PropertyName(name), result.GetPtr());
        return result;
    }

    void Material_CUSTOM_SetFloat(ScriptingObject* self, ScriptingString* name, float value)
    {
        if (Material* m = Mat(self))
            m->SetFloat(PropertyName(name), value);
    }

    float Material_CUSTOM_GetFloat(ScriptingObject* self, ScriptingString* name)
    {
        Material* m = Mat(self);
        // A result of 0 can mean a missing material as well as a stored zero.
        return m != nullptr ? m->GetFloat(PropertyName(name)) : 0.0f;
    }

    ScriptingBool Material_CUSTOM_HasProperty(ScriptingObject* self, ScriptingString* name)
    {
        Material* m = Mat(self);
        // The && keeps HasProperty from being called on a null material, which therefore has no
        // properties.
        return m != nullptr && m->HasProperty(PropertyName(name));
    }

    int Material_Get_Custom_PropRenderQueue(ScriptingObject* self)
    {
        Material* m = Mat(self);
        // A missing material reports queue 0.
        return m != nullptr ? m->GetRenderQueue() : 0;
    }

    void Material_Set_Custom_PropRenderQueue(ScriptingObject* self, int queue)
    {
        // The queue number is not range checked here.
        if (Material* m = Mat(self))
            m->SetCustomRenderQueue(queue);
    }

    void Material_CUSTOM_CopyPropertiesFromMaterial(ScriptingObject* self, ScriptingObject* source)
    {
        // The source is checked before the material itself is resolved.
        Material* from = ScriptingObjectToNative<Material>(source);
        // A missing source ends the call before self is looked up, so in that case nothing is
        // reported about self, even if it has no material either.
        if (from == nullptr)
        {
            // This is logged, not raised, so the script carries on with its material unchanged.
            ErrorString("Trying to copy properties from null material.");
            return;
        }
        if (Material* m = Mat(self))
            m->CopyPropertiesFromMaterial(*from);
    }

    // Makes the native material for a managed object that does not have one yet, which is why self
    // is only bound here and never passed to Mat.
    void Material_CUSTOM_Internal_CreateWithShader(ScriptingObject* self, ScriptingObject* shader)
    {
        // The shader is required, so it uses the OrThrow lookup and is tested before anything is
        // created. A failure leaves self unbound and no stray material behind.
        Shader* s = ScriptingObjectToNativeOrThrow<Shader>(shader);
        if (s == nullptr)
            return;
        // Binding happens only if creation succeeded; from then on Mat can resolve self.
        if (Material* m = Material::CreateMaterial(s, 0))
            BindScriptingObject(self, m);
    }

    void Material_CUSTOM_Internal_CreateWithMaterial(ScriptingObject* self, ScriptingObject* source)
    {
        // Here Mat resolves the source, not self: self has no material until it is bound below.
        Material* from = Mat(source);
        if (from == nullptr)
            return;
        // This overload takes an existing material by reference, so the null test above must come
        // first.
        if (Material* m = Material::CreateMaterial(*from, 0))
            BindScriptingObject(self, m);
    }

    void Material_CUSTOM_INTERNAL_CALL_SetColor(ScriptingObject* self, ScriptingString* name, const ColorRGBAf& color)
    {
        // The colour arrives by reference and is handed on without conversion.
        if (Material* m = Mat(self))
            m->SetColor(PropertyName(name), color);
    }

    void Material_CUSTOM_INTERNAL_CALL_SetTextureOffset(ScriptingObject* self, ScriptingString* name, const Vector2f& offset)
    {
        if (Material* m = Mat(self))
            m->SetTextureOffset(PropertyName(name), offset);
    }

    void Material_CUSTOM_INTERNAL_CALL_SetTextureScale(ScriptingObject* self, ScriptingString* name, const Vector2f& scale)
    {
        if (Material* m = Mat(self))
            m->SetTextureScale(PropertyName(name), scale);
    }

    void Material_CUSTOM_Internal_GetTextureOffset(ScriptingObject* self, ScriptingString* name, Vector2f* offset)
    {
        *offset = Vector2f(0, 0);
        // The zero offset stored above survives if no material is found, so the out value is set
        // on every path that returns normally.
        if (Material* m = Mat(self))
            *offset = m->GetTextureOffset(PropertyName(name));
    }

    void Material_CUSTOM_Internal_GetTextureScale(ScriptingObject* self, ScriptingString* name, Vector2f* scale)
    {
        *scale = Vector2f(1, 1);
        // The default here is 1, not 0: a scale of 1 with an offset of 0 leaves texture
        // coordinates unchanged, while a scale of 0 would collapse them to one point.
        if (Material* m = Mat(self))
            *scale = m->GetTextureScale(PropertyName(name));
    }

    void Material_CUSTOM_INTERNAL_CALL_SetMatrix(ScriptingObject* self, ScriptingString* name, const Matrix4x4f& matrix)
    {
        // The matrix is handed over as a bare pointer to its elements, the same form GetMatrix
        // fills in.
        if (Material* m = Mat(self))
            m->SetMatrix(PropertyName(name), matrix.GetPtr());
    }
}

// Each line ties a managed method to its function above. The INTERNAL_CALL names take their
// structures by reference, so the managed declaration and the native signature must be changed
// together.
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Material__get_shader, Material_Get_Custom_PropShader)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Material__set_shader, Material_Set_Custom_PropShader)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Material__GetColor, Material_CUSTOM_GetColor)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Material__SetTexture, Material_CUSTOM_SetTexture)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Material__GetTexture, Material_CUSTOM_GetTexture)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Material__GetMatrix, Material_CUSTOM_GetMatrix)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Material__SetFloat, Material_CUSTOM_SetFloat)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Material__GetFloat, Material_CUSTOM_GetFloat)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Material__HasProperty, Material_CUSTOM_HasProperty)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Material__get_renderQueue, Material_Get_Custom_PropRenderQueue)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Material__set_renderQueue, Material_Set_Custom_PropRenderQueue)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Material__CopyPropertiesFromMaterial, Material_CUSTOM_CopyPropertiesFromMaterial)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Material__Internal_CreateWithShader, Material_CUSTOM_Internal_CreateWithShader)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Material__Internal_CreateWithMaterial, Material_CUSTOM_Internal_CreateWithMaterial)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Material__INTERNAL_CALL_SetColor, Material_CUSTOM_INTERNAL_CALL_SetColor)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Material__INTERNAL_CALL_SetTextureOffset, Material_CUSTOM_INTERNAL_CALL_SetTextureOffset)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Material__INTERNAL_CALL_SetTextureScale, Material_CUSTOM_INTERNAL_CALL_SetTextureScale)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Material__Internal_GetTextureOffset, Material_CUSTOM_Internal_GetTextureOffset)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Material__Internal_GetTextureScale, Material_CUSTOM_Internal_GetTextureScale)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Material__INTERNAL_CALL_SetMatrix, Material_CUSTOM_INTERNAL_CALL_SetMatrix)
