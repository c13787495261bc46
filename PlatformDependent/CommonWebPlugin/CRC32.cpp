#include "PlatformDependent/CommonWebPlugin/CRC32.h"

#include <zlib.h>

uint32_t CRC32Begin()
{
    return 0xFFFFFFFFu;
}

uint32_t CRC32Update(uint32_t crc, const void* bytes, size_t count)
{
    // zlib complements on entry and exit; the running value here is the raw register.
    uLong value = ~crc & 0xFFFFFFFFu;
    const Bytef* p = static_cast<const Bytef*>(bytes);
    while (count > 0)
    {
        const uInt piece = count > 0x40000000u ? 0x40000000u : static_cast<uInt>(count);
        value = crc32(value, p, piece);
        p += piece;
        count -= piece;
    }
    return ~static_cast<uint32_t>(value);
}

uint32_t CRC32End(uint32_t crc)
{
    return ~crc;
}
