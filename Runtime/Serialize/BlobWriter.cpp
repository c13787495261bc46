/*
 * Builds the output as a chain of blocks, with a stack of open blocks tracking where the next
 * member goes. A member is written between BeginMember and EndMember. WriteOffsetPtr stores the
 * distance to a block that does not exist yet and marks it pending, and the next BeginMember opens
 * it at the end of the output. Once that target is complete, FoldDuplicate can use the pointer's
 * record to redirect it to an earlier identical copy and cut the new one off.
 */
#include "Runtime/Serialize/BlobWriter.h"

#include <cstring>
#include "Runtime/Serialize/SerializationMetaFlags.h"

namespace
{
    UInt32 SwapBytes(UInt32 value)
    {
        return (value >> 24) | ((value >> 8) & 0xFF00u) | ((value << 8) & 0xFF0000u) | (value << 24);
    }

    bool UsesWideOffsets(int targetPlatform)
    {
        return targetPlatform == 19 || targetPlatform == 22 || targetPlatform == 24 || targetPlatform == 25;
    }
}

// The output is held by reference and must outlive the writer. A new block is pending from the
// start, so the first member opens one.
BlobWriter::BlobWriter(dynamic_array<UInt8>& output, int options, int targetPlatform)
    : m_Output(output)
    , m_Options(options)
    , m_TargetPlatform(targetPlatform)
    , m_NewBlock(true)
    , m_FoldDuplicates(false)
    , m_WideOffsets(UsesWideOffsets(targetPlatform))
    , m_Swap((options & kSwapEndianess) != 0)
{
}

// The mask works for powers of two only: 21 with alignment 8 gives 28 & ~7 = 24. Alignments 0 and
// 1 leave the position alone.
size_t BlobWriter::AlignUp(size_t position, size_t alignment)
{
    if (alignment <= 1)
        return position;
    return (position + alignment - 1) & ~(alignment - 1);
}

void BlobWriter::ResizeOutput(size_t size, bool geometric)
{
    if (size > m_Output.capacity())
    {
        // With a capacity of 64, a size of 100 reserves 128, while a size of 200 reserves exactly
        // 200.
        const size_t doubled = m_Output.capacity() * 2;
        m_Output.reserve(geometric && doubled >= size ? doubled : size);
    }
    m_Output.resize_initialized(size, 0);
}

void BlobWriter::PushBlock(size_t size, const void* sourceData, size_t alignment)
{
    Block block;
    block.start = AlignUp(m_Output.size(), alignment);
    block.memberPosition = 0;
    block.source = sourceData;
    block.size = size;
    m_Blocks.push_back(block);
    ResizeOutput(block.start + size, true);
    m_NewBlock = false;
}

void BlobWriter::PopBlock()
{
    if (!m_Blocks.empty())
        m_Blocks.pop_back();
}

void BlobWriter::WriteWord(size_t position, UInt32 value)
{
    // A position past the end grows the array rather than writing outside it.
    if (position + 4 > m_Output.size())
        ResizeOutput(position + 4, true);
    std::memcpy(m_Output.data() + position, &value, 4);
}

void BlobWriter::WriteOffset(size_t position, UInt32 low, UInt32 high)
{
    if (m_WideOffsets)
    {
        if (m_Swap)
        {
            // Swapping the order of the halves as well as the bytes in each reverses the whole
            // 8-byte value.
            WriteWord(position, SwapBytes(high));
            WriteWord(position + 4, SwapBytes(low));
        }
        else
        {
            WriteWord(position, low);
            WriteWord(position + 4, high);
        }
        return;
    }
    WriteWord(position, m_Swap ? SwapBytes(low) : low);
}

void BlobWriter::WriteOffsetPtr(bool isNonNull, OffsetPtrRecord* record, size_t alignment)
{
    m_NewBlock = isNonNull;
    // This predicts where PushBlock will put the target, so the block must be opened with the same
    // alignment and before the output grows. With 20 bytes written, alignment 16 and the member at
    // 8, the target is 32 and the offset 24.
    const size_t target = AlignUp(m_Output.size(), alignment);
    const size_t member = m_Blocks.empty() ? 0 : m_Blocks.back().start + m_Blocks.back().memberPosition;
    const UInt32 offset = isNonNull ? UInt32(target - member) : 0;
    WriteOffset(member, offset, 0);
    if (record != nullptr)
    {
        if (isNonNull)
        {
            record->memberPosition = member;
            record->target = target;
            record->sizeBefore = m_Output.size();
        }
        else
        {
            record->memberPosition = kNullRecordValue;
            record->target = kNullRecordValue;
            record->sizeBefore = kNullRecordValue;
        }
    }
    if (!m_Blocks.empty())
    {
        Block& block = m_Blocks.back();
        block.memberPosition += m_WideOffsets ? 8 : 4;
        if (m_TargetPlatform == -2)
            block.memberPosition += 4;
    }
}

// Everything from the target to the end of the output counts as the new copy, so this must run
// before anything else is appended.
void BlobWriter::FoldDuplicate(const OffsetPtrRecord& record, size_t alignment)
{
    if (!m_FoldDuplicates || record.target == kNullRecordValue || record.target > m_Output.size())
        return;
    // An alignment of 0 would keep the search from advancing.
    const size_t step = alignment == 0 ? 1 : alignment;
    const size_t length = m_Output.size() - record.target;
    const UInt8* data = m_Output.data();
    for (size_t candidate = 0; candidate < record.target; candidate += step)
    {
        if (std::memcmp(data + candidate, data + record.target, length) != 0)
            continue;
        // The earlier copy may lie before the pointer, which makes the offset negative: candidate
        // 16 and member 40 give -24, a low word of 0xFFFFFFE8. Narrow offsets store just that low
        // word.
        const SInt64 offset = SInt64(candidate) - SInt64(record.memberPosition);
        WriteOffset(record.memberPosition, UInt32(UInt64(offset) & 0xFFFFFFFFu), UInt32(UInt64(offset) >> 32));
        // Cutting back to the size before the target also removes its alignment gap.
        m_Output.resize_initialized(record.sizeBefore, 0);
        return;
    }
}

size_t BlobWriter::BeginMember(size_t size, const void* source, size_t alignment, bool& pushed)
{
    pushed = m_NewBlock || m_Blocks.empty();
    if (pushed)
        PushBlock(size, source, alignment);
    Block& block = m_Blocks.back();
    // The padding is worked out from the position in the output, not in the block: start 32 and
    // member position 5 with alignment 4 add 3, giving 40. The outer remainder makes the padding 0
    // when already aligned.
    if (alignment > 1)
        block.memberPosition += (alignment - (block.start + block.memberPosition) % alignment) % alignment;
    return block.start + block.memberPosition;
}

void BlobWriter::EndMember(size_t size, bool pushed)
{
    if (!m_Blocks.empty())
        m_Blocks.back().memberPosition += size;
    // Closing the member's own block makes the enclosing block innermost again, with its position
    // still just behind the offset pointer.
    if (pushed)
        PopBlock();
}

void BlobWriter::WriteScalar(size_t position, UInt32 value)
{
    WriteWord(position, m_Swap ? SwapBytes(value) : value);
}
