#include "Runtime/Utilities/VireoGUID.h"
#include <cstdio>
#include <cstring>
#include <random>

std::string GUIDToString(const VireoGUID& guid)
{
    static const char kHexDigits[] = "0123456789abcdef";
    char text[32];
    for (int word = 0; word < 4; ++word)
    {
        for (int shift = 28, position = 7; shift >= 0; shift -= 4, --position)
            text[word * 8 + position] = kHexDigits[(guid.data[word] >> shift) & 0xF];
    }
    return std::string(text, sizeof(text));
}

// The system's random source stands in for the platform UUID service; the kernel pool is
// preferred, the C++ library's device is the fallback.
static void FillRandomBytes(unsigned char* bytes, std::size_t count)
{
    if (std::FILE* urandom = std::fopen("/dev/urandom", "rb"))
    {
        const std::size_t got = std::fread(bytes, 1, count, urandom);
        std::fclose(urandom);
        if (got == count)
            return;
    }
    std::random_device device;
    for (std::size_t i = 0; i < count; i += 4)
    {
        const unsigned value = device();
        for (std::size_t b = 0; b < 4 && i + b < count; ++b)
            bytes[i + b] = static_cast<unsigned char>(value >> (8 * b));
    }
}

VireoGUID NewGUID()
{
    unsigned char bytes[16];
    FillRandomBytes(bytes, sizeof(bytes));
    // Mark the bytes as a random UUID (version 4, variant 10xx), as a system UUID is.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);

    VireoGUID guid;
    std::memcpy(guid.data, bytes, sizeof(bytes));
    return guid;
}
