#pragma once

#include "Runtime/Serialize/SerializeTypes.h"

// The on-disk layout of serialized files, shared by the reader and by the data writer so the
// two cannot drift apart.

// The engine's release version string. Files whose version string differs (and does not end in
// a line feed followed by "1") are refused.
inline constexpr char kVireoReleaseVersionString[] = "1.6.0";

enum SerializedFileFormatConstants
{
    // The header: metadata size, file size, format version, data offset (all big-endian
    // UInt32), endianness byte, 3 reserved bytes.
    kSerializedFileHeaderSize = 20,
    // The format this engine writes and the newest one it reads.
    kCurrentSerializedFileFormat = 9,
    // Format 1 never existed in a released player and is refused.
    kUnsupportedSerializedFileFormat = 1,
    // Files are only loaded when they were built for this target.
    kSerializedFileTargetPlatform = 9,
    // 20 bytes per object entry, 24 with 8-byte local IDs.
    kObjectEntrySize = 20,
    kLongObjectEntrySize = 24
};

// Byte order of the metadata and object data, stored in header byte 16 (format 9) or as the
// first byte of the trailing metadata block (older formats).
enum SerializedFileEndianness
{
    kSerializedFileLittleEndian = 0,
    kSerializedFileBigEndian = 1
};

// Offsets inside the 20-byte header.
enum SerializedFileHeaderOffsets
{
    kHeaderMetadataSizeOffset = 0,
    kHeaderFileSizeOffset = 4,
    kHeaderVersionOffset = 8,
    kHeaderDataOffsetOffset = 12,
    kHeaderEndiannessOffset = 16
};
