#pragma once

#include <cstdint>
#include <string>

// Four 32-bit words; the text form is 32 lowercase hex digits, 8 per word in word order,
// each word written least significant nibble first (0x12345678 becomes "87654321").
struct VireoGUID
{
    std::uint32_t data[4];

    VireoGUID() : data{ 0, 0, 0, 0 } {}
    VireoGUID(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) : data{ a, b, c, d } {}

    bool operator==(const VireoGUID& other) const
    {
        return data[0] == other.data[0] && data[1] == other.data[1] && data[2] == other.data[2] &&
               data[3] == other.data[3];
    }
    bool operator!=(const VireoGUID& other) const { return !(*this == other); }
};

std::string GUIDToString(const VireoGUID& guid);

// A fresh random (version 4) UUID's 16 bytes.
VireoGUID NewGUID();
