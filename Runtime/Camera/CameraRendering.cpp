/*
 * Draws one camera's frame and holds the choices it rests on: rendering path, HDR, target and
 * clear. RenderFrame makes the camera current, draws the depth textures, calls SetupRender to pick
 * the target and load matrices and shader values, then DoRender for the scene, and last the image
 * filters. SetupRender also serves the depth passes, with flags that leave the target alone. The
 * visible nodes must already have been culled, as nothing here culls. Time and quality settings
 * come through GetCameraFrameValues, read afresh at each use.
 */
#include "Runtime/Camera/CameraRendering.h"

#include <algorithm>
#include <cmath>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/ReplacementRendering.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/GfxDevice/GfxCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Shaders/VireoPropertySheet.h"

namespace
{
    CameraFrameValuesSource gFrameValuesSource = nullptr;

    void RenderCameraFrame(Camera& camera, int renderFlags, Shader* shader, const std::string& tag)
    {
        camera.RenderFrame(renderFlags, shader, tag);
    }

    // An index outside the built-in table is ignored, so a parameter name that has no slot does no
    // harm.
    void SetBuiltinVector(int index, float x, float y, float z, float w)
    {
        if (index >= 0 && index < kBuiltinVectorCount)
            GetGfxDevice().GetBuiltinParamValues().SetVector(index, x, y, z, w);
    }

    // The index is used as it comes, so it must be a valid slot; the calls here pass the two
    // constants below. All 16 floats are copied in the matrix's storage order.
    void SetBuiltinMatrix(int index, const Matrix4x4f& m)
    {
        std::copy(m.GetPtr(), m.GetPtr() + 16, GetGfxDevice().GetBuiltinParamValues().matrices[index]);
    }

    // Keeps the step within 0.005 to 0.2 seconds, so the reciprocal taken from it stays between 5
    // and 200. A paused frame with a step of 0 gives 0.005 and 200 instead of a division by zero.
    float ClampDelta(float dt)
    {
        return std::min(std::max(dt, 0.005f), 0.2f);
    }

    // Device clear bits of a camera's clear flags.
    uint32_t ClearBitsForFlags(int clearFlags)
    {
        if (clearFlags == Camera::kDepthOnly)
            return kGfxClearDepth | kGfxClearStencil;
        if (clearFlags == Camera::kDontClear)
            return 0;
        // Skybox and solid colour both end here, as does any unknown value. A skybox camera thus
        // has its background colour underneath if no sky material is found.
        return kGfxClearAll;
    }

    Shader* FindSupportedShader(const char* name)
    {
        ScriptMapper* mapper = GetScriptMapperPtr();
        Shader* shader = mapper != nullptr ? mapper->FindShader(name) : nullptr;
        return shader != nullptr && shader->IsSupported() ? shader : nullptr;
    }

    // The caller's pointer becomes null even when there is no pool, so a second release of the
    // same slot does nothing.
    void ReleaseToPool(RenderTexture*& texture)
    {
        if (texture == nullptr)
            return;
        if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
            pool->ReleaseTempBuffer(texture);
        texture = nullptr;
    }

    // Temporary textures of the camera's size, and the back buffer's viewport, while a camera
    // renders.
    class CameraRenderTargetHost : public IRenderTargetHost
    {
    public:
        // False leaves rect as it was when no camera is current. RenderFrame therefore sets the
        // current camera before it asks for a texture.
        bool GetCurrentCameraPixelRect(Rectf& rect) override
        {
            Camera* camera = GetRenderManager().GetCurrentCameraPtr();
            if (camera == nullptr)
                return false;
            rect = camera->GetScreenViewportRect(false);
            return true;
        }
        void GetBackBufferViewport(int viewport[4]) override
        {
            RectInt rect = RectfToRectInt(GetRenderManager().GetWindowRect());
            ClipRectToScreen(GetGfxDevice(), rect);
            viewport[0] = rect.x;
            viewport[1] = rect.y;
            viewport[2] = rect.width;
            viewport[3] = rect.height;
        }
    };
    CameraRenderTargetHost gCameraTargetHost;

