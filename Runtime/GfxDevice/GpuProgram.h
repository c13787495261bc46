#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/ShaderPropertySource.h"

class VertexChannelMap;

// The property names a shader's programs read, with the bytes their values take; the parser
// passes one through program creation. Built-in names (IDs from 0x40000000) are not counted.
struct PropertyUsageSet
{
    std::set<int32_t> names;
    int bytes = 0;
    void Add(int32_t name, int size)
    {
        if (name >= 0 && name < 0x40000000 && names.insert(name).second)
            bytes += size;
    }
};

// Which property values, textures and buffers a program variant reads, and where.
class GpuProgramParamLayout
{
public:
    struct ValueParameter
    {
        int32_t name;
        int32_t index;
        int32_t arraySize;
        uint8_t rowCount;
        uint8_t colCount;
    };
    struct NameIndex
    {
        int32_t name;
        uint32_t slot;  // position of the value parameter << 16 | 0xFFFF
    };
    struct TextureParameter
    {
        int32_t name;
        int32_t index;
        int32_t samplerIndex;
        TextureDimension dim;
    };
    struct BufferParameter
    {
        int32_t name;
        int32_t index;
    };
    enum State
    {
        kNew = 0,
        kChanged = 1,
        kBaked = 2
    };

    void AddVectorParam(int index, int dim, const char* name, PropertyUsageSet* usage);
    void AddMatrixParam(int index, const char* name, int rows, int cols, PropertyUsageSet* usage);
    void AddTextureParam(int index, int samplerIndex, const char* name, TextureDimension dim,
                         PropertyUsageSet* usage);
    void AddBufferParam(int index, const char* name, PropertyUsageSet* usage);
    void Bake();
    GpuProgramParamLayout& GetValueParams()
    {
        if (m_State == kChanged)
            Bake();
        return *this;
    }
    const ValueParameter* FindValueParam(int32_t name);
    // Writes the values the sheet gives every parameter; returns the position after them.
    uint8_t* WriteValues(const Glazework::PropertySheet* sheet, uint8_t* out);
    uint8_t* WriteValueParams(const Glazework::PropertySheet* sheet, uint8_t* out);

    const std::vector<ValueParameter>& GetValueParameters() const { return m_Values; }
    const std::vector<NameIndex>& GetNameIndex() const { return m_NameIndex; }
    const std::vector<TextureParameter>& GetTextureParams() const { return m_Textures; }
    const std::vector<BufferParameter>& GetBufferParams() const { return m_Buffers; }
    BuiltinShaderParamIndices& GetBuiltinParams() { return m_Builtins; }
    const BuiltinShaderParamIndices& GetBuiltinParams() const { return m_Builtins; }
    int GetValuesSize() const { return m_ValuesSize; }
    int GetState() const { return m_State; }

private:
    std::vector<ValueParameter> m_Values;
    std::vector<NameIndex> m_NameIndex;
    std::vector<TextureParameter> m_Textures;
    std::vector<BufferParameter> m_Buffers;
    BuiltinShaderParamIndices m_Builtins;
    int32_t m_ValuesSize = 0;
    uint32_t m_State = kNew;
};

// What a program takes from the sub-program it belongs to: one layout per fog mode (0 none,
// 1 linear, 2 exponential, 3 exponential squared) and the channel map its attributes bind.
struct GpuProgramTargets
{
    GpuProgramParamLayout* layouts[4] = {nullptr, nullptr, nullptr, nullptr};
    VertexChannelMap* channels = nullptr;
};

class GpuProgram
{
public:
    enum
    {
        kKindUnknown = -1,
        kKindGLSLCombined = 6
    };
    GpuProgram() = default;
    virtual ~GpuProgram() {}
    GpuProgram(const GpuProgram&) = delete;
    GpuProgram& operator=(const GpuProgram&) = delete;
    bool IsSupported() const { return !m_NotSupported; }
    void SetNotSupported() { m_NotSupported = true; }
    int GetKind() const { return m_Kind; }

protected:
    int32_t m_Kind = kKindUnknown;
    bool m_NotSupported = false;
};

class GpuProgramGL : public GpuProgram
{
public:
    uint32_t GetGLProgramName(int fogMode) const { return m_GLProgram[fogMode & 3]; }
    const std::string& GetSourceText() const { return m_SourceText; }

protected:
    std::string m_SourceText;
    uint32_t m_GLProgram[4] = {0, 0, 0, 0};
};

// A program's text kind by its header, and whether this device can use it.
bool IsGpuProgramTextUsable(const char* text);
// The program for "!!GLES" text on an ES 2.0 device; null for every other kind. Unknown text
// goes to the error list (or, for "!!error", to the console).
GpuProgram* CreateGpuProgramFromText(const GpuProgramTargets& targets, const std::string& text,
                                     std::vector<std::string>* errors, PropertyUsageSet* usage);

