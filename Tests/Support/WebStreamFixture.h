#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Writes web-stream containers for the tests: the directory, the files, a block table that
// ends one block at each file's end, and the header of the requested stream version.
struct FixtureFile
{
    std::string name;
    std::string bytes;
};

struct ContainerOptions
{
    bool compressed = true;
    uint32_t streamVersion = 3;
    uint32_t readyBlockCount = 1;
    // Overrides the dictionary size written in the LZMA properties (0 keeps the encoder's).
    uint32_t dictionaryOverride = 0;
    // Damage for the failure tables (0 keeps the real value): the directory's file count, the
    // last block's end offset, and the uncompressed size the LZMA header claims (~0 for 0).
    uint32_t directoryCountOverride = 0;
    uint32_t lastBlockEndOverride = 0;
    uint64_t lzmaSizeOverride = 0;
};

std::string BuildDirectoryPayload(const std::vector<FixtureFile>& files);
std::string BuildContainer(const std::vector<FixtureFile>& files, const ContainerOptions& options = ContainerOptions());
// The reference CRC of the files in order (zlib's crc32, independent of the engine's).
uint32_t ReferenceCRC(const std::vector<FixtureFile>& files);
// Pseudo-random bytes that do not compress away.
std::string NoiseBytes(size_t count, uint32_t seed);