    // Installs the camera host for one camera render, giving back the previous one after.
    class ScopedCameraTargetHost
    {
    public:
        // The member is initialised before the body runs, so the previous host is read before it
        // is replaced. Renders nested inside one another unwind in order, each giving back the
        // host it found.
        ScopedCameraTargetHost() : m_Previous(&GetRenderTargetHost()) { SetRenderTargetHost(&gCameraTargetHost); }
        ~ScopedCameraTargetHost() { SetRenderTargetHost(m_Previous); }
        // A copy would give the previous host back a second time, possibly in the middle of
        // another render.
        ScopedCameraTargetHost(const ScopedCameraTargetHost&) = delete;
        ScopedCameraTargetHost& operator=(const ScopedCameraTargetHost&) = delete;

    private:
        IRenderTargetHost* m_Previous;
    };

    // Slots in the device's built-in matrix array, used by SetupCameraShaderParams.
    const int kMatWorldToCamera = 3;
    const int kMatCameraToWorld = 4;
}

void SetCameraFrameValuesSource(CameraFrameValuesSource source)
{
    gFrameValuesSource = source;
}

// Without a source the caller gets default-constructed values, so this can be called before one is
// set.
CameraFrameValues GetCameraFrameValues()
{
    return gFrameValuesSource != nullptr ? gFrameValuesSource() : CameraFrameValues();
}

void InstallCameraRendering()
{
    SetCameraRenderFunction(&RenderCameraFrame);
}

// The loop is made at first use and then kept for later frames.
RenderLoop* Camera::GetRenderLoop()
{
    if (m_RenderLoop == nullptr)
        m_RenderLoop = CreateRenderLoop(*this);
    return m_RenderLoop;
}

Shader* Camera::GetReplacementShader() const
{
    // The camera holds just the instance ID, so the shader is looked up at every call and no
    // pointer is kept that could outlive it.
    return static_cast<Shader*>(PPtr<Object>::ResolveTyped(m_ReplacementShader, ClassID_Shader));
}

// Turns the wished path into one the hardware can run, stepping down from pre-pass to forward to
// vertex. A pre-pass wish on an orthographic camera, for example, fails the first test and becomes
// forward when the shader level is at least 20 and forward is allowed, otherwise vertex. Other
// values are returned unchanged. SetupRender, DoRender and the HDR tests all ask here, so they
// agree on the path.
int Camera::CalculateRenderingPath() const
{
    int path = m_RenderingPath;
    if (path == kRenderPathUsePlayerSettings)
        path = GetCameraFrameValues().playerRenderingPath;
    const GfxCaps& caps = GetGraphicsCaps();
    if (path == kRenderPathPrePass && caps.allowsRenderingPath2 && !m_Orthographic && RenderTexture::IsEnabled())
        return kRenderPathPrePass;
    if (path == kRenderPathPrePass || path == kRenderPathForward)
    {
        if (caps.shaderLevel < 20)
            return kRenderPathVertex;
        return caps.allowsRenderingPath1 ? kRenderPathForward : kRenderPathVertex;
    }
    return path;
}

bool Camera::ShouldUseHDR() const
{
    const GfxCaps& caps = GetGraphicsCaps();
    const int format = GetGfxDevice().GetDefaultHDRRTFormat();
    // The format is checked against the table size before it is used as an index, because the
    // device may report one outside it.
    const bool supported = format >= 0 && format < kRTFormatTableSize && caps.supportsRenderTextureFormat[format];
    // Anti-aliasing rules HDR out except on the pre-pass path. With a setting of 4, a forward
    // camera gets false and a pre-pass camera can still get true.
    return m_HDR && supported &&
           (GetCameraFrameValues().antiAliasing == 0 || CalculateRenderingPath() == kRenderPathPrePass);
}

