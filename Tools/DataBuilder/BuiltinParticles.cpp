/*
 * Paints a 64 x 64 white disc with a soft edge into a new texture and binds it to a new material
 * of the given shader. The texture is made first because the material refers to it, and a failed
 * step returns false at once.
 */
#include "Tools/DataBuilder/BuiltinParticles.h"

#include <algorithm>
#include <cmath>
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/GfxDevice/TextureImage.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Tools/DataBuilder/DataFolderBuilder.h"
#include "Tools/DataBuilder/ShaderAssets.h"

namespace
{
    const SInt32 kParticleMaterialLocalID = 10300;
    const SInt32 kParticleTextureLocalID = 10302;
    const int kParticleTextureSide = 64;
    const char* const kParticleName = "Default-Particle";
}

bool AddBuiltinParticleMaterial(DataFolderBuilder& builder, SerializedFileWriter& resources, Shader& shader)
{
    Texture2D* texture = static_cast<Texture2D*>(builder.CreateObject(resources, ClassID_Texture2D, kParticleTextureLocalID));
    if (texture == nullptr || !texture->InitTexture(kParticleTextureSide, kParticleTextureSide, kTexFormatRGBA32, 0))
        return false;
    texture->SetName(kParticleName);
    // Alpha 1 at the centre down to 0 at the rim, squared so that the disc reads as soft.
    const float half = kParticleTextureSide * 0.5f;
    for (int y = 0; y < kParticleTextureSide; ++y)
        for (int x = 0; x < kParticleTextureSide; ++x)
        {
            // The half texel samples pixel centres, which keeps the disc symmetric: x = 0 gives
            // -0.984 and x = 63 gives +0.984.
            const float dx = (x + 0.5f - half) / half, dy = (y + 0.5f - half) / half;
            // Corners lie further than 1 from the centre and are clamped to 0.
            const float falloff = std::max(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy));
            // Falloff 0.5 gives alpha 0.5; from about 0.71 upwards the doubled square is capped at
            // 1.
            texture->SetPixel(0, x, y, ColorRGBAf(1.0f, 1.0f, 1.0f, std::min(1.0f, falloff * falloff * 2.0f)));
        }
    Vireo::Material* material = AddMaterial(builder, resources, &shader, kParticleName, kParticleMaterialLocalID);
    if (material == nullptr)
        return false;
    material->SetTexture(FastPropertyName("_MainTex"), texture);
    return true;
}
