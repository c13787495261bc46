#pragma once

// Bits of the option word every transfer is created with. Classes test them in their own
// transfer code.
enum TransferInstructionFlags
{
    kNoTransferInstructionFlags = 0,
    // Object references are converted between instance IDs and (file ID, path ID).
    kReadWriteFromSerializedFile = 0x1,
    // The type-tree transfer leaves fields flagged kUnnumberedFieldMask without an index.
    kSkipUnnumberedFieldIndices = 0x20,
    kSerializedFileData = 0x100,
    kSwapEndianess = 0x200,
    kStateCopyThroughMemory = 0x4000,
    kLoadingThreadRead = 0x800000,
    kDefaultResourceFileData = 0x1000000
};

// Bits of a field's meta flags. Bits not named here pass through unchanged; they belong to
// the classes that set them.
enum TransferMetaFlags
{
    kNoTransferFlags = 0,
    // Persistent-pointer halves, string characters and colour channels carry it.
    kHiddenFieldMask = 0x1,
    // A reference the ID collector follows.
    kStrongPPtrMask = 0x40,
    kUnnumberedFieldMask = 0x1000,
    // The byte stream is padded to a multiple of 4 after this field.
    kAlignBytesFlag = 0x4000,
    // Some descendant carries kAlignBytesFlag.
    kAnyChildUsesAlignBytesFlag = 0x8000
};
