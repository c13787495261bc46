/*
 * Reads a side file whole into an aligned buffer that the image owns until destruction, or just
 * records its path when loading is not asked for.
 */
#include "Runtime/Serialize/ResourceImage.h"
#include "Runtime/Memory/MemoryMacros.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"

// Indexed by ResourceImageGroup, so the order must follow that enum.
const char* const kResourceImageExtensions[kResourceImageCount] = {"resG", "res", "resS"};

ResourceImage::ResourceImage(const std::string& path, bool loadIntoMemory)
    : m_Data(nullptr), m_Size(0), m_Path(path)
{
    if (!loadIntoMemory)
        return;
    const size_t size = GetFileLength(path);
    if (size == 0)
    {
        // Zero length alone is no error: an existing empty file yields an empty image silently.
        if (!IsFileCreated(path))
            ErrorString("Resource image couldn't be loaded completely");
        return;
    }
    m_Data = static_cast<UInt8*>(VIREO_MALLOC_ALIGNED(kMemResource, size, 16));
    if (!ReadFromFile(path, m_Data, size))
    {
        ErrorString("Resource image couldn't be loaded completely");
        VIREO_FREE(kMemResource, m_Data);
        // The destructor still runs after this return and would free the buffer a second time.
        m_Data = nullptr;
        return;
    }
    m_Size = size;
}

ResourceImage::~ResourceImage()
{
    VIREO_FREE(kMemResource, m_Data);
}
