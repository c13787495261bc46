#pragma once

#include <cstddef>
#include <string>
#include "Runtime/Serialize/SerializeTypes.h"

// Which of a serialized file's three side files holds a piece of bulk data. The side files
// are named after the file with "." and "resG", "res" or "resS".
enum ResourceImageGroup
{
    kGPUResourceImage = 0,
    kResourceImage = 1,
    kStreamingResourceImage = 2,
    kResourceImageCount = 3
};

extern const char* const kResourceImageExtensions[kResourceImageCount];

// Bulk data of a serialized file kept in a side file. Loaded images hold the whole file in
// memory; the streamed one only knows its path and its consumer reads the file itself.
class ResourceImage
{
public:
    // With loadIntoMemory the whole file is read; a file that cannot be read completely is
    // reported and leaves the image empty.
    ResourceImage(const std::string& path, bool loadIntoMemory);
    ~ResourceImage();

    const UInt8* GetData() const { return m_Data; }
    size_t GetSize() const { return m_Size; }
    const std::string& GetPath() const { return m_Path; }

private:
    ResourceImage(const ResourceImage&) = delete;
    ResourceImage& operator=(const ResourceImage&) = delete;

    UInt8* m_Data;
    size_t m_Size;
    std::string m_Path;
};

// Where a streamed piece of bulk data lies.
struct StreamedResource
{
    UInt32 offset = 0;
    UInt32 size = 0;
    std::string path;
};