bool Camera::CheckHDRSupport() const
{
    if (GetCameraFrameValues().antiAliasing > 0 && CalculateRenderingPath() == kRenderPathForward)
        VIREO_REPORT("HDR and MultisampleAntiAliasing (in Forward Rendering Path) is not supported. This camera will "
                     "render without HDR buffers. Disable Antialiasing in the Quality settings if you want to use HDR.",
                     kReportWarning, GetInstanceID());
    const int format = GetGfxDevice().GetDefaultHDRRTFormat();
    if (format >= 0 && format < kRTFormatTableSize && GetGraphicsCaps().supportsRenderTextureFormat[format])
        return true;
    VIREO_REPORT("HDR RenderTexture format is not supported on this platform. This camera will render without HDR "
                 "buffers.",
                 kReportWarning, GetInstanceID());
    return false;
}

// Pre-pass needs an intermediate target in every case. Otherwise only filters that run after the
// opaque geometry ask for one, and multisampled render-to-texture overrules even those.
bool Camera::NeedsIntermediateTarget() const
{
    if (CalculateRenderingPath() == kRenderPathPrePass)
        return true;
    if (GetCameraFrameValues().antiAliasing > 1 && GetGraphicsCaps().hasMultisampledRenderToTexture)
        return false;
    const ImageFilters* filters = FindCameraImageFilters(*this);
    return filters != nullptr && !filters->GetAfterOpaqueFilters().empty();
}

// Decides whether SetupRender skips the filters' textures and the target texture altogether.
bool Camera::RendersToBackBuffer(bool needsIntermediate) const
{
    if (needsIntermediate || GetTargetTexture() != nullptr || m_TargetColorBuffer != nullptr)
        return false;
    if (GetCameraFrameValues().antiAliasing > 1 && GetGraphicsCaps().hasMultisampledRenderToTexture)
        return true;
    // A depth-only or don't-clear camera builds on colour already in the back buffer, so it draws
    // straight there. A false result does not by itself mean a texture: a solid-colour camera
    // without filters or target finds none in SetupRender and still draws to the screen.
    return m_ClearFlags != kSkybox && m_ClearFlags != kSolidColor;
}

// The pre-pass path gives 1 whatever the target's own setting, as does a camera without a target
// texture.
int Camera::GetTargetAntiAliasing() const
{
    RenderTexture* target = static_cast<RenderTexture*>(GetTargetTexture());
    if (target != nullptr && GetGraphicsCaps().hasMultisampledRenderToTexture &&
        CalculateRenderingPath() != kRenderPathPrePass)
        return target->GetAntiAliasing();
    return 1;
}

