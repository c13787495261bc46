#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The animator's name hash: the CRC-32 of the bytes (IEEE 802.3, as zlib computes it).
uint32_t AnimatorNameHash(const void* bytes, size_t count);
uint32_t AnimatorNameHash(const std::string& utf8);
