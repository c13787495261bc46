// Internal calls of VireoEngine.GameObject, in the order the managed class declares them.
#include <string>
#include <vector>
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animator/SampleAnimationClip.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallRegistry.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Misc/CreatePrimitive.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoObjectQueries.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingStrings.h"

namespace
{
    // Lets scripts work on native game objects through static functions that are registered by
    // name at the end. A call on an instance first turns the managed wrapper into its GameObject
    // through Self, then hands the work to the engine and converts the result back for the script.
    // Callers do not count on the raise in Self leaving the function: those that use the pointer
    // test it and fall back to null, 0 or doing nothing. The searches by path or tag and the
    // creation of primitives are static on the managed side and take no wrapper. The functions
    // keep no state between calls, apart from one reused result list in the search for all objects
    // with a tag.
    GameObject* Self(ScriptingObject* self)
    {
        return ScriptingObjectToNativeOrThrow<GameObject>(self);
    }

    // A null name gives "New Game Object".
    void GameObject_CUSTOM_Internal_CreateGameObject(ScriptingObject* mono, ScriptingString* name)
    {
        // Kept in a local because the next statement passes a pointer to its characters, which
        // must stay alive until the creation call returns.
        const std::string text = ScriptingStringToStdString(name);
        // The managed reference is tested, not the text, so a missing name stays distinct from an
        // empty one.
        GameObject* go = CreateGameObjectForScript(name != nullptr ? text.c_str() : nullptr);
        // The wrapper already exists when this runs, and binding ties it to the new native object.
        // If creation gives null, the wrapper is left as it was.
        if (go != nullptr)
            BindScriptingObject(mono, go);
    }

    // Asks for the transform's own class ID, so a component of a derived class would not be found
    // here. The result is the wrapper of the component, not of the game object.
    ScriptingObject* GameObject_Get_Custom_PropTransform(ScriptingObject* self)
    {
        GameObject* go = Self(self);
        return go != nullptr ? ObjectToScriptingObject(go->FindComponentByExactClassID(ClassID_Transform)) : nullptr;
    }

    // Same path as the transform getter, with the camera's class ID.
    ScriptingObject* GameObject_Get_Custom_PropCamera(ScriptingObject* self)
    {
        GameObject* go = Self(self);
        return go != nullptr ? ObjectToScriptingObject(go->FindComponentByExactClassID(ClassID_Camera)) : nullptr;
    }

    // The first component of the game object of the class: exact for cameras, lights and
    // animations, derived classes included for the others.
    ScriptingObject* GameObjectAccessor(ScriptingObject* self, int classID, bool exact)
    {
        // A self that does not resolve ends the lookup here, so every getter built on this
        // function returns null in that case.
        GameObject* go = Self(self);
        if (go == nullptr)
            return nullptr;
        // With exact set, the component's class ID must equal classID. Without it, a component
        // whose class derives from classID also matches, which is what a getter for a base class
        // needs. Changing the flag in one of the getters below therefore changes which components
        // scripts can see.
        return ObjectToScriptingObject(exact ? go->FindComponentByExactClassID(classID) : go->FindComponentDerivedFrom(classID));
    }

