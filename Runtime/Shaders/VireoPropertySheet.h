#pragma once

#include <map>
#include <string>

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Shaders/ShaderKeywords.h"

class Object;
class TexEnvTexture;
namespace Glazework
{
class PropertySheet;
}

// Per channel, r, g and b only: saved colours are in gamma space, a live sheet holds linear
// ones while the linear colour space is active. Values of 1 and above follow the plain power.
float GammaToLinearSpace(float value);
float LinearToGammaSpace(float value);
// Whether the linear colour space is active (colour space 1).
bool IsLinearColorSpaceActive();

// A saved reference to a texture: its instance ID, 0 for none. The textures live in a later
// library; the reference is resolved through the object model and the texture slot interface.
struct TextureReference
{
    int instanceID = 0;

    static const char* GetTypeString() { return "PPtr<Texture>"; }
    static constexpr bool MightContainPPtr() { return true; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer) { transfer.TransferPPtr(instanceID); }

    Object* GetObject() const;
    TexEnvTexture* GetTexture() const;
};

// One saved texture slot.
struct VireoTexEnv
{
    Vector2f m_Scale = Vector2f(1.0f, 1.0f);
    Vector2f m_Offset = Vector2f(0.0f, 0.0f);
    TextureReference m_Texture;

    static const char* GetTypeString() { return "VireoTexEnv"; }
    static constexpr bool MightContainPPtr() { return true; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Texture, "m_Texture");
        transfer.Transfer(m_Scale, "m_Scale");
        transfer.Transfer(m_Offset, "m_Offset");
    }
};

// A property name is saved as its text.
template<>
struct SerializeTraits<FastPropertyName>
{
    typedef FastPropertyName value_type;
    static const char* GetTypeString(const void* = nullptr) { return "FastPropertyName"; }
    static constexpr bool MightContainPPtr() { return false; }
    static constexpr bool IsBasicType() { return false; }

    template<class TransferFunction>
    static void Transfer(value_type& data, TransferFunction& transfer)
    {
        std::string name;
        if constexpr (!TransferFunction::IsReading())
            name = data.IsValid() ? data.GetName() : "";
        transfer.Transfer(name, "name");
        if constexpr (TransferFunction::IsReading())
            data.Init(name.c_str());
    }
};

// The values a material's user chose, by property name. Setters update entries that exist;
// only the shader's defaults, another sheet or loading add entries.
class VireoPropertySheet
{
public:
    typedef std::map<FastPropertyName, VireoTexEnv> TexEnvMap;
    typedef std::map<FastPropertyName, float> FloatMap;
    typedef std::map<FastPropertyName, ColorRGBAf> ColorMap;

    // Writes the saved values of the properties the live sheet has into it.
    void AssignDefinedPropertiesTo(Glazework::PropertySheet& sheet) const;
    // Adds the shader's default properties not saved yet; saved values stay.
    void AddNewShaderProperties(const Glazework::PropertySheet& defaults);
    // Adds the other sheet's entries whose keys are missing here.
    void AddNewProperties(const VireoPropertySheet& other);
    void Clear();

    VireoTexEnv* FindTexEnv(FastPropertyName name);
    float* FindFloat(FastPropertyName name);
    ColorRGBAf* FindColor(FastPropertyName name);
    VireoTexEnv& GetOrInsertTexEnv(FastPropertyName name) { return m_TexEnvs[name]; }
    float& GetOrInsertFloat(FastPropertyName name) { return m_Floats[name]; }
    ColorRGBAf& GetOrInsertColor(FastPropertyName name) { return m_Colors[name]; }

    TexEnvMap m_TexEnvs;
    FloatMap m_Floats;
    ColorMap m_Colors;

    static const char* GetTypeString() { return "VireoPropertySheet"; }
    static constexpr bool MightContainPPtr() { return true; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_TexEnvs, "m_TexEnvs");
        transfer.Transfer(m_Floats, "m_Floats");
        transfer.Transfer(m_Colors, "m_Colors");
    }
};
