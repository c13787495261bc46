#pragma once

#include <cstddef>
#include <cstdint>

// The reflected IEEE 802.3 CRC-32 (zlib's), split so that one checksum can run over many
// pieces: CRC32End(CRC32Update(CRC32Begin(), ...)).
uint32_t CRC32Begin();
uint32_t CRC32Update(uint32_t crc, const void* bytes, size_t count);
uint32_t CRC32End(uint32_t crc);