    // The getters from here on differ only in the class ID and the exact flag they pass, so a new
    // one needs just these two choices and a registration line.
    ScriptingObject* GameObject_Get_Custom_PropRigidbody(ScriptingObject* self) { return GameObjectAccessor(self, ClassID_Rigidbody, false); }
    // Passes true, so a class derived from the light would not be returned.
    ScriptingObject* GameObject_Get_Custom_PropLight(ScriptingObject* self) { return GameObjectAccessor(self, ClassID_Light, true); }
    ScriptingObject* GameObject_Get_Custom_PropAnimation(ScriptingObject* self) { return GameObjectAccessor(self, ClassID_Animation, true); }
    // Passes false, so asking for the renderer finds components of classes derived from it as
    // well.
    ScriptingObject* GameObject_Get_Custom_PropRenderer(ScriptingObject* self) { return GameObjectAccessor(self, ClassID_Renderer, false); }
    ScriptingObject* GameObject_Get_Custom_PropAudio(ScriptingObject* self) { return GameObjectAccessor(self, ClassID_AudioSource, false); }
    ScriptingObject* GameObject_Get_Custom_PropGuiText(ScriptingObject* self) { return GameObjectAccessor(self, ClassID_GUIText, false); }
    ScriptingObject* GameObject_Get_Custom_PropGuiTexture(ScriptingObject* self) { return GameObjectAccessor(self, ClassID_GUITexture, false); }
    ScriptingObject* GameObject_Get_Custom_PropCollider(ScriptingObject* self) { return GameObjectAccessor(self, ClassID_Collider, false); }
    ScriptingObject* GameObject_Get_Custom_PropParticleEmitter(ScriptingObject* self) { return GameObjectAccessor(self, ClassID_ParticleEmitter, false); }
    ScriptingObject* GameObject_Get_Custom_PropParticleSystem(ScriptingObject* self) { return GameObjectAccessor(self, ClassID_ParticleSystem, false); }
    ScriptingObject* GameObject_Get_Custom_PropNetworkView(ScriptingObject* self) { return GameObjectAccessor(self, ClassID_NetworkView, false); }
    // Also a search that includes derived classes, so the component returned may be of a more
    // specific class than the one asked for.
    ScriptingObject* GameObject_Get_Custom_PropGuiElement(ScriptingObject* self) { return GameObjectAccessor(self, ClassID_GUIElement, false); }
    // Constant forces (75) and hinge joints (59) are not registered classes in this player.
    ScriptingObject* GameObject_Get_Custom_PropUnregistered(ScriptingObject* self)
    {
        // Called only for its check: a self that does not resolve is reported as in the other
        // getters, even though the answer is null either way.
        Self(self);
        // Serves both get_constantForce and get_hingeJoint, which therefore give null for every
        // game object.
        return nullptr;
    }

    void GameObject_CUSTOM_SampleAnimation(ScriptingObject* self, ScriptingObject* clip, float time)
    {
        // The game object is resolved before the clip, and a failure returns at once, so the clip
        // is not looked up and cannot raise a second exception on top of the first.
        GameObject* go = Self(self);
        if (go == nullptr)
            return;
        // The wrap mode comes from the clip itself, since the script passes only a time. The time
        // goes on unchanged, so how a value beyond the clip's length is treated is left to the
        // sampling.
        if (AnimationClip* animation = ScriptingObjectToNativeOrThrow<AnimationClip>(clip))
            SampleAnimationClip(*go, *animation, time, animation->GetWrapMode());
    }

    // Plays nothing: the entry stays callable and logs what to use instead. The clip argument is
    // unnamed because it is not read, so a null clip makes no difference.
    void GameObject_CUSTOM_PlayAnimation(ScriptingObject* self, ScriptingObject*)
    {
        if (GameObject* go = Self(self))
            ErrorStringObject("gameObject.PlayAnimation(); is not supported anymore. Use animation.Play();", go);
    }

    // The counterpart of PlayAnimation: it logs the replacement call, with the game object as
    // context, and stops nothing.
    void GameObject_CUSTOM_StopAnimation(ScriptingObject* self)
    {
        if (GameObject* go = Self(self))
            ErrorStringObject("gameObject.StopAnimation(); is not supported anymore. Use animation.Stop();", go);
    }

    // The type arrives as a managed object and goes on unconverted. GetComponentByScriptingType
    // does the matching and already returns a managed object, so no wrapping is needed here.
    ScriptingObject* GameObject_CUSTOM_GetComponent(ScriptingObject* self, ScriptingObject* type)
    {
        GameObject* go = Self(self);
        return go != nullptr ? GetComponentByScriptingType(*go, type) : nullptr;
    }

    ScriptingObject* GameObject_CUSTOM_GetComponentByName(ScriptingObject* self, ScriptingString* type)
    {
        GameObject* go = Self(self);
        // The temporary string lives until the end of the full expression, so its characters are
        // valid during the call but not afterwards. The callee must not keep the pointer.
        return go != nullptr ? GetComponentByName(*go, ScriptingStringToStdString(type).c_str()) : nullptr;
    }

    ScriptingArray* GameObject_CUSTOM_GetComponentsInternal(ScriptingObject* self, ScriptingObject* type, ScriptingBool typed,
                                                           ScriptingBool recursive, ScriptingBool includeInactive)
    {
        GameObject* go = Self(self);
        // The script's flags are compared with 0, so any nonzero value counts as true. A self that
        // does not resolve gives a null array, not an empty one.
        return go != nullptr ? GetComponentsByScriptingType(*go, type, typed != 0, recursive != 0, includeInactive != 0) : nullptr;
    }

