// Internal calls of VireoEngine.Camera, in the order the managed class declares them.
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallRegistry.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"

namespace
{
    // Gives scripts access to the native camera: its settings, its conversions between world,
    // viewport and screen space, and the lists of cameras in use. Calls about one camera go
    // through this lookup, which makes an exception pending on failure, so they only have to test
    // for null and return some harmless value. Two macros generate the float properties and the
    // point conversions, and the table at the end refers to the generated names. The static
    // queries ask the render manager or the main camera search instead, and the two screen size
    // calls ask the screen manager.
    Camera* Self(ScriptingObject* self) { return ScriptingObjectToNativeOrThrow<Camera>(self); }

    // A camera that cannot be resolved has made its exception pending: the value returned
    // is never seen.
#define VIREO_CAMERA_FLOAT(Name, Getter, Setter)                                  \
    float Camera_Get_Custom_Prop##Name(ScriptingObject* self)                     \
    {                                                                             \
        Camera* camera = Self(self);                                              \
        return camera != nullptr ? camera->Getter() : 0.0f;                       \
    }                                                                             \
    void Camera_Set_Custom_Prop##Name(ScriptingObject* self, float value)         \
    {                                                                             \
        if (Camera* camera = Self(self))                                          \
            camera->Setter(value);                                                \
    }

    // Each line generates a getter and a setter whose names are pasted together from the first
    // argument, here Camera_Get_Custom_PropFieldOfView and Camera_Set_Custom_PropFieldOfView. A
    // text search for the full name therefore finds only the table entry, and renaming the
    // argument means changing that entry as well.
    VIREO_CAMERA_FLOAT(FieldOfView, GetFieldOfView, SetFieldOfView)
    VIREO_CAMERA_FLOAT(NearClipPlane, GetNear, SetNear)
    VIREO_CAMERA_FLOAT(FarClipPlane, GetFar, SetFar)
    VIREO_CAMERA_FLOAT(OrthographicSize, GetOrthographicSize, SetOrthographicSize)
    VIREO_CAMERA_FLOAT(Depth, GetDepth, SetDepth)
#undef VIREO_CAMERA_FLOAT

    ScriptingBool Camera_Get_Custom_PropOrthographic(ScriptingObject* self)
    {
        Camera* camera = Self(self);
        // The && is evaluated before the ?:, so a null camera answers 0 without being
        // dereferenced.
        return camera != nullptr && camera->GetOrthographic() ? 1 : 0;
    }

    void Camera_Set_Custom_PropOrthographic(ScriptingObject* self, ScriptingBool value)
    {
        if (Camera* camera = Self(self))
            camera->SetOrthographic(value != 0);
    }

    float Camera_Get_Custom_PropAspect(ScriptingObject* self)
    {
        Camera* camera = Self(self);
        return camera != nullptr ? camera->GetAspect() : 0.0f;
    }

    int Camera_Get_Custom_PropCullingMask(ScriptingObject* self)
    {
        Camera* camera = Self(self);
        // Script sees the mask as a signed int, so a mask with its top bit set reads as a negative
        // number; the bits are what count.
        return camera != nullptr ? int(camera->GetCullingMask()) : 0;
    }

    int Camera_Get_Custom_PropEventMask(ScriptingObject* self)
    {
        Camera* camera = Self(self);
        return camera != nullptr ? int(camera->GetEventMask()) : 0;
    }

    void Camera_Set_Custom_PropEventMask(ScriptingObject* self, int value)
    {
        // The cast keeps the bit pattern: -1 from script becomes 0xFFFFFFFF, with all 32 bits set.
        // The getter casts back the other way, so a mask survives the round trip.
        if (Camera* camera = Self(self))
            camera->SetEventMask(UInt32(value));
    }

    void Camera_CUSTOM_INTERNAL_get_rect(ScriptingObject* self, Rectf* value)
    {
        // The rectangle is returned through the caller's pointer, which is left unwritten when the
        // camera cannot be resolved.
        if (Camera* camera = Self(self))
            *value = camera->GetNormalizedViewportRect();
    }

    void Camera_CUSTOM_INTERNAL_set_rect(ScriptingObject* self, const Rectf* value)
    {
        if (Camera* camera = Self(self))
            camera->SetNormalizedViewportRect(*value);
    }

    void Camera_CUSTOM_INTERNAL_get_pixelRect(ScriptingObject* self, Rectf* value)
    {
        // Uses the same call and argument as pixelWidth and pixelHeight below, so the three agree
        // with one another. Change them together.
        if (Camera* camera = Self(self))
            *value = camera->GetScreenViewportRect(true);
    }

    ScriptingObject* Camera_Get_Custom_PropTargetTexture(ScriptingObject* self)
    {
        Camera* camera = Self(self);
        return camera != nullptr ? ObjectToScriptingObject(camera->GetTargetTexture()) : nullptr;
    }