// Prepares the device for drawing with this camera. Flag 4 prepares the image filters, and flag 16
// picks their last target in place of the first. Matrices and shader values are loaded whatever
// the flags, which is what the depth passes rely on when they pass 0.
void Camera::SetupRender(int renderFlags)
{
    m_UsingHDR = ShouldUseHDR();
    const bool needsIntermediate = NeedsIntermediateTarget();
    GfxDevice& device = GetGfxDevice();
    RenderManager& manager = GetRenderManager();
    // A camera without filters gets a filter set only when it needs intermediate targets.
    ImageFilters* filters = needsIntermediate ? &GetCameraImageFilters(*this) : FindCameraImageFilters(*this);
    // The filters must be prepared before their targets are asked for below, with the HDR choice
    // made at the top of this method.
    if ((renderFlags & 4) && filters != nullptr)
        filters->Prepare(needsIntermediate, m_UsingHDR, GetTargetAntiAliasing());

    m_CurrentTargetTexture = nullptr;
    if (!RendersToBackBuffer(needsIntermediate))
    {
        RenderTexture* intermediate = nullptr;
        if (filters != nullptr)
            intermediate = (renderFlags & 16) ? filters->GetLastTarget() : filters->GetFirstTarget();
        // A filter texture takes precedence, so the scene is drawn there first and the camera's
        // own target is the fallback.
        m_CurrentTargetTexture = intermediate != nullptr ? intermediate : GetTargetTexture();
    }
    manager.SetCurrentViewPort(RectfToRectInt(GetScreenViewportRect(false)));

    if (renderFlags & 2)
    {
        RenderTexture* texture = nullptr;
        if (m_CurrentTargetTexture != nullptr && RenderTexture::IsEnabled())
            texture = static_cast<RenderTexture*>(m_CurrentTargetTexture)->EnsureCreated();
        RenderSurfaceHandle color, depth;
        int face = -1;
        if (texture != nullptr)
        {
            color = texture->GetColorSurfaceHandle();
            depth = texture->GetDepthSurfaceHandle();
            // A face is passed for cube textures only; -1 stands for no face.
            if (texture->GetDimension() == kTexDimCUBE)
                face = m_TargetCubemapFace;
        }
        else
        {
            // With no texture in use, the surfaces given to SetTargetBuffers are taken; null ones
            // mean the screen. Their owner then becomes the current target, so that the viewport
            // choice below treats them as a texture.
            color = m_TargetColorBuffer;
            depth = m_TargetDepthBuffer;
            m_CurrentTargetTexture = static_cast<Texture*>(PPtr<Object>::ResolveTyped(m_TargetBuffersOwner, ClassID_RenderTexture));
            texture = static_cast<RenderTexture*>(m_CurrentTargetTexture);
        }
        int width = 0, height = 0;
        device.GetRenderSurfaceSize(color, width, height);
        RenderTexture::SetActiveSurfaces(1, &color, depth, texture, width, height, face, 0);

        RectInt viewport = m_CurrentTargetTexture == nullptr ? manager.GetCurrentViewPort()
                                                             : RectfToRectInt(GetRenderRectangle());
        ClipRectToScreen(device, viewport);
        device.SetViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    }

    device.SetProjectionMatrix(GetProjectionMatrix().GetPtr());
    device.SetViewMatrix(GetWorldToCameraMatrix().GetPtr());
    SetupCameraShaderParams();
}

