#pragma once

#include <cstdint>
#include "Runtime/Math/Color.h"

// Key records as the scripting API passes them in.
struct GradientColorKey
{
    ColorRGBAf color;   // a is ignored
    float time;
};

struct GradientAlphaKey
{
    float alpha;
    float time;
};

// The compact colour gradient: up to eight colour keys and eight alpha keys with 16-bit times
// (0 = start, 65535 = end), in 8-bit colours. Slot i holds colour key i in r, g, b and alpha
// key i in a; the two lists are independent and each is sorted by time. A plain value.
class GradientNEW
{
public:
    enum { kMaxNumKeys = 8 };

    // Two opaque white colour keys and two alpha keys, at 0 and 65535.
    GradientNEW();

    // More than eight keys keep the first eight given; fewer than two are padded to two
    // (slot 1 copies slot 0, at times 0 and 65535). Channels and times are clamped to 0 … 1.
    void SetColorKeys(const GradientColorKey* keys, int count);
    void SetAlphaKeys(const GradientAlphaKey* keys, int count);
    void SetKeys(const GradientColorKey* colorKeys, int colorCount, const GradientAlphaKey* alphaKeys, int alphaCount);

    // The colour at time t (clamped to 0 … 1) by 8-bit fixed-point interpolation.
    ColorRGBA32 Evaluate(float t) const;

    ColorRGBA32& GetKey(int i) { return m_Keys[i]; }
    const ColorRGBA32& GetKey(int i) const { return m_Keys[i]; }
    std::uint16_t& GetColorTime(int i) { return m_ColorTimes[i]; }
    std::uint16_t GetColorTime(int i) const { return m_ColorTimes[i]; }
    std::uint16_t& GetAlphaTime(int i) { return m_AlphaTimes[i]; }
    std::uint16_t GetAlphaTime(int i) const { return m_AlphaTimes[i]; }
    int GetNumColorKeys() const { return m_NumColorKeys; }
    int GetNumAlphaKeys() const { return m_NumAlphaKeys; }
    // A count read from a file is not corrected above 8; every reader goes through these.
    int GetUsableColorKeys() const { return m_NumColorKeys < kMaxNumKeys ? m_NumColorKeys : int(kMaxNumKeys); }
    int GetUsableAlphaKeys() const { return m_NumAlphaKeys < kMaxNumKeys ? m_NumAlphaKeys : int(kMaxNumKeys); }

    // Serialized as "key0" … "key7" ("ColorRGBA"), "ctime0" … "ctime7", "atime0" … "atime7"
    // ("UInt16"), m_NumColorKeys and m_NumAlphaKeys ("UInt8"), every field hidden, then
    // alignment: 68 bytes. Reading repairs a list of fewer than two keys.
    static const char* GetTypeString() { return "GradientNEW"; }
    static constexpr bool MightContainPPtr() { return false; }
    // Defined beside the transfers (Runtime/Serialize/GradientTransfer.h).
    template<class TransferFunction> void Transfer(TransferFunction& transfer);

    // Pads a colour list of 0 or 1 keys to 2 (step 5 of the key setter).
    void ValidateColorKeys();
    void ValidateAlphaKeys();

private:
    ColorRGBA32 m_Keys[kMaxNumKeys];
    std::uint16_t m_ColorTimes[kMaxNumKeys];
    std::uint16_t m_AlphaTimes[kMaxNumKeys];
    std::uint8_t m_NumColorKeys;
    std::uint8_t m_NumAlphaKeys;
};

// The baked form the particle system evaluates: the gradient's colour at every distinct key
// time of both lists, with the reciprocal span widths in 8.24 fixed point.
struct OptimizedGradient
{
    enum { kMaxKeys = 16 };
    ColorRGBA32 colors[kMaxKeys];
    std::uint32_t times[kMaxKeys];
    // [i] = 2^24 / (times[i] - times[i-1], or 1 when equal) + 1 for i >= 1; [0] is not written.
    std::uint32_t inverseSpans[kMaxKeys];
    std::uint32_t count;
};

void BakeGradient(const GradientNEW& gradient, OptimizedGradient& out);
