#include "Runtime/Shaders/ShaderKeywords.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

ShaderKeywordSet g_ShaderKeywords;

namespace
{
struct CStringLess
{
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};

// A built-in table: names by index, and every name (alternatives included) to its index.
struct BuiltinTable
{
    std::vector<std::string> names;
    std::map<std::string, int> lookup;

    void Add(const std::string& name)
    {
        lookup[name] = int(names.size());
        names.push_back(name);
    }
    void AddAlias(const std::string& name, int index) { lookup[name] = index; }
    int Find(const char* name) const
    {
        auto it = lookup.find(name);
        return it == lookup.end() ? -1 : it->second;
    }
};

struct PropertyTables
{
    BuiltinTable vectors, matrices, textures;
    std::map<const char*, int32_t, CStringLess> names;  // owns the key copies

    PropertyTables()
    {
        static const char* const kTextures[] = {"white", "black", "red", "gray", "grey", "grayscaleRamp",
                                                "greyscaleRamp", "bump", "lightmap", "vireo_Lightmap",
                                                "vireo_LightmapInd", "vireo_LightmapThird", "_DitherMaskLOD",
                                                "vireo_RandomRotation16"};
        for (const char* t : kTextures)
            textures.Add(t);

        static const char* const kMatrices[] = {
            "vireo_MatrixV", "glstate_matrix_projection", "vireo_MatrixVP", "_WorldToCamera", "_CameraToWorld",
            "_World2Shadow", "_World2Shadow1", "_World2Shadow2", "_World2Shadow3", "vireo_LightmapMatrix",
            "_Projector", "_ProjectorDistance", "_ProjectorClip", "_GUIClipTextureMatrix", "_LightMatrix0"};
        for (const char* m : kMatrices)
            matrices.Add(m);
        matrices.AddAlias("vireo_World2Shadow", 5);
        for (int i = 0; i < 4; ++i)
            matrices.AddAlias("vireo_World2Shadow" + std::to_string(i), 5 + i);

        auto addRange = [this](const char* prefix, const char* suffix, int count) {
            for (int i = 0; i < count; ++i)
                vectors.Add(prefix + std::to_string(i) + suffix);
        };
        addRange("vireo_LightColor", "", 8);
        addRange("vireo_LightPosition", "", 8);
        for (int i = 0; i < 8; ++i)
            vectors.Add("glstate_light" + std::to_string(i) + "_spotDirection");
        addRange("vireo_LightAtten", "", 8);
        static const char* const kMiddle[] = {"glstate_lightmodel_ambient", "_WorldSpaceLightPos0", "_LightColor0",
                                              "_WorldSpaceCameraPos", "_ProjectionParams", "_ScreenParams",
                                              "_ZBufferParams", "_LightPositionRange", "vireo_Ambient",
                                              "vireo_LightmapFade"};
        for (const char* v : kMiddle)
            vectors.Add(v);
        addRange("_ShadowOffsets", "", 4);
        static const char* const kShadow[] = {"_LightShadowData", "vireo_LightShadowBias", "_LightSplitsNear",
                                              "_LightSplitsFar"};
        for (const char* v : kShadow)
            vectors.Add(v);
        addRange("vireo_ShadowSplitSpheres", "", 4);
        static const char* const kRest[] = {"vireo_ShadowSplitSqRadii", "vireo_ShadowFadeCenterAndType",
                                            "vireo_SHAr", "vireo_SHAg", "vireo_SHAb", "vireo_SHBr", "vireo_SHBg",
                                            "vireo_SHBb", "vireo_SHC", "_Time", "_SinTime", "_CosTime", "_PiTime",
                                            "vireo_DeltaTime", "vireo_4LightPosX0", "vireo_4LightPosY0",
                                            "vireo_4LightPosZ0", "vireo_4LightAtten0", "vireo_LightmapST",
                                            "vireo_FogStart", "vireo_FogEnd", "vireo_FogDensity", "vireo_FogColor",
                                            "vireo_ColorSpaceGrey", "vireo_NPOTScale"};
        for (const char* v : kRest)
            vectors.Add(v);
        addRange("vireo_CameraWorldClipPlanes", "", 6);
        static const char* const kTexel[] = {"white", "black", "red", "gray", "grey", "grayscaleRamp",
                                             "greyscaleRamp", "bump", "lightmap", "vireo_Lightmap",
                                             "vireo_LightmapInd", "vireo_LightmapThird", "_LightTextureB0",
                                             "_GUIClipTexture", "_DitherMaskLOD", "vireo_RandomRotation16"};
        for (const char* t : kTexel)
            vectors.Add(std::string(t) + "_TexelSize");
        vectors.Add("_glesFFColor");
        addRange("_glesTextureEnvColor", "", 8);
        static const char* const kFF[] = {"_glesFrontMaterial.emission", "_glesFrontMaterial.ambient",
                                          "_glesFrontMaterial.diffuse", "_glesFrontMaterial.specular",
                                          "_glesFrontMaterial.shininess", "_glesAlphaTestReference",
                                          "_glesFogColor", "_glesFogParams"};
        for (const char* v : kFF)
            vectors.Add(v);
        for (int i = 0; i < 4; ++i)
        {
            vectors.AddAlias("glstate_light" + std::to_string(i) + "_diffuse", i);
            vectors.AddAlias("glstate_light" + std::to_string(i) + "_position", 8 + i);
            vectors.AddAlias("glstate_light" + std::to_string(i) + "_attenuation", 24 + i);
        }
    }
    ~PropertyTables()
    {
        for (auto& entry : names)
            delete[] entry.first;
    }
};

PropertyTables* s_Tables = nullptr;
int32_t s_OrdinaryCounter = 0;
// Counts the tables made, so a cached index knows the table it came from; 0 is none.
uint32_t s_TableNumber = 0;

PropertyTables& Tables()
{
    if (!s_Tables)
    {
        s_Tables = new PropertyTables();
        ++s_TableNumber;
    }
    return *s_Tables;
}

std::map<std::string, int>* s_Keywords = nullptr;
}  // namespace