    // Adds by class name, while the next function adds by managed type. Both return what the
    // engine's add function gives, so a refusal is decided there.
    ScriptingObject* GameObject_CUSTOM_AddComponent(ScriptingObject* self, ScriptingString* className)
    {
        GameObject* go = Self(self);
        return go != nullptr ? AddComponentForScriptByName(*go, ScriptingStringToStdString(className).c_str()) : nullptr;
    }

    // Takes the managed type object itself, so no name has to be looked up.
    ScriptingObject* GameObject_CUSTOM_Internal_AddComponentWithType(ScriptingObject* self, ScriptingObject* type)
    {
        GameObject* go = Self(self);
        return go != nullptr ? AddComponentForScriptByType(*go, type) : nullptr;
    }

    int GameObject_Get_Custom_PropLayer(ScriptingObject* self)
    {
        GameObject* go = Self(self);
        // The fallback of 0 looks the same as an object in layer 0, so the value alone does not
        // tell a failed lookup.
        return go != nullptr ? int(go->GetLayer()) : 0;
    }

    // The number goes to SetLayer as it came; a range rule, if one is needed, belongs there.
    void GameObject_Set_Custom_PropLayer(ScriptingObject* self, int layer)
    {
        if (GameObject* go = Self(self))
            go->SetLayer(layer);
    }

    // Registered for both get_active and get_activeInHierarchy, so the two properties always
    // agree. The object's own flag is read by the activeSelf getter below, through IsSelfActive.
    ScriptingBool GameObject_Get_Custom_PropActive(ScriptingObject* self)
    {
        GameObject* go = Self(self);
        // The && binds tighter than the conditional, so this reads as (go != nullptr &&
        // go->IsActive()) ? 1 : 0, and IsActive is not called on null.
        return go != nullptr && go->IsActive() ? 1 : 0;
    }

    // Registered for both set_active and SetActive, so the property and the method behave alike.
    void GameObject_CUSTOM_SetActive(ScriptingObject* self, ScriptingBool value)
    {
        GameObject* go = Self(self);
        if (go == nullptr)
            return;
        // The two directions are separate engine calls, and deactivation also needs a reason. A
        // call from a script is the normal one.
        if (value)
            go->Activate();
        else
            go->Deactivate(kNormalDeactivate);
    }

    ScriptingBool GameObject_Get_Custom_PropActiveSelf(ScriptingObject* self)
    {
        GameObject* go = Self(self);
        return go != nullptr && go->IsSelfActive() ? 1 : 0;
    }

    // Passes the state to one engine call that does the recursion, unlike SetActive, which calls
    // Activate or Deactivate on this object alone.
    void GameObject_CUSTOM_SetActiveRecursively(ScriptingObject* self, ScriptingBool state)
    {
        if (GameObject* go = Self(self))
            go->SetActiveRecursively(state != 0);
    }

    ScriptingBool GameObject_Get_Custom_PropIsStatic(ScriptingObject* self)
    {
        GameObject* go = Self(self);
        return go != nullptr && go->IsStatic() ? 1 : 0;
    }

    // Any nonzero value sets the flag, as != 0 reduces it to a bool first.
    void GameObject_Set_Custom_PropIsStatic(ScriptingObject* self, ScriptingBool value)
    {
        if (GameObject* go = Self(self))
            go->SetStatic(value != 0);
    }

    // Registered as a getter only, so scripts can read this state but have no direct way to set it
    // here.
    ScriptingBool GameObject_Get_Custom_PropIsStaticBatchable(ScriptingObject* self)
    {
        GameObject* go = Self(self);
        return go != nullptr && go->IsStaticBatchable() ? 1 : 0;
    }

    // Gives a null string when self does not resolve, so null is not a tag.
    ScriptingString* GameObject_Get_Custom_PropTag(ScriptingObject* self)
    {
        GameObject* go = Self(self);
        return go != nullptr ? GetGameObjectTagForScripting(*go) : nullptr;
    }

