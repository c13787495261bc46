/*
 * Keeps a material's saved floats, colours and texture slots and moves them to and from the live
 * property sheet. AddNewShaderProperties and AddNewProperties fill gaps without replacing saved
 * values; AssignDefinedPropertiesTo then writes to the live sheet those values whose names it
 * already has. Colours are converted on that way out if the linear colour space is active, so the
 * saved maps stay unconverted.
 */
#include "Runtime/Shaders/VireoPropertySheet.h"

#include <cmath>
#include <vector>

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/ColorConversions.h"
#include "Runtime/Shaders/PropertySheet.h"

float GammaToLinearSpace(float value)
{
    // The curve is a straight line near black and a power above it. For example, 0.02 gives about
    // 0.0015 and 0.5 gives about 0.214. Negative input also takes the line and stays negative.
    if (value <= 0.04045f)
        return value / 12.92f;
    if (value < 1.0f)
        return std::pow((value + 0.055f) / 1.055f, 2.4f);
    return std::pow(value, 2.4f);
}

float LinearToGammaSpace(float value)
{
    // Negative input becomes 0, so the two conversions do not undo each other below zero.
    if (value <= 0.0f)
        return 0.0f;
    if (value <= 0.0031308f)
        return 12.92f * value;
    if (value <= 1.0f)
        return 1.055f * std::pow(value, 0.41666f) - 0.055f;
    return std::pow(value, 0.41666f);
}

bool IsLinearColorSpaceActive()
{
    return GetActiveColorSpace() == 1;
}

Object* TextureReference::GetObject() const
{
    if (instanceID == 0)
        return nullptr;
    return PPtr<Object>::ResolveTyped(instanceID, ClassID_Texture);
}

TexEnvTexture* TextureReference::GetTexture() const
{
    // The texture interface is reached by a dynamic cast from Object. A null object or one without
    // that interface gives null.
    return dynamic_cast<TexEnvTexture*>(GetObject());
}

void VireoPropertySheet::AssignDefinedPropertiesTo(Glazework::PropertySheet& sheet) const
{
    // The loop runs over the live sheet, not the saved map, so saved values the current shader
    // does not have are skipped but remain stored.
    for (const auto& entry : sheet.GetFloats())
    {
        FloatMap::const_iterator saved = m_Floats.find(entry.first);
        if (saved != m_Floats.end())
            sheet.SetFloat(entry.first, saved->second);
    }
    const bool linear = IsLinearColorSpaceActive();
    // Copy the names first: setting a vector may touch the sheet's map.
    std::vector<FastPropertyName> vectors;
    for (const auto& entry : sheet.GetVectors())
        vectors.push_back(entry.first);
    for (FastPropertyName name : vectors)
    {
        ColorMap::const_iterator saved = m_Colors.find(name);
        if (saved == m_Colors.end())
            continue;
        ColorRGBAf c = saved->second;
        // Only properties the sheet marks as colours are converted; a plain vector must keep its
        // numbers. Alpha is passed through unchanged.
        if (linear && sheet.IsColor(name))
            c = ColorRGBAf(GammaToLinearSpace(c.r), GammaToLinearSpace(c.g), GammaToLinearSpace(c.b), c.a);
        sheet.SetVector(name, c.r, c.g, c.b, c.a);
    }
    std::vector<FastPropertyName> textures;
    for (const auto& entry : sheet.GetTexEnvs())
        textures.push_back(entry.first);
    for (FastPropertyName name : textures)
    {
        TexEnvMap::const_iterator saved = m_TexEnvs.find(name);
        if (saved == m_TexEnvs.end())
            continue;
        const VireoTexEnv& env = saved->second;
        sheet.SetTextureWithScaleOffset(name, env.m_Texture.GetTexture(), env.m_Scale.x, env.m_Scale.y,
                                        env.m_Offset.x, env.m_Offset.y);
    }
}

void VireoPropertySheet::AddNewShaderProperties(const Glazework::PropertySheet& defaults)
{
    // Map insertion does nothing when the key exists, which is what protects values already saved.
    for (const auto& entry : defaults.GetFloats())
        m_Floats.insert(std::make_pair(entry.first, entry.second));
    for (const auto& entry : defaults.GetVectors())
    {
        // The scale-offset and texel-size companions of texture slots are not colours.
        const float* value = entry.second.v;
        bool companion = false;
        // The test compares addresses, not contents: a companion vector is the very storage a
        // texture slot points to. An ordinary vector that happens to hold equal numbers is still
        // saved.
        for (const auto& tex : defaults.GetTexEnvs())
            companion = companion || value == tex.second.scaleOffset || value == tex.second.texelSize;
        if (!companion)
            m_Colors.insert(std::make_pair(entry.first, ColorRGBAf(value[0], value[1], value[2], value[3])));
    }
    for (const auto& entry : defaults.GetTexEnvs())
    {
        if (m_TexEnvs.count(entry.first) != 0)
            continue;
        VireoTexEnv env;
        if (entry.second.texEnv != nullptr)
        {
            // Scale is read from the matrix diagonal and offset from elements 12 and 13. With m[0]
            // = 2 and m[12] = 0.5 the slot gets x scale 2 and x offset 0.5. The texture reference
            // stays 0, so no default texture is saved.
            const float* m = entry.second.texEnv->GetMatrix();
            env.m_Scale = Vector2f(m[0], m[5]);
            env.m_Offset = Vector2f(m[12], m[13]);
        }
        m_TexEnvs.insert(std::make_pair(entry.first, env));
    }
}

void VireoPropertySheet::AddNewProperties(const VireoPropertySheet& other)
{
    // Range insertion skips keys already present, so this sheet wins any conflict with the other.
    m_Floats.insert(other.m_Floats.begin(), other.m_Floats.end());
    m_Colors.insert(other.m_Colors.begin(), other.m_Colors.end());
    m_TexEnvs.insert(other.m_TexEnvs.begin(), other.m_TexEnvs.end());
}

void VireoPropertySheet::Clear()
{
    m_TexEnvs.clear();
    m_Floats.clear();
    m_Colors.clear();
}

VireoTexEnv* VireoPropertySheet::FindTexEnv(FastPropertyName name)
{
    // Map nodes do not move, so the pointer survives later insertions but not Clear or the removal
    // of its entry.
    TexEnvMap::iterator found = m_TexEnvs.find(name);
    return found != m_TexEnvs.end() ? &found->second : nullptr;
}

float* VireoPropertySheet::FindFloat(FastPropertyName name)
{
    FloatMap::iterator found = m_Floats.find(name);
    return found != m_Floats.end() ? &found->second : nullptr;
}

ColorRGBAf* VireoPropertySheet::FindColor(FastPropertyName name)
{
    ColorMap::iterator found = m_Colors.find(name);
    return found != m_Colors.end() ? &found->second : nullptr;
}