    float Camera_Get_Custom_PropPixelWidth(ScriptingObject* self)
    {
        Camera* camera = Self(self);
        // Computes the whole viewport rectangle and keeps one side of it. Script that needs both
        // sides makes two such calls, or one through pixelRect.
        return camera != nullptr ? camera->GetScreenViewportRect(true).width : 0.0f;
    }

    float Camera_Get_Custom_PropPixelHeight(ScriptingObject* self)
    {
        Camera* camera = Self(self);
        return camera != nullptr ? camera->GetScreenViewportRect(true).height : 0.0f;
    }

    int Camera_Get_Custom_PropClearFlags(ScriptingObject* self)
    {
        Camera* camera = Self(self);
        return camera != nullptr ? camera->GetClearFlags() : 0;
    }

// The one argument serves twice: it ends the name of the generated function and is also the Camera
// method called. It must therefore match a method that takes a Vector3f and returns one. An
// unresolved camera gives the zero vector.
#define VIREO_CAMERA_POINT(Name)                                                               \
    Vector3f Camera_CUSTOM_INTERNAL_CALL_##Name(ScriptingObject* self, const Vector3f* position) \
    {                                                                                          \
        Camera* camera = Self(self);                                                           \
        return camera != nullptr ? camera->Name(*position) : Vector3f(0.0f, 0.0f, 0.0f);       \
    }

    // Unlike the rays further down, these hand on all three components, so z reaches the camera's
    // conversion unchanged.
    VIREO_CAMERA_POINT(WorldToScreenPoint)
    VIREO_CAMERA_POINT(WorldToViewportPoint)
    VIREO_CAMERA_POINT(ViewportToWorldPoint)
    VIREO_CAMERA_POINT(ScreenToWorldPoint)
    VIREO_CAMERA_POINT(ScreenToViewportPoint)
#undef VIREO_CAMERA_POINT

    // The rays look at x and y only.
    Ray Camera_CUSTOM_INTERNAL_CALL_ViewportPointToRay(ScriptingObject* self, const Vector3f* position)
    {
        Camera* camera = Self(self);
        if (camera == nullptr)
            return Ray(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 1.0f));
        // A position of (0.5, 0.5, 10) is passed as (0.5, 0.5, 0), so whatever script left in z
        // cannot affect the ray.
        return camera->ViewportPointToRay(Vector3f(position->x, position->y, 0.0f));
    }

    Ray Camera_CUSTOM_INTERNAL_CALL_ScreenPointToRay(ScriptingObject* self, const Vector3f* position)
    {
        Camera* camera = Self(self);
        if (camera == nullptr)
            return Ray(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 1.0f));
        // Drops z just as the viewport version does: (320, 240, 5) is passed as (320, 240, 0).
        return camera->ScreenPointToRay(Vector3f(position->x, position->y, 0.0f));
    }

    ScriptingObject* Camera_Get_Custom_PropMain()
    {
        return ObjectToScriptingObject(FindMainCamera());
    }

    ScriptingObject* Camera_Get_Custom_PropCurrent()
    {
        RenderManager* manager = GetRenderManagerPtr();
        // Without a render manager there is no current camera to ask for, and script gets null
        // with no exception.
        return manager != nullptr ? ObjectToScriptingObject(manager->GetCurrentCameraPtr()) : nullptr;
    }

    // Builds a new managed array on each call, onscreen cameras first and offscreen ones after
    // them. Script can change its copy without touching the manager's lists.
    ScriptingArray* Camera_Get_Custom_PropAllCameras()
    {
        RenderManager* manager = GetRenderManagerPtr();
        ScriptingClass* klass = GetScriptingManager().GetClassForClassID(ClassID_Camera);
        // Both entries stay null when there is no render manager. The count then stays 0 and the
        // loop skips both, so script gets an empty array and not null.
        const RenderManager::CameraContainer* lists[2] = {nullptr, nullptr};
        size_t count = 0;
        if (manager != nullptr)
        {
            lists[0] = &manager->GetOnscreenCameras();
            lists[1] = &manager->GetOffscreenCameras();
            // The array cannot grow later, so both lists are measured before it is allocated. With
            // 2 onscreen and 1 offscreen camera the count is 3.
            count = lists[0]->size() + lists[1]->size();
        }
        MonoArray* array = mono_array_new(mono_domain_get(), ToMono(klass), count);
        // One index runs across both lists, so the second continues where the first stopped: slots
        // 0 and 1, then slot 2. Each list entry takes exactly one slot, which keeps the index
        // within the count; skipping an entry in the loop would leave empty slots at the end.
        size_t at = 0;
        for (const RenderManager::CameraContainer* list : lists)
            if (list != nullptr)
                for (const PPtr<Camera>& camera : *list)
                    mono_array_setref(array, at++, ToMono(ObjectToScriptingObject(camera.Get())));
        return ToScripting(array);
    }

    // These two do not look at the camera: a destroyed one still answers.
    float Camera_CUSTOM_GetScreenWidth(ScriptingObject* self)
    {
        // Only the managed reference is tested, and the native camera is never looked up. The
        // exception has to be raised by hand here because the usual lookup is not used.
        if (self == nullptr)
        {
            RaiseNullReferenceExceptionEmpty();
            return 0.0f;
        }
        ScreenManager* screen = GetScreenManager();
        // The width is the screen manager's, not that of this camera's viewport, and is 0 when
        // there is no screen manager.
        return screen != nullptr ? float(screen->GetWidth()) : 0.0f;
    }

    float Camera_CUSTOM_GetScreenHeight(ScriptingObject* self)
    {
        if (self == nullptr)
        {
            RaiseNullReferenceExceptionEmpty();
            return 0.0f;
        }
        // Same steps as for the width; keep the two alike, so that they answer under the same
        // conditions.
        ScreenManager* screen = GetScreenManager();
        return screen != nullptr ? float(screen->GetHeight()) : 0.0f;
    }
}