    // The managed string goes on as it is, and the tag lookup happens inside the called function.
    void GameObject_Set_Custom_PropTag(ScriptingObject* self, ScriptingString* value)
    {
        if (GameObject* go = Self(self))
            SetGameObjectTagFromScripting(*go, value);
    }

    ScriptingBool GameObject_CUSTOM_CompareTag(ScriptingObject* self, ScriptingString* tag)
    {
        GameObject* go = Self(self);
        if (go == nullptr)
            return 0;
        // Tags are compared as numbers, so the name is looked up once and no tag string is built
        // for the game object.
        const int number = TagFromScriptingString(tag);
        // The test for -1 has to come before the cast: UInt32(-1) is 4294967295, which would
        // otherwise be compared as if it were a real tag. An unknown name thus equals no object's
        // tag.
        return number != -1 && UInt32(number) == go->GetTag() ? 1 : 0;
    }

    ScriptingObject* GameObject_CUSTOM_Find(ScriptingString* name)
    {
        // The search works on transforms and considers active objects only, so an inactive object
        // is not found by its path.
        Transform* found = FindActiveGameObjectByPath(ScriptingStringToStdString(name).c_str());
        // The script expects the game object, so the transform found is traded for its owner. No
        // match returns null without an error from here.
        return found != nullptr ? ObjectToScriptingObject(found->GetGameObjectPtr()) : nullptr;
    }

    // The number is handed on as it came, so CreatePrimitive decides which values mean a shape.
    ScriptingObject* GameObject_CUSTOM_CreatePrimitive(int type) { return ObjectToScriptingObject(CreatePrimitive(type)); }

    ScriptingObject* GameObject_CUSTOM_FindGameObjectWithTag(ScriptingString* tag)
    {
        // -1 marks a name that is no known tag. It must not reach the search, which takes tag
        // numbers.
        const int number = TagFromScriptingString(tag);
        if (number == -1)
            return nullptr;
        return ObjectToScriptingObject(FindGameObjectWithTag(number));
    }

    ScriptingArray* GameObject_CUSTOM_FindGameObjectsWithTag(ScriptingString* tag)
    {
        const int number = TagFromScriptingString(tag);
        // An unknown tag gives a null array, while a known tag that no object carries gives an
        // array of length 0. Scripts can tell the two apart.
        if (number == -1)
            return nullptr;
        // Static so that its storage is reused from call to call. It is shared by all calls, so
        // this function must not be entered again before the loop below has finished.
        static std::vector<GameObject*> found;
        // Drops the pointers of the previous call, which may no longer be valid and would
        // otherwise mix with the new matches.
        found.clear();
        FindGameObjectsWithTag(number, found);
        // The array is created with the managed GameObject class as its element type, so a script
        // receives a GameObject array and not one of plain objects.
        ScriptingClass* klass = GetScriptingManager().GetClassForClassID(ClassID_GameObject);
        MonoArray* array = mono_array_new(mono_domain_get(), ToMono(klass), found.size());
        // The array was sized from found, so each index fits. References have to be stored with
        // mono_array_setref, which tells the garbage collector about the write; a plain assignment
        // could hide it from the collector.
        for (size_t i = 0; i < found.size(); ++i)
            mono_array_setref(array, i, ToMono(ObjectToScriptingObject(found[i])));
        return ToScripting(array);
    }

    // The options are carried but not looked at: a message nobody takes is dropped silently.
    void GameObject_CUSTOM_SendMessage(ScriptingObject* self, ScriptingString* methodName, ScriptingObject* value, int)
    {
        // The method name is only borrowed for the call, while the managed value is passed through
        // as it is. This variant addresses the one game object.
        if (GameObject* go = Self(self))
            SendMessageToGameObject(*go, ScriptingStringToStdString(methodName).c_str(), value);
    }

    // Like SendMessage, but through the engine call that goes upwards from the game object. The
    // unnamed int holds the options' place in the parameter list.
    void GameObject_CUSTOM_SendMessageUpwards(ScriptingObject* self, ScriptingString* methodName, ScriptingObject* value, int)
    {
        if (GameObject* go = Self(self))
            SendMessageUpwards(*go, ScriptingStringToStdString(methodName).c_str(), value);
    }

