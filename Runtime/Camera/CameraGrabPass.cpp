// The screen grab of a shader's grab pass: the current camera's viewport copied into a
// temporary render texture of the pool.
#include "Runtime/Camera/CameraGrabPass.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Shaders/IntShader.h"

namespace
{
    // Gives null both without a render manager and when no camera is current. The callers below
    // treat the two cases alike and do nothing.
    Camera* CurrentCamera()
    {
        RenderManager* manager = GetRenderManagerPtr();
        return manager != nullptr ? manager->GetCurrentCameraPtr() : nullptr;
    }

    class CameraGrabPassServices : public Glazework::GrabPassServices
    {
    public:
        bool IsRenderTextureEnabled() override { return RenderTexture::IsEnabled(); }

        // On false the three outputs are left unwritten, so the caller must not read them.
        bool GetCurrentCamera(float viewport[4], float projection[16], bool* hdr) override
        {
            Camera* camera = CurrentCamera();
            if (camera == nullptr)
                return false;
            // The same rectangle, with the same argument, is used by GrabPixels below. The two
            // must stay in step, or the reported viewport would not describe the pixels copied.
            const Rectf rect = camera->GetScreenViewportRect(false);
            viewport[0] = rect.x;
            viewport[1] = rect.y;
            viewport[2] = rect.width;
            viewport[3] = rect.height;
            const float* matrix = camera->GetProjectionMatrix().GetPtr();
            for (int i = 0; i < 16; ++i)
                projection[i] = matrix[i];
            *hdr = camera->IsUsingHDR();
            return true;
        }

        bool GetActiveRenderTextureSize(int* width, int* height) override
        {
            // A null active texture is reported as false with the sizes untouched.
            RenderTexture* active = RenderTexture::GetActive();
            if (active == nullptr)
                return false;
            *width = active->GetDataWidth();
            *height = active->GetDataHeight();
            return true;
        }

        // The texture stays taken from the pool until ReleaseTempBuffer gets it back. Null means
        // there is no pool, or that the pool gave none.
        TexEnvTexture* GetTempBuffer(int width, int height, int depthFormat, int colorFormat) override
        {
            TempRenderTexturePool* pool = GetTempRenderTexturePool();
            if (pool == nullptr)
                return nullptr;
            return pool->GetTempBuffer(width, height, depthFormat, colorFormat, 0, TempRenderTexturePool::kReadWriteDefault, 1);
        }

        void ReleaseTempBuffer(TexEnvTexture* texture) override
        {
            TempRenderTexturePool* pool = GetTempRenderTexturePool();
            // The cast is unchecked, so the texture passed in has to be a RenderTexture, as those
            // from GetTempBuffer are.
            if (pool != nullptr && texture != nullptr)
                pool->ReleaseTempBuffer(static_cast<RenderTexture*>(texture));
        }

        // The four rectangle arguments are ignored; the area comes from the current camera.
        void GrabPixels(TexEnvTexture* texture, int, int, int, int) override
        {
            Camera* camera = CurrentCamera();
            if (camera == nullptr || texture == nullptr)
                return;
            // The rectangle of the camera's viewport as the render loop draws it.
            const RectInt rect = RectfToRectInt(camera->GetScreenViewportRect(false));
            RenderTexture& grab = *static_cast<RenderTexture*>(texture);
            grab.GrabPixels(rect.x, rect.y, rect.width, rect.height);
            grab.FlipTexelOffsetY(false);
            grab.SetFilterMode(1);
        }
    };

    CameraGrabPassServices gGrabPassServices;
}

void InstallCameraGrabPass()
{
    Glazework::SetGrabPassServices(&gGrabPassServices);
}

void RemoveCameraGrabPass()
{
    Glazework::SetGrabPassServices(nullptr);
}