// Binds script names to functions, including those generated by the two macros. A misspelt macro
// argument shows up here, as the entry then names a function that does not exist.
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Camera__get_fieldOfView, Camera_Get_Custom_PropFieldOfView)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Camera__set_fieldOfView, Camera_Set_Custom_PropFieldOfView)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Camera__get_nearClipPlane, Camera_Get_Custom_PropNearClipPlane)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Camera__set_nearClipPlane, Camera_Set_Custom_PropNearClipPlane)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Camera__get_farClipPlane, Camera_Get_Custom_PropFarClipPlane)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Camera__set_farClipPlane, Camera_Set_Custom_PropFarClipPlane)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Camera__get_orthographicSize, Camera_Get_Custom_PropOrthographicSize)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Camera__set_orthographicSize, Camera_Set_Custom_PropOrthographicSize)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Camera__get_orthographic, Camera_Get_Custom_PropOrthographic)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Camera__set_orthographic, Camera_Set_Custom_PropOrthographic)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Camera__get_depth, Camera_Get_Custom_PropDepth)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Camera__set_depth, Camera_Set_Custom_PropDepth)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Camera__get_aspect, Camera_Get_Custom_PropAspect)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Camera__get_cullingMask, Camera_Get_Custom_PropCullingMask)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Camera__get_eventMask, Camera_Get_Custom_PropEventMask)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Camera__set_eventMask, Camera_Set_Custom_PropEventMask)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Camera__INTERNAL_get_rect, Camera_CUSTOM_INTERNAL_get_rect)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Camera__INTERNAL_set_rect, Camera_CUSTOM_INTERNAL_set_rect)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Camera__INTERNAL_get_pixelRect, Camera_CUSTOM_INTERNAL_get_pixelRect)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Camera__get_targetTexture, Camera_Get_Custom_PropTargetTexture)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Camera__get_pixelWidth, Camera_Get_Custom_PropPixelWidth)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Camera__get_pixelHeight, Camera_Get_Custom_PropPixelHeight)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Camera__get_clearFlags, Camera_Get_Custom_PropClearFlags)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Camera__INTERNAL_CALL_WorldToScreenPoint, Camera_CUSTOM_INTERNAL_CALL_WorldToScreenPoint)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Camera__INTERNAL_CALL_WorldToViewportPoint, Camera_CUSTOM_INTERNAL_CALL_WorldToViewportPoint)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Camera__INTERNAL_CALL_ViewportToWorldPoint, Camera_CUSTOM_INTERNAL_CALL_ViewportToWorldPoint)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Camera__INTERNAL_CALL_ScreenToWorldPoint, Camera_CUSTOM_INTERNAL_CALL_ScreenToWorldPoint)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Camera__INTERNAL_CALL_ScreenToViewportPoint, Camera_CUSTOM_INTERNAL_CALL_ScreenToViewportPoint)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Camera__INTERNAL_CALL_ViewportPointToRay, Camera_CUSTOM_INTERNAL_CALL_ViewportPointToRay)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Camera__INTERNAL_CALL_ScreenPointToRay, Camera_CUSTOM_INTERNAL_CALL_ScreenPointToRay)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Camera__get_main, Camera_Get_Custom_PropMain)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Camera__get_current, Camera_Get_Custom_PropCurrent)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Camera__get_allCameras, Camera_Get_Custom_PropAllCameras)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Camera__GetScreenWidth, Camera_CUSTOM_GetScreenWidth)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Camera__GetScreenHeight, Camera_CUSTOM_GetScreenHeight)
