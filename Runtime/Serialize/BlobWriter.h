#pragma once

#include <cstddef>
#include <deque>
#include "Runtime/Serialize/SerializeTypes.h"
#include "Runtime/Utilities/dynamic_array.h"

// Writes flat data blocks linked by relative offsets: each offset pointer stores the distance
// from its own position to the block it points to, so the output can be used in place once
// loaded. The per-type member writers belong to the runtime that reads the blocks.
class BlobWriter
{
public:
    // Where one offset pointer was written: its position, the start of its target and the
    // array size before the target's alignment gap. All 0xfffff for a null pointer.
    struct OffsetPtrRecord
    {
        size_t memberPosition;
        size_t target;
        size_t sizeBefore;
    };

    enum { kNullRecordValue = 0xfffff };

    // Option bit kSwapEndianess swaps the values written. Target platforms 19, 22, 24 and 25
    // use 8-byte offsets; -2 reserves 4 more bytes behind every offset pointer.
    BlobWriter(dynamic_array<UInt8>& output, int options, int targetPlatform);

    // Opens a block of size bytes at the next multiple of alignment; new bytes are zero.
    void PushBlock(size_t size, const void* sourceData, size_t alignment);
    // Closes the innermost block.
    void PopBlock();
    void WriteOffset(size_t position, UInt32 low, UInt32 high);
    void WriteOffsetPtr(bool isNonNull, OffsetPtrRecord* record, size_t alignment);
    // After the target's data was written: reuses an identical earlier copy and drops the new one.
    void FoldDuplicate(const OffsetPtrRecord& record, size_t alignment);
    bool CheckLayoutMarker() const { return m_TargetPlatform == -2; }
    void NoOpHook() {}

    // The steps every member writer shares. BeginMember opens the member's own block when one
    // is pending (pushed tells EndMember to close it), aligns the innermost block's position
    // for the member and answers the member's position in the output; EndMember moves past it.
    size_t BeginMember(size_t size, const void* source, size_t alignment, bool& pushed);
    void EndMember(size_t size, bool pushed);
    // A 4-byte value at a position, byte-swapped when the options ask for it.
    void WriteScalar(size_t position, UInt32 value);

    void SetFoldDuplicates(bool fold) { m_FoldDuplicates = fold; }
    bool GetFoldDuplicates() const { return m_FoldDuplicates; }
    bool IsNewBlockPending() const { return m_NewBlock; }
    bool HasWideOffsets() const { return m_WideOffsets; }
    size_t GetBlockDepth() const { return m_Blocks.size(); }
    // The member position inside the innermost block; 0 without a block.
    size_t GetMemberPosition() const { return m_Blocks.empty() ? 0 : m_Blocks.back().memberPosition; }
    dynamic_array<UInt8>& GetOutput() { return m_Output; }

    // Grows to size, zero-filling; with geometric growth the capacity at least doubles when
    // that is enough. Shrinking only lowers the size.
    void ResizeOutput(size_t size, bool geometric);

private:
    struct Block
    {
        size_t start;
        size_t memberPosition;
        const void* source;
        size_t size;
    };

    static size_t AlignUp(size_t position, size_t alignment);
    void WriteWord(size_t position, UInt32 value);

    dynamic_array<UInt8>& m_Output;
    int m_Options;
    int m_TargetPlatform;
    bool m_NewBlock;
    bool m_FoldDuplicates;
    bool m_WideOffsets;
    bool m_Swap;
    std::deque<Block> m_Blocks;
};
