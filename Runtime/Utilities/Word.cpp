#include "Runtime/Utilities/Word.h"
#include <cstdio>

std::string VFormatString(const char* format, va_list args)
{
    char buffer[10240];
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    return buffer;
}

std::string FormatString(const char* format, ...)
{
    va_list va;
    va_start(va, format);
    std::string result = VFormatString(format, va);
    va_end(va);
    return result;
}
