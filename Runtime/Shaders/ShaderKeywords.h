#pragma once

#include <cstdint>

// A shader property name as an integer, obtained once from its text and compared as an integer
// from then on. The top two bits give the kind: 00 ordinary, 01 built-in vector, 10 built-in
// matrix, 11 built-in texture; the low 30 bits its number.
struct FastPropertyName
{
    enum
    {
        kKindMask = 0xC0000000u,
        kBuiltinVectorBit = 0x40000000,
        kBuiltinMatrixBit = 0x80000000u,
        kBuiltinTextureBits = 0xC0000000u,
        kIndexMask = 0x3FFFFFFF
    };

    int32_t index = -1;

    FastPropertyName() = default;
    explicit FastPropertyName(const char* name) { Init(name); }

    void Init(const char* name);
    const char* GetName() const;
    bool IsValid() const { return index != -1; }
    bool IsBuiltin() const { return index != -1 && (uint32_t(index) & kKindMask) != 0; }
    bool IsBuiltinVector() const { return (uint32_t(index) & kKindMask) == uint32_t(kBuiltinVectorBit); }
    bool IsBuiltinMatrix() const { return (uint32_t(index) & kKindMask) == kBuiltinMatrixBit; }
    bool IsBuiltinTexture() const { return index != -1 && (uint32_t(index) & kKindMask) == kBuiltinTextureBits; }
    int BuiltinIndex() const { return int(uint32_t(index) & kIndexMask); }

    bool operator==(const FastPropertyName& o) const { return index == o.index; }
    bool operator!=(const FastPropertyName& o) const { return index != o.index; }
    bool operator<(const FastPropertyName& o) const { return index < o.index; }

    // Frees the name table and the built-in tables (shut-down of the shader system); the table
    // may be made again afterwards, numbering ordinary names on from where it stopped.
    static void Cleanup();
};

// A name the same code asks for again and again (once a frame, say): looked up the first time,
// and again only once the name table has been freed and made anew, when an ordinary name may
// have another number.
class CachedPropertyName
{
public:
    explicit CachedPropertyName(const char* name) : m_Name(name) {}
    FastPropertyName Get();

private:
    const char* m_Name;
    FastPropertyName m_Property;
    uint32_t m_Table = 0;
};

// The index of a built-in vector or matrix name (alternative names included), or -1. The
// built-in tables are made from the same lists every time, so an index never changes.
int FindBuiltinVectorParam(const char* name);
int FindBuiltinMatrixParam(const char* name);

// Sixty-four keyword bits; indices of 64 and more set nothing.
struct ShaderKeywordSet
{
    uint32_t bits[2] = {0, 0};

    void Enable(int index)
    {
        if (index >= 0 && index < 64)
            bits[index >> 5] |= 1u << (index & 31);
    }
    void Disable(int index)
    {
        if (index >= 0 && index < 64)
            bits[index >> 5] &= ~(1u << (index & 31));
    }
    bool IsEnabled(int index) const { return index >= 0 && index < 64 && (bits[index >> 5] >> (index & 31)) & 1u; }
    void Add(const ShaderKeywordSet& o)
    {
        bits[0] |= o.bits[0];
        bits[1] |= o.bits[1];
    }
    void Reset() { bits[0] = bits[1] = 0; }
    bool operator==(const ShaderKeywordSet& o) const { return bits[0] == o.bits[0] && bits[1] == o.bits[1]; }
    bool operator!=(const ShaderKeywordSet& o) const { return !(*this == o); }
};

enum BuiltinShaderKeyword
{
    kKeywordSpot = 0,
    kKeywordDirectional,
    kKeywordDirectionalCookie,
    kKeywordPoint,
    kKeywordPointCookie,
    kKeywordShadowsOff,
    kKeywordShadowsDepth,
    kKeywordShadowsScreen,
    kKeywordShadowsCube,
    kKeywordShadowsSoft,
    kKeywordShadowsSplitSpheres,
    kKeywordShadowsNative,
    kKeywordLightmapOff,
    kKeywordLightmapOn,
    kKeywordDirLightmapOff,
    kKeywordDirLightmapOn,
    kKeywordVertexLightOn,
    kKeywordSoftParticlesOn,
    kKeywordHDRLightPrepassOn,
    kBuiltinKeywordCount
};

namespace ShaderKeywords
{
// The keyword's index, 0-63; 64 when the table is full (nothing is stored then).
int GetOrCreate(const char* name);
void Cleanup();
}  // namespace ShaderKeywords

// The keywords enabled now.
extern ShaderKeywordSet g_ShaderKeywords;
