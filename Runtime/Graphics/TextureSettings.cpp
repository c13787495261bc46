/*
 * Turns saved sampling settings into the parameters the graphics device receives for a texture.
 * Apply sends the filter and wrap modes as stored and passes the anisotropy through
 * EffectiveAniso, which depends on process-wide limits. CheckConsistency has to run before Apply
 * when field values may be out of range, because Apply only casts them to enums.
 */
#include "Runtime/Graphics/TextureSettings.h"

#include <algorithm>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
int gUserMinAniso = 1;
int gUserMaxAniso = 16;
}  // namespace

void GLTextureSettings::Reset()
{
    m_FilterMode = 1;
    m_Aniso = 1;
    m_MipBias = 0.0f;
    m_WrapMode = 0;
}

void GLTextureSettings::CheckConsistency()
{
    m_FilterMode = std::min(std::max(m_FilterMode, 0), 2);
    m_WrapMode = std::min(std::max(m_WrapMode, 0), 1);
}

int GLTextureSettings::EffectiveAniso() const
{
    // Anisotropy 0 or filter mode 0 opts out before the user limits apply. With limits 4 and 8, a
    // setting of 0 gives 1, 2 gives 4 and 16 gives 8.
    if (m_Aniso == 0 || m_FilterMode == 0)
        return 1;
    if (m_Aniso < gUserMinAniso)
        return gUserMinAniso;
    return std::min(m_Aniso, gUserMaxAniso);
}

void GLTextureSettings::Apply(int textureID, int dimension, bool hasMipMap, int colorSpace) const
{
    (void)colorSpace;  // the device takes the colour space at upload
    if (!HasGfxDevice())
        return;
    GetGfxDevice().SetTextureParams(textureID, TextureDimension(dimension), FilterMode(m_FilterMode),
                                    TextureWrapMode(m_WrapMode), EffectiveAniso(), hasMipMap, 0.0f);
}

void GLTextureSettings::SetAnisoLimits(int minAniso, int maxAniso)
{
    gUserMinAniso = minAniso;
    gUserMaxAniso = maxAniso;
    if (minAniso < 1)
        ReportMessage("gUserMinAniso < 1", 0, __FILE__, __LINE__, kReportAssert);
    if (maxAniso > 16)
        ReportMessage("gUserMaxAniso > 16", 0, __FILE__, __LINE__, kReportAssert);
}

void GLTextureSettings::GetAnisoLimits(int& minAniso, int& maxAniso)
{
    minAniso = gUserMinAniso;
    maxAniso = gUserMaxAniso;
}
