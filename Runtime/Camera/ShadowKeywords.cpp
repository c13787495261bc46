#include "Runtime/Camera/ShadowKeywords.h"

#include "Runtime/Camera/ShadowCulling.h"
#include "Runtime/GfxDevice/GfxCaps.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Shaders/ShaderKeywords.h"

namespace
{
    const char* const kNames[kShadowKeywordCount] = {"SHADOWS_OFF",  "SHADOWS_DEPTH",         "SHADOWS_SCREEN",
                                                     "SHADOWS_CUBE", "SHADOWS_SOFT",          "SHADOWS_SPLIT_SPHERES",
                                                     "SHADOWS_NATIVE"};

    // The keywords are built into the registry ahead of any other, so their indices never
    // change and are looked up once; the render loops switch them per draw.
    const int* Indices()
    {
        static int indices[kShadowKeywordCount];
        static bool made = false;
        if (!made)
        {
            for (int k = 0; k < kShadowKeywordCount; ++k)
                indices[k] = ShaderKeywords::GetOrCreate(kNames[k]);
            made = true;
        }
        return indices;
    }

    void Switch(int keyword, bool on)
    {
        const int index = Indices()[keyword];
        if (on)
            g_ShaderKeywords.Enable(index);
        else
            g_ShaderKeywords.Disable(index);
    }
}  // namespace

const char* GetShadowKeywordName(int keyword)
{
    return keyword >= 0 && keyword < kShadowKeywordCount ? kNames[keyword] : nullptr;
}

int GetShadowKeywordIndex(int keyword)
{
    return keyword >= 0 && keyword < kShadowKeywordCount ? Indices()[keyword] : 64;
}

void ClearShadowKeywords()
{
    // Called around every forward draw: the bits of the seven keywords are gathered once and
    // the set changes in one step, as the seven switches one after another leave it.
    static ShaderKeywordSet on, off;
    static bool made = false;
    if (!made)
    {
        on.Enable(Indices()[kShadowsOff]);
        for (int k = kShadowsDepth; k < kShadowKeywordCount; ++k)
            off.Enable(Indices()[k]);
        made = true;
    }
    for (int w = 0; w < 2; ++w)
        g_ShaderKeywords.bits[w] = (g_ShaderKeywords.bits[w] | on.bits[w]) & ~off.bits[w];
}

void SelectShadowKeywords(int lightType, int shadowType, bool screenSpace, bool softAllowed)
{
    const GfxCaps& caps = GetGraphicsCaps();
    const LightingQuality quality = GetLightingQuality();
    Switch(kShadowsOff, false);
    Switch(kShadowsNative, false);
    Switch(kShadowsSoft, shadowType == 2 && softAllowed);
    Switch(kShadowsSplitSpheres, shadowType != 0 && lightType == kLightDirectional && quality.shadowProjection == 1);
    bool native;
    if (screenSpace)
    {
        Switch(kShadowsScreen, true);
        Switch(kShadowsDepth, false);
        Switch(kShadowsCube, false);
        native = caps.hasNativeShadowMap && !caps.hasScreenSpaceShadowCollection;
    }
    else if (lightType == kLightPoint)
    {
        Switch(kShadowsCube, true);
        Switch(kShadowsDepth, false);
        Switch(kShadowsScreen, false);
        native = false;
    }
    else
    {
        Switch(kShadowsDepth, true);
        Switch(kShadowsCube, false);
        Switch(kShadowsScreen, false);
        native = caps.hasNativeShadowMap && !(lightType == kLightSpot && caps.avoidsNativeShadowMapsForSpot);
    }
    Switch(kShadowsNative, native);
}

bool AreSoftShadowsEnabled()
{
    const LightingQuality quality = GetLightingQuality();
    // On the ES 2.0 device soft shadows are off and hard shadows stay on.
    return !GetGraphicsCaps().forcesShadowsOff && quality.shadows >= 2 && quality.shadowDistance > 0.0f;
}
