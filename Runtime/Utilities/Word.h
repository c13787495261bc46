#pragma once

#include <cstdarg>
#include <string>

// Formats into a buffer of 10240 bytes: the result holds at most 10239 characters.
std::string FormatString(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
std::string VFormatString(const char* format, va_list args);
