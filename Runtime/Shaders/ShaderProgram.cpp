/*
 * Has the device build programs from shader text and picks the variant that best fits the enabled
 * keywords. A SubProgram owns one device program with its layouts and channel map; a Program owns
 * a list of these and a parallel list of keyword sets. Variants are added first, then
 * SelectVariant scores them against g_ShaderKeywords and remembers its answer for the next call.
 * HasShadowVariants reports what the latest GetRequiredChannels call found, so that call has to
 * come first.
 */
#include "Runtime/Shaders/ShaderProgram.h"

#include <climits>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/PropertySheet.h"

namespace Glazework
{
SubProgram::SubProgram(const std::string& source, std::vector<std::string>* errors, PropertyUsageSet* usage)
    : m_GpuProgram(nullptr)
{
    // The targets point at this object's own members, so the layouts and channels the device
    // reports land directly in m_Layouts and m_Channels.
    GpuProgramTargets targets;
    for (int i = 0; i < 4; ++i)
        targets.layouts[i] = &m_Layouts[i];
    targets.channels = &m_Channels;
    m_GpuProgram = GetGfxDevice().CreateGpuProgram(targets, source, errors, usage);
}

SubProgram::~SubProgram()
{
    delete m_GpuProgram;
}

void SubProgram::MarkUnsupported()
{
    if (m_GpuProgram)
        m_GpuProgram->SetNotSupported();
}

Program::Program(int capacity) : m_Capacity(size_t(capacity > 0 ? capacity : 0))
{
    m_Variants.reserve(m_Capacity);
    m_Keywords.reserve(m_Capacity);
}

Program::~Program()
{
    for (SubProgram* v : m_Variants)
        delete v;
}

void Program::AddSubProgram(SubProgram* variant, const ShaderKeywordSet& keywords)
{
    if (variant == nullptr)
        return;
    m_HasVariants = true;
    // The capacity is a hard limit: a usable variant beyond it is deleted just like an unusable
    // one. Either case leaves m_VariantFailed set, so IsSupported answers false even if other
    // variants work.
    if (variant->HasUsableGpuProgram() && m_Variants.size() < m_Capacity)
    {
        // Both lists grow together, because index i must name a variant and its keywords in each
        // of them.
        m_Variants.push_back(variant);
        m_Keywords.push_back(keywords);
        return;
    }
    m_VariantFailed = true;
    delete variant;
}

SubProgram* Program::SelectVariant()
{
    const ShaderKeywordSet current = g_ShaderKeywords;
    if (m_CachedVariant >= 0 && m_CachedKeywords == current)
        return m_Variants[size_t(m_CachedVariant)];
    m_CachedKeywords = current;
    if (m_Variants.empty())
    {
        m_CachedVariant = -1;
        return nullptr;
    }
    int best = 0;
    int bestScore = INT_MIN;
    for (size_t i = 0; i < m_Variants.size(); ++i)
    {
        const ShaderKeywordSet& k = m_Keywords[i];
        const int hits = __builtin_popcount(k.bits[0] & current.bits[0]) + __builtin_popcount(k.bits[1] & current.bits[1]);
        const int misses =
            __builtin_popcount(k.bits[0] & ~current.bits[0]) + __builtin_popcount(k.bits[1] & ~current.bits[1]);
        // A wanted keyword that is off costs 16, one that is on earns 1. With A and B enabled, a
        // variant for A scores 1, one for A and B scores 2, and one for A and C scores 1 - 16 =
        // -15.
        const int score = hits - 16 * misses;
        // The strict comparison lets the earliest variant win a tie, so the order of adding
        // matters.
        if (score > bestScore)
        {
            bestScore = score;
            best = int(i);
        }
    }
    m_CachedVariant = best;
    return m_Variants[size_t(best)];
}

uint32_t Program::GetRequiredChannels()
{
    static const int shadowKeywords[3] = {ShaderKeywords::GetOrCreate("SHADOWS_DEPTH"),
                                          ShaderKeywords::GetOrCreate("SHADOWS_SCREEN"),
                                          ShaderKeywords::GetOrCreate("SHADOWS_CUBE")};
    // Recomputed from scratch on each call: one variant made for any of the three shadow keywords
    // is enough to set it.
    m_HasShadowVariants = false;
    uint32_t channels = 0;
    for (size_t i = 0; i < m_Variants.size(); ++i)
    {
        for (int k : shadowKeywords)
            if (m_Keywords[i].IsEnabled(k))
                m_HasShadowVariants = true;
        channels |= m_Variants[i]->GetChannels().sourceMask;
    }
    return channels;
}

void Program::AddTextureChannels(VertexChannelMap& channels, const PropertySheet* sheet)
{
    for (SubProgram* v : m_Variants)
    {
        const std::vector<GpuProgramParamLayout::TextureParameter>& textures = v->GetParams(0).GetTextureParams();
        for (size_t i = 0; i < textures.size(); ++i)
        {
            int dimension = -1, texGen = -1;
            FastPropertyName name;
            name.index = textures[i].name;
            LookupTexEnvMode(sheet, name, &dimension, &texGen);
            // Coordinates generated from a sphere map or cube map need the normal, not a texture
            // coordinate. Other modes, including the -1 kept when the lookup sets nothing, read
            // the mesh's first coordinate set into target i; object-space generation binds nothing
            // here.
            if (texGen == kTexGenSphereMap || texGen == kTexGenCubeReflect || texGen == kTexGenCubeNormal)
                channels.Bind(kVertexTargetNormal, kShaderChannelNormal);
            else if (texGen != kTexGenObject)
                channels.Bind(kVertexTargetTexCoord0 + int(i), kShaderChannelTexCoord0);
        }
    }
}
}  // namespace Glazework
