/*
 * Gives the serialization tests round trips through memory, a scratch folder on disk and test
 * data. WriteToBytes and ReadFromBytes are counterparts: both call the object's Transfer with a
 * binary transfer over a memory cacher, so a round trip needs the same options on both sides. The
 * remaining helpers stand alone.
 */
#pragma once

#include <gtest/gtest.h>
#include <cstdlib>
#include <string>
#include <vector>
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/TransferFunctions/BinaryReadTransfer.h"
#include "Runtime/Serialize/TransferFunctions/BinaryWriteTransfer.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tests/Support/ReportCapture.h"

// The corrupted-file report for one failing bounds check.
inline std::string OutOfBoundsMessage(const std::string& path, size_t position, const char* sign, size_t bound)
{
    return "The file '" + path + "' is corrupted! Remove it and launch vireo again!\n[Position out of bounds! " +
           std::to_string(position) + " " + sign + " " + std::to_string(bound) + "]";
}

// A folder of its own under the test temporary directory, removed afterwards.
class TemporaryFolder
{
public:
    TemporaryFolder()
    {
        std::string pattern = testing::TempDir() + "vireo-serialize-XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        // mkdtemp writes the chosen name over the X characters in place, so it needs a writable
        // buffer that ends in a NUL.
        buffer.push_back('\0');
        const char* made = mkdtemp(buffer.data());
        m_Path = made != nullptr ? made : "";
    }
    ~TemporaryFolder()
    {
        // An empty path means that mkdtemp failed and there is no folder to remove.
        if (!m_Path.empty())
            std::system(("rm -rf '" + m_Path + "'").c_str());
    }
    std::string File(const std::string& name) const { return m_Path + "/" + name; }

private:
    std::string m_Path;
};

template<class T>
dynamic_array<UInt8> WriteToBytes(T& object, int options = 0)
{
    dynamic_array<UInt8> bytes;
    MemoryCacheWriter writer(bytes);
    BinaryWriteTransfer transfer(options);
    transfer.GetCachedWriter().InitWrite(writer);
    object.Transfer(transfer);
    // The bytes are complete only once the cached writer has finished.
    EXPECT_TRUE(transfer.GetCachedWriter().CompleteWriting());
    return bytes;
}

// Reads object from all of bytes; answers the end position.
template<class T>
size_t ReadFromBytes(T& object, const dynamic_array<UInt8>& bytes, int options = 0)
{
    MemoryCacheReader reader(bytes);
    BinaryReadTransfer transfer(options);
    transfer.GetCachedReader().InitRead(reader, 0, bytes.size());
    object.Transfer(transfer);
    return transfer.GetCachedReader().End();
}

inline std::vector<UInt8> ToVector(const dynamic_array<UInt8>& bytes)
{
    return std::vector<UInt8>(bytes.begin(), bytes.end());
}

inline std::vector<UInt8> Pattern(size_t size)
{
    std::vector<UInt8> bytes(size);
    // The i / 251 term keeps the pattern from repeating every 256 bytes: index 0 gives 0, index
    // 256 gives 1.
    for (size_t i = 0; i < size; ++i)
        bytes[i] = UInt8((i * 131 + i / 251) & 0xFF);
    return bytes;
}
