/*
 * Builds, converts and compares rational times; validity travels in a flag, so bad input gives an
 * invalid time instead of an error.
 */
#include "Platform/MediaKit/MediaTime.h"

#include <cmath>

MKTime MKTimeMake(int64_t value, int32_t timescale)
{
    MKTime t;
    t.value = value;
    t.timescale = timescale;
    // A timescale of zero or less makes the time invalid.
    t.flags = timescale > 0 ? kMKTimeFlagsValid : 0;
    return t;
}

MKTime MKTimeMakeWithSeconds(double seconds, int32_t preferredTimescale)
{
    if (preferredTimescale <= 0 || !std::isfinite(seconds))
        return MKTimeInvalid();
    // 1.5 seconds at timescale 600 becomes 900/600.
    return MKTimeMake(static_cast<int64_t>(std::llround(seconds * preferredTimescale)), preferredTimescale);
}

MKTime MKTimeZero() { return MKTimeMake(0, 1); }

MKTime MKTimeInvalid() { return MKTime(); }

double MKTimeGetSeconds(MKTime time)
{
    // NaN makes ordered comparisons false, so callers' range checks fail for invalid times.
    if (!(time.flags & kMKTimeFlagsValid) || time.timescale <= 0)
        return NAN;
    return static_cast<double>(time.value) / time.timescale;
}

int MKTimeCompare(MKTime a, MKTime b)
{
    bool av = (a.flags & kMKTimeFlagsValid) != 0;
    bool bv = (b.flags & kMKTimeFlagsValid) != 0;
    // Two invalid times compare equal.
    if (!av || !bv)
        return av == bv ? 0 : (av ? 1 : -1);
    // Cross-multiplied in 128 bits, so no precision is lost between timescales.
    __int128 l = static_cast<__int128>(a.value) * b.timescale;
    // 1/2 against 300/600 compares 600 with 600 and gives 0. Valid timescales are positive, so the
    // order is kept.
    __int128 r = static_cast<__int128>(b.value) * a.timescale;
    return l < r ? -1 : (l > r ? 1 : 0);
}