// Fills the global shader values that depend on the camera or the time. It reads the projection's
// near and far distances and the device's projection flip, so it has to run again whenever the
// camera's set-up changes.
void Camera::SetupCameraShaderParams()
{
    // The camera's built-in vectors, looked up by name once.
    static const int kCameraPosition = FindBuiltinVectorParam("_WorldSpaceCameraPos");
    static const int kTime = FindBuiltinVectorParam("_Time");
    static const int kSinTime = FindBuiltinVectorParam("_SinTime");
    static const int kCosTime = FindBuiltinVectorParam("_CosTime");
    static const int kPiTime = FindBuiltinVectorParam("_PiTime");
    static const int kDeltaTime = FindBuiltinVectorParam("vireo_DeltaTime");
    static const int kProjectionParams = FindBuiltinVectorParam("_ProjectionParams");
    static const int kScreenParams = FindBuiltinVectorParam("_ScreenParams");
    static const int kZBufferParams = FindBuiltinVectorParam("_ZBufferParams");
    static const int kColorSpaceGrey = FindBuiltinVectorParam("vireo_ColorSpaceGrey");
    const Vector3f position = GetPosition();
    SetBuiltinVector(kCameraPosition, position.x, position.y, position.z, 0.0f);

    // Identity remains in place for a game object without a Transform.
    Matrix4x4f worldToCamera, cameraToWorld;
    worldToCamera.SetIdentity();
    cameraToWorld.SetIdentity();
    if (Transform* transform = QueryComponent<Transform>())
    {
        worldToCamera = transform->GetWorldToLocalMatrixNoScale();
        cameraToWorld = transform->GetLocalToWorldMatrixNoScale();
    }
    SetBuiltinMatrix(kMatWorldToCamera, worldToCamera);
    SetBuiltinMatrix(kMatCameraToWorld, cameraToWorld);
    // The camera's rotation with its position removed and Y mirrored, for shaders that look up
    // reflections by direction.
    Matrix4x4f reflection = cameraToWorld;
    reflection.SetTranslate(Vector3f(0, 0, 0));
    reflection.Scale(Vector3f(1, -1, 1));
    static CachedPropertyName reflectionName("_Reflection");
    Glazework::GetGlobalProperties().SetFloatArray(reflectionName.Get(), 16, reflection.GetPtr());

    SetCameraWorldClipPlanes();

    const CameraFrameValues frame = GetCameraFrameValues();
    const float t = float(frame.time + frame.timeOffset);
    const float dt = ClampDelta(frame.deltaTime);
    const float sdt = ClampDelta(frame.smoothDeltaTime);
    const float pi = 3.14159265358979f;
    // Four speeds of one clock: t = 40 gives 2, 40, 80 and 120.
    SetBuiltinVector(kTime, t / 20.0f, t, t * 2.0f, t * 3.0f);
    SetBuiltinVector(kSinTime, std::sin(t / 8.0f), std::sin(t / 4.0f), std::sin(t / 2.0f), std::sin(t));
    SetBuiltinVector(kCosTime, std::cos(t / 8.0f), std::cos(t / 4.0f), std::cos(t / 2.0f), std::cos(t));
    // Each multiple is wrapped at pi so the values stay small however long the program runs; t = 4
    // gives about 0.858 in the first.
    SetBuiltinVector(kPiTime, std::fmod(t, pi), std::fmod(2.0f * t, pi), std::fmod(3.0f * t, pi),
                     std::fmod(4.0f * t, pi));
    SetBuiltinVector(kDeltaTime, dt, 1.0f / dt, sdt, 1.0f / sdt);

    const float zNear = GetProjectionNear();
    const float zFar = GetProjectionFar();
    const float flip = GetGfxDevice().GetInvertProjection() ? -1.0f : 1.0f;
    SetBuiltinVector(kProjectionParams, flip, zNear, zFar, 1.0f / zFar);

    const Rectf screen = GetScreenViewportRect(true);
    // The last two values are one plus the size of a pixel: a width of 1000 gives 1.001.
    SetBuiltinVector(kScreenParams, screen.width, screen.height, 1.0f + 1.0f / screen.width,
                     1.0f + 1.0f / screen.height);

    // Factors that turn a depth value d from 0 to 1 back into distance. With near 1 and far 100, r
    // is 100 and the vector is -99, 100, -0.99, 1. Then 1 / (z * d + w) gives 1 at d = 0 and 100
    // at d = 1, the two planes, while 1 / (x * d + y) gives the same distance as a fraction of
    // far, 0.01 and 1.
    const float r = zFar / zNear;
    SetBuiltinVector(kZBufferParams, 1.0f - r, r, (1.0f - r) / zFar, r / zFar);

    // Middle grey in the working colour space. The sRGB curve turns 0.5 into (0.5 + 0.055) / 1.055
    // = 0.526066, raised to 2.4, about 0.214.
    const float grey = frame.linearColorSpace ? std::pow(0.526066f, 2.4f) : 0.5f;
    SetBuiltinVector(kColorSpaceGrey, grey, grey, grey, 0.5f);
}

void Camera::Clear(bool colorOnly)
{
    uint32_t bits = ClearBitsForFlags(int(m_ClearFlags));
    // A depth-only camera has no colour bit, so a colour-only clear leaves nothing to do and
    // returns below.
    if (colorOnly)
        bits &= kGfxClearColor;
    if (bits == 0)
        return;
    ColorRGBAf color = m_BackGroundColor;
    // Alpha is not a colour and keeps its value.
    if (GetCameraFrameValues().linearColorSpace)
        color = ColorRGBAf(GammaToLinearSpace(color.r), GammaToLinearSpace(color.g), GammaToLinearSpace(color.b), color.a);
    const float rgba[4] = {color.r, color.g, color.b, color.a};
    GfxDevice& device = GetGfxDevice();
    RectInt rect = RectfToRectInt(GetRenderRectangle());
    ClipRectToScreen(device, rect);
    // The scissor confines the clear to this camera's rectangle; otherwise a small viewport would
    // wipe what other cameras drew around it. It is switched off afterwards so that later draws
    // are not cut.
    device.SetScissorRect(rect.x, rect.y, rect.width, rect.height);
    device.Clear(bits, rgba, 1.0f, 0);
    device.DisableScissor();
}

