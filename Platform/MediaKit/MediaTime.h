#pragma once

#include <cstdint>

// A point or span on a media timeline: value / timescale seconds. Flag bit 0 marks a valid
// time; the zero time is valid.
struct MKTime
{
    int64_t value = 0;
    int32_t timescale = 0;
    uint32_t flags = 0;
};

enum { kMKTimeFlagsValid = 1 };

MKTime MKTimeMake(int64_t value, int32_t timescale);
// Seconds rounded to the nearest step of 1/preferredTimescale.
MKTime MKTimeMakeWithSeconds(double seconds, int32_t preferredTimescale);
MKTime MKTimeZero();
MKTime MKTimeInvalid();
double MKTimeGetSeconds(MKTime time);
// -1, 0 or 1; an invalid time sorts before every valid one.
int MKTimeCompare(MKTime a, MKTime b);
inline bool MKTimeEqual(MKTime a, MKTime b) { return MKTimeCompare(a, b) == 0; }
