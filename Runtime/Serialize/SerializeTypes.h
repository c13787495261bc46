#pragma once

#include <cstdint>

// Fixed-size integers under the names the serialized type trees use.
typedef std::uint8_t UInt8;
typedef std::int16_t SInt16;
typedef std::uint16_t UInt16;
typedef std::int32_t SInt32;
typedef std::uint32_t UInt32;
typedef std::int64_t SInt64;
typedef std::uint64_t UInt64;