Vireo::Material* Camera::GetSkyboxMaterial() const
{
    if (GameObject* go = GetGameObjectPtr())
    {
        Skybox* skybox = go->QueryComponent<Skybox>();
        // A Skybox that is disabled or has no material does not hide the render settings' sky; the
        // search goes on below.
        if (skybox != nullptr && skybox->GetEnabled())
            if (Vireo::Material* material = skybox->GetMaterial())
                return material;
    }
    RenderSettings* settings = GetRenderSettingsPtr();
    if (settings == nullptr)
        return nullptr;
    return static_cast<Vireo::Material*>(
        PPtr<Object>::ResolveTyped(settings->GetSkyboxMaterialInstanceID(), ClassID_Material));
}

void Camera::RenderSkybox()
{
    if (m_ClearFlags != kSkybox)
        return;
    if (Vireo::Material* material = GetSkyboxMaterial())
        DrawSkybox(material, *this);
}

// Draws the nodes found by the last cull, between the pre-render and post-render messages. The
// messages are left out when the caller passed its own shader, but still sent when the replacement
// is the camera's stored one.
void Camera::DoRender(bool explicitReplacement, Shader* replacementShader, const std::string& replacementTag)
{
    if (!IsValidToRender())
        return;
    GameObject* go = GetGameObjectPtr();
    if (!explicitReplacement && go != nullptr)
    {
        MessageData data;
        go->SendEngineMessage(kOnPreRender, data, m_PreRenderReceivers);
    }
    DoRenderLoop(*GetRenderLoop(), CalculateRenderingPath(), m_VisibleNodes, false, replacementShader, replacementTag);
    if (!explicitReplacement && go != nullptr)
    {
        MessageData data;
        go->SendEngineMessage(kOnPostRender, data, m_PostRenderReceivers);
    }
    // The render loop can leave these device settings changed, so they are put back for whatever
    // draws next.
    GetGfxDevice().SetNormalizationBackface(kNormalizationDisabled, false);
}

void Camera::RenderFrame(int renderFlags, Shader* replacementShader, const std::string& replacementTag)
{
    if (!HasGfxDevice())
        return;
    // Remembered before the stored shader is filled in, since DoRender must tell a shader given by
    // the caller from the camera's own. A caller's shader brings its own tag; otherwise shader and
    // tag both come from the camera.
    const bool explicitReplacement = replacementShader != nullptr;
    std::string tag = replacementTag;
    if (!explicitReplacement)
    {
        replacementShader = GetReplacementShader();
        tag = m_ReplacementTag;
    }
    // Lives until the end of the frame, so temporary textures asked for in between take this
    // camera's size.
    ScopedCameraTargetHost host;
    const Vector3f position = GetPosition();
    // Distance since the last rendered frame times frames per second: a move of 0.5 at 60 gives a
    // velocity of 30. It is taken before m_LastPosition is overwritten.
    m_Velocity = (position - m_LastPosition) * GetCameraFrameValues().inverseFrameTime;
    m_LastPosition = position;
    GetRenderManager().SetCurrentCamera(this);

    // Comes before SetupRender because the depth passes activate their own textures; SetupRender
    // then chooses the camera's real target when flag 2 is set.
    RenderDepthTextures();
    SetupRender(renderFlags | 4);
    DoRender(explicitReplacement, replacementShader, tag);
    // Flag 1 lets a disabled camera, rendered by hand, have its flares and filters too. By now the
    // shader may be the stored one, so either kind of replacement leaves out flares and object
    // callbacks.
    if ((renderFlags & 1) || GetEnabled())
    {
        if (replacementShader == nullptr)
            RenderFlaresAndObjects();
        GetRenderLoop()->RunImageFilters(static_cast<RenderTexture*>(GetTargetTexture()), false);
    }
    // The textures go back to the pool last, as the scene and the filters may still read them.
    ReleaseTemporaryTextures(*GetRenderLoop());
    ReleaseDepthTextures();
}

