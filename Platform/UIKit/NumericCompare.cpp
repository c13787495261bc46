/*
 * Walks both strings in step, comparing a whole digit run when both sides are at a digit and
 * single bytes otherwise.
 */
#include "Platform/UIKit/NumericCompare.h"

namespace
{
inline bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}
}

int CompareStringsNumerically(const char* a, const char* b)
{
    while (*a && *b)
    {
        if (IsDigit(*a) && IsDigit(*b))
        {
            // Compare digit runs by value without converting: no overflow on long runs.
            while (*a == '0' && IsDigit(a[1]))
                ++a;
            // The last digit stays, so "00" is reduced to "0" and not to an empty run.
            while (*b == '0' && IsDigit(b[1]))
                ++b;
            const char* endA = a;
            const char* endB = b;
            while (IsDigit(*endA))
                ++endA;
            while (IsDigit(*endB))
                ++endB;
            long lengthA = endA - a;
            long lengthB = endB - b;
            // With leading zeros gone, the longer run is the larger number: 10 against 9.
            if (lengthA != lengthB)
                return lengthA < lengthB ? -1 : 1;
            for (; a < endA; ++a, ++b)
                if (*a != *b)
                    return *a < *b ? -1 : 1;
            continue;
        }
        // Unsigned bytes order the same whether or not char is signed.
        unsigned char ca = static_cast<unsigned char>(*a);
        unsigned char cb = static_cast<unsigned char>(*b);
        if (ca != cb)
            return ca < cb ? -1 : 1;
        ++a;
        ++b;
    }
    if (*a)
        return 1;
    if (*b)
        return -1;
    return 0;
}
