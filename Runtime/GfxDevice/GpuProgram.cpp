/*
 * Classifies program texts by their header, creates the GLES program among them, and keeps the
 * layout of the parameters a program reads. The Add methods collect parameters and sum their byte
 * sizes; Bake then sorts the values by name and indexes them. FindValueParam and WriteValues bake
 * on demand. WriteValues packs the sheet's values as value parameters, then textures, then
 * buffers, so a reader must walk the layout in the same order.
 */
#include "Runtime/GfxDevice/GpuProgram.h"

#include <algorithm>
#include <cstring>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles20/GpuProgramsGLES20.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
bool StartsWith(const char* text, const char* header)
{
    return std::strncmp(text, header, std::strlen(header)) == 0;
}

const char* const kOtherApiHeaders[] = {"!!ARBvp1.0", "3.0-!!ARBvp1.0", "!!ARBfp1.0", "3.0-!!ARBfp1.0", "!!GLSL",
                                        "!!GLES3"};
const char* const kForeignHeaders[] = {
    "vs_1_1",  "vs_2_0", "vs_3_0", "ps_2_0", "ps_3_0", "vs_4_0_level_9", "ps_4_0_level_9", "vs_dx11",
    "vs_4_0",  "vs_5_0", "ps_dx11", "ps_4_0", "ps_5_0", "gs_4_0", "gs_5_0", "hs_5_0", "ds_5_0", "vs_360",
    "ps_360",  "sce_vp_rsx", "sce_fp_rsx", "agal_vs", "agal_ps"};

enum TextKind
{
    kTextOtherApi,
    kTextGLES,
    kTextATI,
    kTextForeign,
    kTextUnknown
};

TextKind ClassifyText(const char* text)
{
    // These headers are tested first because "!!GLES3" also begins with "!!GLES" and would
    // otherwise be taken for ES 2.0 text.
    for (const char* h : kOtherApiHeaders)
        if (StartsWith(text, h))
            return kTextOtherApi;
    if (StartsWith(text, "!!GLES"))
        return kTextGLES;
    if (StartsWith(text, "!!ATIfs1.0"))
        return kTextATI;
    for (const char* h : kForeignHeaders)
        if (StartsWith(text, h))
            return kTextForeign;
    return kTextUnknown;
}

bool IsGLES2Renderer(int renderer)
{
    return renderer == kGfxRendererOpenGLES20 || renderer == 10;
}

template<class T>
void SortByName(std::vector<T>& v)
{
    std::sort(v.begin(), v.end(), [](const T& a, const T& b) { return a.name < b.name; });
}
}  // namespace

bool IsGpuProgramTextUsable(const char* text)
{
    const int renderer = GetGfxDevice().GetRenderer();
    if (renderer == 4)
        return true;
    switch (ClassifyText(text))
    {
    case kTextGLES:
        return IsGLES2Renderer(renderer);
    case kTextATI:
        PrintConsole("@TODO: found ATIfs1.0 shader; those are not supported anymore\n");
        return false;
    // Unknown text passes here; CreateGpuProgramFromText is what reports it and returns null.
    case kTextUnknown:
        return true;
    default:
        return false;
    }
}

GpuProgram* CreateGpuProgramFromText(const GpuProgramTargets& targets, const std::string& text,
                                     std::vector<std::string>* errors, PropertyUsageSet* usage)
{
    switch (ClassifyText(text.c_str()))
    {
    case kTextGLES:
        // The 6 characters cut off are the "!!GLES" header, so the program gets only what follows
        // it. The caller owns the new object.
        if (IsGLES2Renderer(GetRealGfxDevice().GetRenderer()))
            return new GlslGpuProgramGLES20(targets, text.substr(6), usage);
        return nullptr;
    case kTextATI:
        PrintConsole("@TODO: found ATIfs1.0 shader; those are not supported anymore\n");
        return nullptr;
    case kTextUnknown:
        // This text goes to the console even when an error list is given; other unknown text is
        // quoted by its first 10 characters.
        if (text == "!!error")
            PrintConsole("Shader had programs with errors, disabling subshader\n");
        else if (errors)
            errors->push_back(text.empty() ? std::string("Empty program string")
                                           : "Unrecognized program string: " + text.substr(0, 10) + " ...");
        return nullptr;
    default:
        return nullptr;
    }
}

// ---- layout

void GpuProgramParamLayout::AddVectorParam(int index, int dim, const char* name, PropertyUsageSet* usage)
{
    // A built-in only has its location stored: it takes no value slot, no bytes and no usage
    // entry, and WriteValues does not write it.
    if (m_Builtins.CheckVectorParam(name, index, dim))
        return;
    const int32_t id = GetShaderPropertySource().GetPropertyID(name);
    m_Values.push_back(ValueParameter{id, index, 1, 1, uint8_t(dim)});
    // Four floats whatever the dimension, matching what WriteValueParams writes for a single row.
    m_ValuesSize += 16;
    m_State = kChanged;
    if (usage)
        usage->Add(id, 16);
}