    // The downward variant, through the engine call for the hierarchy.
    void GameObject_CUSTOM_BroadcastMessage(ScriptingObject* self, ScriptingString* methodName, ScriptingObject* value, int)
    {
        if (GameObject* go = Self(self))
            BroadcastMessageToHierarchy(*go, ScriptingStringToStdString(methodName).c_str(), value);
    }
}

// Each line ties a managed method, written as class and method joined by two underscores, to its
// function above. The parameters must fit the managed declaration. Three functions serve two
// entries each: the unregistered component getter, the active getter and SetActive. A change to
// one of them alters both entries.
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GameObject__Internal_CreateGameObject, GameObject_CUSTOM_Internal_CreateGameObject)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GameObject__get_transform, GameObject_Get_Custom_PropTransform)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GameObject__get_camera, GameObject_Get_Custom_PropCamera)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GameObject__get_rigidbody, GameObject_Get_Custom_PropRigidbody)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GameObject__get_light, GameObject_Get_Custom_PropLight)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GameObject__get_animation, GameObject_Get_Custom_PropAnimation)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GameObject__get_renderer, GameObject_Get_Custom_PropRenderer)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GameObject__get_audio, GameObject_Get_Custom_PropAudio)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GameObject__get_guiText, GameObject_Get_Custom_PropGuiText)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GameObject__get_guiTexture, GameObject_Get_Custom_PropGuiTexture)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GameObject__get_collider, GameObject_Get_Custom_PropCollider)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GameObject__get_particleEmitter, GameObject_Get_Custom_PropParticleEmitter)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GameObject__get_particleSystem, GameObject_Get_Custom_PropParticleSystem)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GameObject__get_constantForce, GameObject_Get_Custom_PropUnregistered)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GameObject__get_networkView, GameObject_Get_Custom_PropNetworkView)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GameObject__get_guiElement, GameObject_Get_Custom_PropGuiElement)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GameObject__get_hingeJoint, GameObject_Get_Custom_PropUnregistered)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GameObject__SampleAnimation, GameObject_CUSTOM_SampleAnimation)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GameObject__PlayAnimation, GameObject_CUSTOM_PlayAnimation)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GameObject__StopAnimation, GameObject_CUSTOM_StopAnimation)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GameObject__GetComponent, GameObject_CUSTOM_GetComponent)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GameObject__GetComponentByName, GameObject_CUSTOM_GetComponentByName)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GameObject__GetComponentsInternal, GameObject_CUSTOM_GetComponentsInternal)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GameObject__AddComponent, GameObject_CUSTOM_AddComponent)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GameObject__Internal_AddComponentWithType, GameObject_CUSTOM_Internal_AddComponentWithType)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GameObject__get_layer, GameObject_Get_Custom_PropLayer)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GameObject__set_layer, GameObject_Set_Custom_PropLayer)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GameObject__get_active, GameObject_Get_Custom_PropActive)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GameObject__set_active, GameObject_CUSTOM_SetActive)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GameObject__get_activeSelf, GameObject_Get_Custom_PropActiveSelf)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GameObject__get_activeInHierarchy, GameObject_Get_Custom_PropActive)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GameObject__SetActive, GameObject_CUSTOM_SetActive)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GameObject__SetActiveRecursively, GameObject_CUSTOM_SetActiveRecursively)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GameObject__get_isStatic, GameObject_Get_Custom_PropIsStatic)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GameObject__set_isStatic, GameObject_Set_Custom_PropIsStatic)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GameObject__get_isStaticBatchable, GameObject_Get_Custom_PropIsStaticBatchable)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GameObject__get_tag, GameObject_Get_Custom_PropTag)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GameObject__set_tag, GameObject_Set_Custom_PropTag)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GameObject__CompareTag, GameObject_CUSTOM_CompareTag)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GameObject__Find, GameObject_CUSTOM_Find)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GameObject__CreatePrimitive, GameObject_CUSTOM_CreatePrimitive)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GameObject__FindGameObjectWithTag, GameObject_CUSTOM_FindGameObjectWithTag)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GameObject__FindGameObjectsWithTag, GameObject_CUSTOM_FindGameObjectsWithTag)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GameObject__SendMessage, GameObject_CUSTOM_SendMessage)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GameObject__SendMessageUpwards, GameObject_CUSTOM_SendMessageUpwards)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GameObject__BroadcastMessage, GameObject_CUSTOM_BroadcastMessage)
