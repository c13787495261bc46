// Internal calls of VireoEngine.Animator: the name hash of the state-machine animation.
#include <cstdint>
#include <string>
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallRegistry.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/VireoEngineAnimator.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Scripting/ScriptingTypes.h"

namespace
{
    // CRC-32 of IEEE 802.3: polynomial 0x04C11DB7 bit-reflected, all ones in and out. Table 0
    // is the byte table; tables 1 to 3 advance it by one to three more bytes, so four bytes
    // of a name take four independent look-ups instead of a chain of four.
    uint32_t gCrcTables[4][256];
    bool gCrcTablesBuilt = false;

    void BuildCrcTables()
    {
        if (gCrcTablesBuilt)
            return;
        for (uint32_t n = 0; n < 256; ++n)
        {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            gCrcTables[0][n] = c;
        }
        for (uint32_t n = 0; n < 256; ++n)
            for (int t = 1; t < 4; ++t)
                gCrcTables[t][n] = (gCrcTables[t - 1][n] >> 8) ^ gCrcTables[0][gCrcTables[t - 1][n] & 0xFF];
        gCrcTablesBuilt = true;
    }

    inline uint32_t CrcByte(uint32_t crc, uint32_t byte) { return gCrcTables[0][(crc ^ byte) & 0xFF] ^ (crc >> 8); }

    // The CRC of the UTF-8 bytes of the units up to the first NUL, as the managed string's
    // UTF-8 copy would give them; false for a lone surrogate, which has no UTF-8 form.
    bool CrcOfUTF8(const uint16_t* units, int32_t length, uint32_t& crc)
    {
        for (int32_t i = 0; i < length; ++i)
        {
            uint32_t c = units[i];
            if (c == 0)
                break;
            if (c >= 0xD800 && c < 0xE000)
            {
                if (c >= 0xDC00 || i + 1 >= length || units[i + 1] < 0xDC00 || units[i + 1] >= 0xE000)
                    return false;
                c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
            }
            if (c < 0x80)
                crc = CrcByte(crc, c);
            else if (c < 0x800)
            {
                crc = CrcByte(crc, 0xC0 | (c >> 6));
                crc = CrcByte(crc, 0x80 | (c & 0x3F));
            }
            else if (c < 0x10000)
            {
                crc = CrcByte(crc, 0xE0 | (c >> 12));
                crc = CrcByte(crc, 0x80 | ((c >> 6) & 0x3F));
                crc = CrcByte(crc, 0x80 | (c & 0x3F));
            }
            else
            {
                crc = CrcByte(crc, 0xF0 | (c >> 18));
                crc = CrcByte(crc, 0x80 | ((c >> 12) & 0x3F));
                crc = CrcByte(crc, 0x80 | ((c >> 6) & 0x3F));
                crc = CrcByte(crc, 0x80 | (c & 0x3F));
            }
        }
        return true;
    }

    int HashOtherThanASCII(ScriptingString* name, const uint16_t* units, int32_t length)
    {
        uint32_t crc = 0xFFFFFFFFu;
        if (CrcOfUTF8(units, length, crc))
            return int32_t(~crc);
        return int32_t(AnimatorNameHash(ScriptingStringToStdString(name)));
    }

    int Animator_CUSTOM_StringToHash(ScriptingString* name)
    {
        if (name == nullptr)
            return 0;
        MonoString* text = ToMono(name);
        const uint16_t* units = reinterpret_cast<const uint16_t*>(mono_string_chars(text));
        const int32_t length = mono_string_length(text);
        // ASCII names run straight over the units' low bytes, four at a time; the first
        // other unit sends the whole name through its UTF-8 bytes instead.
        uint32_t crc = 0xFFFFFFFFu;
        int32_t i = 0;
        for (; i + 4 <= length; i += 4)
        {
            const uint32_t u0 = units[i], u1 = units[i + 1], u2 = units[i + 2], u3 = units[i + 3];
            if (((u0 | u1 | u2 | u3) & 0xFF80u) != 0)
                return HashOtherThanASCII(name, units, length);
            crc ^= u0 | (u1 << 8) | (u2 << 16) | (u3 << 24);
            crc = gCrcTables[3][crc & 0xFF] ^ gCrcTables[2][(crc >> 8) & 0xFF] ^ gCrcTables[1][(crc >> 16) & 0xFF] ^
                  gCrcTables[0][crc >> 24];
        }
        for (; i < length; ++i)
        {
            if (units[i] >= 128)
                return HashOtherThanASCII(name, units, length);
            crc = CrcByte(crc, units[i]);
        }
        return int32_t(~crc);
    }
}

uint32_t AnimatorNameHash(const void* bytes, size_t count)
{
    BuildCrcTables();
    const unsigned char* p = static_cast<const unsigned char*>(bytes);
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < count; ++i)
        crc = CrcByte(crc, p[i]);
    return ~crc;
}

uint32_t AnimatorNameHash(const std::string& utf8)
{
    return AnimatorNameHash(utf8.data(), utf8.size());
}

// The tables are made with the registration, before any script can ask for a hash.
void Register_VireoEngine_Animator__StringToHash(const char* name)
{
    BuildCrcTables();
    RegisterInternalCall(name, reinterpret_cast<const void*>(&Animator_CUSTOM_StringToHash));
}
