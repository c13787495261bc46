/*
 * Holds the global capability record and the helpers that derive facts from driver strings and
 * host memory. Extension queries go through a copy of the driver's string, which HasGLExtension
 * fetches on demand and which can be reset or overridden. The other helpers work only on their
 * arguments or on system queries, and UpdateRenderingPath2Support needs the capability fields it
 * reads to be filled beforehand.
 */
#include "Runtime/GfxDevice/GfxCaps.h"

#include <GLES2/gl2.h>
#include <unistd.h>

#include <cstring>

GfxCaps gGraphicsCaps;

// The two format tables have no default initialisers in the struct, so they are filled here.
// Texture formats 0 to 13 start as supported, 14 to 47 as unsupported.
GfxCaps::GfxCaps()
{
    for (int i = 0; i < kTexFormatTableSize; ++i)
        supportsTextureFormat[i] = i <= 13;
    for (int i = 0; i < kRTFormatTableSize; ++i)
        supportsRenderTextureFormat[i] = (i == kRTFormatDefault || i == kRTFormatDefaultHDR);
}

namespace
{
    std::string gExtensions;
    bool gHaveExtensions = false;
}

bool ExtensionListHas(const char* extensions, const char* name)
{
    // An empty name would match anywhere, and a name with a space could match across two
    // neighbouring entries, so both are refused.
    if (extensions == nullptr || name == nullptr || *name == '\0' || std::strchr(name, ' ') != nullptr)
        return false;
    const size_t length = std::strlen(name);
    const char* search = extensions;
    while (const char* hit = std::strstr(search, name))
    {
        // A hit inside a longer name does not count. Looking for "GL_OES_depth24" in
        // "GL_OES_depth24x GL_OES_depth24", the hit at 0 is followed by 'x' and rejected; the one
        // at 16 follows a space and ends the string, so it is accepted.
        const bool startsWord = hit == extensions || hit[-1] == ' ';
        const char after = hit[length];
        if (startsWord && (after == ' ' || after == '\0'))
            return true;
        search = hit + 1;
    }
    return false;
}

bool HasGLExtension(const char* name)
{
    if (!gHaveExtensions)
    {
        const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        // A null string is not cached, so a later call asks GL again.
        if (extensions == nullptr)
            return false;
        gExtensions = extensions;
        gHaveExtensions = true;
    }
    return ExtensionListHas(gExtensions.c_str(), name);
}

void ResetGLExtensionCache()
{
    gExtensions.clear();
    gHaveExtensions = false;
}

void OverrideGLExtensionString(const char* extensions)
{
    // Null becomes an empty list that still counts as fetched: every query then answers false
    // without asking GL, until the cache is reset.
    gExtensions = extensions != nullptr ? extensions : "";
    gHaveExtensions = true;
}

std::string DriverVersionFromVersionString(const std::string& version)
{
    // Words: "OpenGL", "ES...", a version starting with a digit, then the driver text.
    size_t first = version.find(' ');
    if (first == std::string::npos || version.compare(0, 6, "OpenGL") != 0)
        return "n/a";
    size_t second = version.find(' ', first + 1);
    // Only the first two letters are compared, so "ES-CM" passes as well. "OpenGL ES 2.0 build
    // 1.8" has its spaces at 6, 9 and 13, and yields "build 1.8".
    if (second == std::string::npos || version.compare(first + 1, 2, "ES") != 0)
        return "n/a";
    const char digit = second + 1 < version.size() ? version[second + 1] : '\0';
    if (digit < '0' || digit > '9')
        return "n/a";
    size_t third = version.find(' ', second + 1);
    if (third == std::string::npos || third + 1 >= version.size())
        return "n/a";
    return version.substr(third + 1);
}

float VideoMemoryMBFromPhysicalMemory(int physicalMB)
{
    if (physicalMB <= 0)
        return 0.0f;
    // 900 MB rounds up to 1024 and gives 256; 1 or 2 MB give 0. Unsigned matters: for the largest
    // int the loop ends at 2^31, which a signed int cannot hold.
    unsigned power = 1;
    while (power < unsigned(physicalMB))
        power <<= 1;
    return float(power / 4);
}

int SystemPhysicalMemoryMB()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0;
    // Widened before multiplying, because a 32-bit long would overflow at 4 GB: 1048576 pages of
    // 4096 bytes come to 4096 MB.
    const unsigned long long megabytes = (static_cast<unsigned long long>(pages) * static_cast<unsigned long long>(pageSize)) >> 20;
    return megabytes > 0x7FFFFFFFull ? 0x7FFFFFFF : int(megabytes);
}

int FindInRendererName(const GfxCaps& caps, const char* text, int start)
{
    // A start equal to the length is allowed; only an empty text can be found there.
    if (text == nullptr || start < 0 || size_t(start) > caps.rendererName.size())
        return -1;
    const size_t at = caps.rendererName.find(text, size_t(start));
    return at == std::string::npos ? -1 : int(at);
}

void UpdateRenderingPath2Support(GfxCaps& caps, int physicalMemoryMB)
{
    // Unknown memory (0) does not rule the path out, while a known 449 MB does and 450 MB passes.
    caps.allowsRenderingPath2 = caps.shaderLevel >= 30 && caps.hasRenderToTexture &&
                                caps.supportsRenderTextureFormat[kRTFormatDepth] && caps.hasRenderTargetStencil &&
                                caps.hasTwoSidedStencil && (physicalMemoryMB == 0 || physicalMemoryMB > 449);
}