Shader* Camera::GetDepthTextureShader() const
{
    return FindSupportedShader("Hidden/Camera-DepthTexture");
}

Shader* Camera::GetDepthNormalsTextureShader() const
{
    return FindSupportedShader("Hidden/Camera-DepthNormalTexture");
}

void Camera::ReleaseDepthTextures()
{
    ReleaseToPool(m_DepthTexture);
    ReleaseToPool(m_DepthNormalsTexture);
}

void Camera::RenderDepthTextures()
{
    // A built-in keyword: its index is fixed, no name is looked up.
    const int softKeyword = kKeywordSoftParticlesOn;
    // Keywords are global, so the state an earlier camera left is cleared before this camera
    // decides for itself.
    g_ShaderKeywords.Disable(softKeyword);
    const bool soft = GetCameraFrameValues().softParticles;
    const int path = CalculateRenderingPath();
    int mode = m_DepthTextureMode;
    const GfxCaps& caps = GetGraphicsCaps();
    if (soft && path == kRenderPathPrePass)
        g_ShaderKeywords.Enable(softKeyword);
    if (path == kRenderPathPrePass)
    {
        // The pre-pass loop makes these itself.
        if (!caps.hasNativeDepthTexture)
            mode |= kDepthTexDepthBit;
        else
            mode &= ~kDepthTexDepthBit;
        mode &= ~kDepthTexDepthNormalsBit;
    }
    // The pre-pass soft-particle keyword was set earlier so that it survives this return.
    if (mode == 0 || caps.shaderLevel < 20 || !RenderTexture::IsEnabled() ||
        !caps.supportsRenderTextureFormat[kRTFormatDepth])
        return;
    // On the other paths soft particles are turned on only when a depth texture is asked for,
    // since they have to read one.
    if (soft && (mode & kDepthTexDepthBit))
        g_ShaderKeywords.Enable(softKeyword);
    if (!IsValidToRender())
        return;
    if (mode & kDepthTexDepthBit)
        RenderDepthTexture(m_DepthTexture, kRTFormatDepth, GetDepthTextureShader(), ColorRGBAf(1, 1, 1, 1),
                           "_CameraDepthTexture");
    if (mode & kDepthTexDepthNormalsBit)
        RenderDepthTexture(m_DepthNormalsTexture, 0, GetDepthNormalsTextureShader(), ColorRGBAf(0.5f, 0.5f, 1, 1),
                           "_CameraDepthNormalsTexture");
    // The passes leave their own textures active, so the camera's current target is made active
    // again.
    RenderTexture::SetActive(static_cast<RenderTexture*>(m_CurrentTargetTexture), -1, 0);
}

void Camera::RenderDepthTexture(RenderTexture*& slot, int colorFormat, Shader* shader, const ColorRGBAf& clearColor,
                                const char* property)
{
    if (shader == nullptr)
        return;
    // Gives back a texture still held in the slot, which would otherwise be lost to the pool when
    // the slot is overwritten.
    ReleaseToPool(slot);
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    if (pool == nullptr)
        return;
    // The size -1 asks for the camera's size, which the host installed by RenderFrame supplies.
    slot = pool->GetTempBuffer(-1, -1, 1, colorFormat, 0, 1, 1);
    if (slot == nullptr)
        return;
    RenderTexture::SetActive(slot, -1, 0);
    GfxDevice& device = GetGfxDevice();
    const float rgba[4] = {clearColor.r, clearColor.g, clearColor.b, clearColor.a};
    device.Clear(kGfxClearAll, rgba, 1.0f, 0);
    // Without flag 2 the texture just activated stays the target; the call loads the camera's
    // matrices and shader values for the pass.
    SetupRender(0);
    // Uses the same visible nodes as the main pass, so no second cull is needed.
    RenderSceneShaderReplacement(m_VisibleNodes, shader, "RenderType");
    device.SetNormalizationBackface(kNormalizationDisabled, false);
    // Made visible to shaders after it has been drawn, under the name the scene's shaders read it
    // by.
    SetGlobalTextureProperty(slot, FastPropertyName(property));
}
