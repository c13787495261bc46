/*
 * Blurs a collected screen shadow by drawing it once, as a full-screen quad, into a temporary
 * texture. The blur materials are cached by instance ID and made again when they or their shader
 * have gone. BlurScreenShadows picks a material, scales the tap offsets for the window and the
 * texture, draws, and then gives the collected texture back to the pool. The caller goes on with
 * the returned texture, which is the collected one when nothing could be drawn.
 */
#include "Runtime/Camera/ScreenShadows.h"

#include <algorithm>
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
    // Tap positions in texels of the collected texture, before the radius scales them. They are
    // not unit vectors: the second is about 1.24 long.
    const float kBlurOffsets[8][2] = {{-0.957152f, -0.387798f}, {-0.799006f, 0.953368f}, {0.940856f, 0.726248f},
                                      {0.59923f, -0.8810998f},  {-0.288248f, -0.8555254f}, {0.038728f, 0.890072f},
                                      {0.9541f, -0.130284f},    {-0.455428f, 0.317178f}};

    // By instance ID: a material whose shader went away (a new engine start-up) is made again.
    int gBlurMaterials[2] = {0, 0};

    Vireo::Material* BlurMaterial(bool rotated)
    {
        // A reference into the cache, so the assignments below update the stored ID.
        int& id = gBlurMaterials[rotated ? 1 : 0];
        Vireo::Material* material = id != 0 ? static_cast<Vireo::Material*>(Object::FindLoadedObject(id)) : nullptr;
        // The shader itself, not the default a material falls back to when its shader is gone.
        if (material != nullptr && material->GetShaderReference() != nullptr)
            return material;
        if (material != nullptr)
            Object::DestroyObject(material);
        // Cleared before the lookup, so that the early return below leaves no ID of a destroyed
        // material and the next call tries again.
        id = 0;
        ScriptMapper* mapper = GetScriptMapperPtr();
        Shader* shader =
            mapper != nullptr ? mapper->FindShader(rotated ? "Hidden/Shadow-ScreenBlurRotated" : "Hidden/Shadow-ScreenBlur")
                              : nullptr;
        if (shader == nullptr)
            return nullptr;
        material = Vireo::Material::CreateMaterial(shader, kHideAndDontSave);
        id = material != nullptr ? material->GetInstanceID() : 0;
        return material;
    }
}  // namespace

float ComputeShadowBlurScreenFactor(float screenWidth, float screenHeight)
{
    // The factors are 1/640 and 1/480. An 800 by 600 window gives 1.25 × 1.25 = 1.5625; 1280 by
    // 720 gives 2 × 1.5 = 3, held to 2.
    const float g = (screenWidth * 0.0015625f) * (screenHeight * 0.0020833334f);
    return g < 1.0f ? 1.0f : std::min(2.0f, g);
}

Vireo::Material* GetShadowBlurMaterial(bool rotated) { return BlurMaterial(rotated); }

RenderTexture* BlurScreenShadows(RenderTexture* collected, float farClip, float softness, float softnessFade)
{
    if (collected == nullptr)
        return nullptr;
    Vireo::Material* plain = BlurMaterial(false);
    Vireo::Material* rotated = BlurMaterial(true);
    Vireo::Material* material = nullptr;
    float radius = softness;
    if (rotated != nullptr && rotated->GetShader()->IsSupported())
    {
        material = rotated;
        radius = softness * 0.8f;
    }
    else
        material = plain;
    // Without a blur shader the collected shadow stays as it is.
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    if (material == nullptr || pool == nullptr)
        return collected;

    static const FastPropertyName params("vireo_ShadowBlurParams");
    // farClip must not be zero. With farClip 1000 and softnessFade 1 the values are 0.0002 and
    // 0.004.
    Glazework::GetGlobalProperties().SetVector(params, 0.2f / farClip, 4.0f * softnessFade / farClip, 0.0f, 0.0f);
    collected->SetFilterMode(kTexFilterNearest);
    collected->ApplySettings();
    RenderTexture* blurred = pool->GetTempBuffer(-1, -1, 0, kRTFormatARGB32, 0, TempRenderTexturePool::kReadWriteLinear, 1);
    // The collected texture has not been released yet, so the caller still holds a valid one.
    if (blurred == nullptr)
        return collected;
    RenderTexture::SetActive(blurred);
    GfxDevice& device = GetGfxDevice();
    // Saved here and put back after the draw, so the caller's setting survives the blur.
    const bool renderFlag = device.GetGlobalRenderFlag();
    device.SetGlobalRenderFlag(false);

    const Rectf& window = GetRenderManager().GetWindowRect();
    // For softness 4 with the rotated blur in a 1280 by 720 window: 3.2 × 2 = 6.4, so the first
    // tap lies about 6.1 texels to the left.
    const float o = radius * ComputeShadowBlurScreenFactor(window.width, window.height);
    {
        DeviceMatrixState matrices;
        const float clear[4] = {1.0f, 0.0f, 1.0f, 0.0f};
        device.Clear(kGfxClearColor, clear, 1.0f, 0);
        LoadFullScreenOrthoMatrix(-1.0f, 100.0f, false);
        Matrix4x4f identity;
        device.SetWorldMatrix(identity.SetIdentity().GetPtr());
        const float tx = 1.0f / float(collected->GetDataWidth()), ty = 1.0f / float(collected->GetDataHeight());
        static const FastPropertyName names[8] = {
            FastPropertyName("_BlurOffsets0"), FastPropertyName("_BlurOffsets1"), FastPropertyName("_BlurOffsets2"),
            FastPropertyName("_BlurOffsets3"), FastPropertyName("_BlurOffsets4"), FastPropertyName("_BlurOffsets5"),
            FastPropertyName("_BlurOffsets6"), FastPropertyName("_BlurOffsets7")};
        // The material is shared between calls while radius and texture size vary, so the offsets
        // are set again for each blur, before SetPass.
        for (int i = 0; i < 8; ++i)
            material->SetColor(names[i], ColorRGBAf(kBlurOffsets[i][0] * o * tx, kBlurOffsets[i][1] * o * ty, 0.0f, 0.0f));
        static const FastPropertyName mainTex("_MainTex");
        material->SetTexture(mainTex, collected);
        material->SetPass(0);
        device.ImmediateBegin(kPrimitiveQuads);
        const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        // Each corner serves as both position and texture coordinate, which stretches the whole
        // collected texture over the target.
        for (const auto& c : corners)
        {
            device.ImmediateTexCoord(0, c[0], c[1], 0.0f);
            device.ImmediateVertex(c[0], c[1], 0.0f);
        }
        device.ImmediateEnd();
    }
    // Released only after the draw that samples it; from here on the caller must use the returned
    // texture instead.
    pool->ReleaseTempBuffer(collected);
    device.SetGlobalRenderFlag(renderFlag);
    return blurred;
}
