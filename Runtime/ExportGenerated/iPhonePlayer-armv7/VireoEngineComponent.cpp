// Internal calls of VireoEngine.Component, in the order the managed class declares them.
#include <string>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallRegistry.h"
#include "Runtime/Mono/MonoObjectQueries.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingStrings.h"

namespace
{
    // Null with an exception pending: a null or destroyed component, or one without a game
    // object.
    GameObject* GetGameObjectOfComponentOrThrow(ScriptingObject* self)
    {
        Component* component = ScriptingObjectToNativeOrThrow<Component>(self);
        if (component == nullptr)
            return nullptr;
        GameObject* go = component->GetGameObjectPtr();
        if (go == nullptr)
            RaiseVireoException("The component is not attached to any game object!");
        return go;
    }

    ScriptingObject* Component_CUSTOM_InternalGetGameObject(ScriptingObject* self)
    {
        Component* component = ScriptingObjectToNativeOrThrow<Component>(self);
        return component != nullptr ? ObjectToScriptingObject(component->GetGameObjectPtr()) : nullptr;
    }

    ScriptingObject* Component_CUSTOM_InternalGetTransform(ScriptingObject* self)
    {
        GameObject* go = GetGameObjectOfComponentOrThrow(self);
        return go != nullptr ? ObjectToScriptingObject(go->FindComponentByExactClassID(ClassID_Transform)) : nullptr;
    }

    ScriptingObject* Component_Get_Custom_PropCamera(ScriptingObject* self)
    {
        GameObject* go = GetGameObjectOfComponentOrThrow(self);
        return go != nullptr ? ObjectToScriptingObject(go->FindComponentByExactClassID(ClassID_Camera)) : nullptr;
    }

    // The first component of the game object of the class: exact for cameras, lights and
    // animations, derived classes included for the others.
    ScriptingObject* ComponentAccessor(ScriptingObject* self, int classID, bool exact)
    {
        GameObject* go = GetGameObjectOfComponentOrThrow(self);
        if (go == nullptr)
            return nullptr;
        return ObjectToScriptingObject(exact ? go->FindComponentByExactClassID(classID) : go->FindComponentDerivedFrom(classID));
    }

    ScriptingObject* Component_Get_Custom_PropRigidbody(ScriptingObject* self) { return ComponentAccessor(self, ClassID_Rigidbody, false); }
    ScriptingObject* Component_Get_Custom_PropLight(ScriptingObject* self) { return ComponentAccessor(self, ClassID_Light, true); }
    ScriptingObject* Component_Get_Custom_PropAnimation(ScriptingObject* self) { return ComponentAccessor(self, ClassID_Animation, true); }
    ScriptingObject* Component_Get_Custom_PropRenderer(ScriptingObject* self) { return ComponentAccessor(self, ClassID_Renderer, false); }
    ScriptingObject* Component_Get_Custom_PropAudio(ScriptingObject* self) { return ComponentAccessor(self, ClassID_AudioSource, false); }
    ScriptingObject* Component_Get_Custom_PropGuiText(ScriptingObject* self) { return ComponentAccessor(self, ClassID_GUIText, false); }
    ScriptingObject* Component_Get_Custom_PropGuiTexture(ScriptingObject* self) { return ComponentAccessor(self, ClassID_GUITexture, false); }
    ScriptingObject* Component_Get_Custom_PropCollider(ScriptingObject* self) { return ComponentAccessor(self, ClassID_Collider, false); }
    ScriptingObject* Component_Get_Custom_PropParticleEmitter(ScriptingObject* self) { return ComponentAccessor(self, ClassID_ParticleEmitter, false); }
    ScriptingObject* Component_Get_Custom_PropParticleSystem(ScriptingObject* self) { return ComponentAccessor(self, ClassID_ParticleSystem, false); }

    ScriptingObject* Component_CUSTOM_GetComponent(ScriptingObject* self, ScriptingObject* type)
    {
        GameObject* go = GetGameObjectOfComponentOrThrow(self);
        return go != nullptr ? GetComponentByScriptingType(*go, type) : nullptr;
    }

    ScriptingArray* Component_CUSTOM_GetComponents(ScriptingObject* self, ScriptingObject* type)
    {
        GameObject* go = GetGameObjectOfComponentOrThrow(self);
        return go != nullptr ? GetComponentsByScriptingType(*go, type, false, false, true) : nullptr;
    }

    ScriptingArray* Component_CUSTOM_GetComponentsWithCorrectReturnType(ScriptingObject* self, ScriptingObject* type)
    {
        GameObject* go = GetGameObjectOfComponentOrThrow(self);
        return go != nullptr ? GetComponentsByScriptingType(*go, type, true, false, true) : nullptr;
    }

    ScriptingString* Component_Get_Custom_PropTag(ScriptingObject* self)
    {
        GameObject* go = GetGameObjectOfComponentOrThrow(self);
        return go != nullptr ? GetGameObjectTagForScripting(*go) : nullptr;
    }

    void Component_Set_Custom_PropTag(ScriptingObject* self, ScriptingString* value)
    {
        if (GameObject* go = GetGameObjectOfComponentOrThrow(self))
            SetGameObjectTagFromScripting(*go, value);
    }

    void Component_CUSTOM_SendMessage(ScriptingObject* self, ScriptingString* methodName, ScriptingObject* value, int)
    {
        if (GameObject* go = GetGameObjectOfComponentOrThrow(self))
            SendMessageToGameObject(*go, ScriptingStringToStdString(methodName).c_str(), value);
    }

    void Component_CUSTOM_BroadcastMessage(ScriptingObject* self, ScriptingString* methodName, ScriptingObject* value, int)
    {
        if (GameObject* go = GetGameObjectOfComponentOrThrow(self))
            BroadcastMessageToHierarchy(*go, ScriptingStringToStdString(methodName).c_str(), value);
    }
}

VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Component__InternalGetGameObject, Component_CUSTOM_InternalGetGameObject)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Component__InternalGetTransform, Component_CUSTOM_InternalGetTransform)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Component__get_camera, Component_Get_Custom_PropCamera)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Component__get_rigidbody, Component_Get_Custom_PropRigidbody)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Component__get_light, Component_Get_Custom_PropLight)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Component__get_animation, Component_Get_Custom_PropAnimation)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Component__get_renderer, Component_Get_Custom_PropRenderer)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Component__get_audio, Component_Get_Custom_PropAudio)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Component__get_guiText, Component_Get_Custom_PropGuiText)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Component__get_guiTexture, Component_Get_Custom_PropGuiTexture)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Component__get_collider, Component_Get_Custom_PropCollider)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Component__get_particleEmitter, Component_Get_Custom_PropParticleEmitter)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Component__get_particleSystem, Component_Get_Custom_PropParticleSystem)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Component__GetComponent, Component_CUSTOM_GetComponent)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Component__GetComponents, Component_CUSTOM_GetComponents)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Component__GetComponentsWithCorrectReturnType, Component_CUSTOM_GetComponentsWithCorrectReturnType)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Component__get_tag, Component_Get_Custom_PropTag)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Component__set_tag, Component_Set_Custom_PropTag)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Component__SendMessage, Component_CUSTOM_SendMessage)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Component__BroadcastMessage, Component_CUSTOM_BroadcastMessage)