void GpuProgramParamLayout::AddMatrixParam(int index, const char* name, int rows, int cols, PropertyUsageSet* usage)
{
    if (m_Builtins.CheckMatrixParam(name, index, rows, cols))
        return;
    const int32_t id = GetShaderPropertySource().GetPropertyID(name);
    m_Values.push_back(ValueParameter{id, index, 1, uint8_t(rows), uint8_t(cols)});
    // A 4-byte count plus up to 16 floats: 4 + 16 * 4 = 68, the most WriteValueParams writes for a
    // matrix.
    m_ValuesSize += 68;
    m_State = kChanged;
    if (usage)
        usage->Add(id, 68);
}

void GpuProgramParamLayout::AddTextureParam(int index, int samplerIndex, const char* name, TextureDimension dim,
                                            PropertyUsageSet* usage)
{
    const int32_t id = GetShaderPropertySource().GetPropertyID(name);
    m_Textures.push_back(TextureParameter{id, index, samplerIndex, dim});
    m_ValuesSize += 80;
    m_State = kChanged;
    if (usage)
        usage->Add(id, 80);
}

void GpuProgramParamLayout::AddBufferParam(int index, const char* name, PropertyUsageSet* usage)
{
    const int32_t id = GetShaderPropertySource().GetPropertyID(name);
    m_Buffers.push_back(BufferParameter{id, index});
    m_ValuesSize += 4;
    if (usage)
        usage->Add(id, 4);
}

void GpuProgramParamLayout::Bake()
{
    if (m_State != kChanged)
    {
        m_State = kBaked;
        return;
    }
    m_NameIndex.clear();
    // The values must be sorted before slots are taken, because a slot holds a position in
    // m_Values: position 3 becomes 0x0003FFFF, and FindValueParam shifts it back to 3. This also
    // sets the order in which WriteValueParams writes.
    SortByName(m_Values);
    for (size_t i = 0; i < m_Values.size(); ++i)
        m_NameIndex.push_back(NameIndex{m_Values[i].name, (uint32_t(i) << 16) | 0xFFFFu});
    std::stable_sort(m_NameIndex.begin(), m_NameIndex.end(),
                     [](const NameIndex& a, const NameIndex& b) { return a.name < b.name; });
    m_State = kBaked;
}

const GpuProgramParamLayout::ValueParameter* GpuProgramParamLayout::FindValueParam(int32_t name)
{
    if (m_State == kChanged)
        Bake();
    // The search gives the first entry not below the name, which may be the end or a larger name,
    // hence both checks. The returned pointer is good only until another value is added or the
    // layout is baked again.
    auto it = std::lower_bound(m_NameIndex.begin(), m_NameIndex.end(), name,
                               [](const NameIndex& e, int32_t n) { return e.name < n; });
    if (it == m_NameIndex.end() || it->name != name)
        return nullptr;
    return &m_Values[it->slot >> 16];
}

uint8_t* GpuProgramParamLayout::WriteValueParams(const Glazework::PropertySheet* sheet, uint8_t* out)
{
    ShaderPropertySource& source = GetShaderPropertySource();
    for (const ValueParameter& p : m_Values)
    {
        if (p.rowCount == 1 && p.arraySize <= 1)
        {
            float v[4] = {0, 0, 0, 0};
            // A scalar goes in the first float with the other three left 0; wider vectors copy all
            // four floats, even for two or three components.
            if (p.colCount == 1)
                v[0] = source.LookupFloat(sheet, p.name);
            else
                std::memcpy(v, source.LookupVector(sheet, p.name), sizeof(v));
            std::memcpy(out, v, sizeof(v));
            out += sizeof(v);
            continue;
        }
        // At least 16 floats are requested, so a 3x3 matrix asks for max(9, 16) = 16. The write is
        // capped at 16, and the count goes first so that a reader can find the next value.
        const int wanted = std::max(int(p.rowCount) * int(p.colCount) * p.arraySize, 16);
        int count = 0;
        const float* values = source.LookupFloatArray(sheet, p.name, wanted, &count);
        count = std::min(count, 16);
        const int32_t n = count;
        std::memcpy(out, &n, 4);
        std::memcpy(out + 4, values, sizeof(float) * size_t(count));
        out += 4 + sizeof(float) * size_t(count);
    }
    return out;
}

uint8_t* GpuProgramParamLayout::WriteValues(const Glazework::PropertySheet* sheet, uint8_t* out)
{
    // WriteValueParams does not bake by itself; without this the values would go out in the order
    // they were added.
    if (m_State == kChanged)
        Bake();
    out = WriteValueParams(sheet, out);
    ShaderPropertySource& source = GetShaderPropertySource();
    for (const TextureParameter& t : m_Textures)
    {
        TexEnvData data;
        source.PrepareTexEnv(sheet, t.name, t.dim, data);
        std::memcpy(out, &data, sizeof(data));
        out += sizeof(data);
    }
    for (const BufferParameter& b : m_Buffers)
    {
        const uint32_t v = source.LookupHandle(sheet, b.name);
        std::memcpy(out, &v, 4);
        out += 4;
    }
    return out;
}