static_assert(kBuiltinVectorCount == 118 && kBuiltinMatrixCount == 15 && kBuiltinTexEnvCount == 14,
              "built-in tables match the device's values");

void FastPropertyName::Init(const char* name)
{
    PropertyTables& t = Tables();
    auto it = t.names.find(name);
    if (it != t.names.end())
    {
        index = it->second;
        return;
    }
    int32_t id;
    int found;
    if ((found = t.vectors.Find(name)) >= 0)
        id = int32_t(kBuiltinVectorBit | found);
    else if ((found = t.matrices.Find(name)) >= 0)
        id = int32_t(kBuiltinMatrixBit | uint32_t(found));
    else if ((found = t.textures.Find(name)) >= 0)
        id = int32_t(kBuiltinTextureBits | uint32_t(found));
    else
        id = s_OrdinaryCounter++;
    const size_t length = std::strlen(name);
    char* copy = new char[length + 1];
    std::memcpy(copy, name, length + 1);
    t.names.insert(std::make_pair(copy, id));
    index = id;
}

FastPropertyName CachedPropertyName::Get()
{
    if (m_Table != s_TableNumber || s_Tables == nullptr)
    {
        m_Property.Init(m_Name);
        m_Table = s_TableNumber;
    }
    return m_Property;
}

const char* FastPropertyName::GetName() const
{
    static const char kNoName[] = "<noninit>";
    if (index == -1 || !s_Tables)
        return kNoName;
    const uint32_t kind = uint32_t(index) & kKindMask;
    const size_t number = size_t(uint32_t(index) & kIndexMask);
    const std::vector<std::string>* table = nullptr;
    if (kind == uint32_t(kBuiltinVectorBit))
        table = &s_Tables->vectors.names;
    else if (kind == kBuiltinMatrixBit)
        table = &s_Tables->matrices.names;
    else if (kind == kBuiltinTextureBits)
        table = &s_Tables->textures.names;
    if (table)
        return number < table->size() ? (*table)[number].c_str() : kNoName;
    for (const auto& entry : s_Tables->names)
        if (entry.second == index)
            return entry.first;
    return kNoName;
}

void FastPropertyName::Cleanup()
{
    delete s_Tables;
    s_Tables = nullptr;
}

int FindBuiltinVectorParam(const char* name)
{
    return Tables().vectors.Find(name);
}

int FindBuiltinMatrixParam(const char* name)
{
    return Tables().matrices.Find(name);
}

int ShaderKeywords::GetOrCreate(const char* name)
{
    if (!s_Keywords)
    {
        s_Keywords = new std::map<std::string, int>();
        static const char* const kBuiltins[kBuiltinKeywordCount] = {
            "SPOT", "DIRECTIONAL", "DIRECTIONAL_COOKIE", "POINT", "POINT_COOKIE", "SHADOWS_OFF", "SHADOWS_DEPTH",
            "SHADOWS_SCREEN", "SHADOWS_CUBE", "SHADOWS_SOFT", "SHADOWS_SPLIT_SPHERES", "SHADOWS_NATIVE",
            "LIGHTMAP_OFF", "LIGHTMAP_ON", "DIRLIGHTMAP_OFF", "DIRLIGHTMAP_ON", "VERTEXLIGHT_ON",
            "SOFTPARTICLES_ON", "HDR_LIGHT_PREPASS_ON"};
        for (const char* k : kBuiltins)
            GetOrCreate(k);
    }
    auto it = s_Keywords->find(name);
    if (it != s_Keywords->end())
        return it->second;
    const int count = int(s_Keywords->size());
    if (count > 63)
        return count;
    s_Keywords->insert(std::make_pair(std::string(name), count));
    return count;
}

void ShaderKeywords::Cleanup()
{
    delete s_Keywords;
    s_Keywords = nullptr;
}
