#pragma once

#include <cstddef>
#include <cstdint>

// MurmurHash2A, 32-bit: multiplier 0x5BD1E995, shift 24, the length mixed in last.
std::uint32_t ComputeMurmurHash2(const void* key, std::size_t length, std::uint32_t seed);

const std::uint64_t kMurmurHash64Seed = 0xDEADBEEF186726FEULL;

// MurmurHash64A (the 64-bit-processor variant): blocks are little-endian 64-bit words, so
// the value is the same on every host.
std::uint64_t ComputeMurmurHash64(const void* key, std::size_t length, std::uint64_t seed = kMurmurHash64Seed);
