/*
 * Writes pose records into a blob, member by member, through a BlobWriter. Scalars end the
 * recursion, composites wrap their fields in one aligned span, and pointer members write an offset
 * field followed by the pointee's elements in a block of their own. The overloads call one
 * another, so writing a PoseArray pointer descends through its count, its transforms and their
 * float4 parts. The remaining helpers create default records in a caller's allocator and unify
 * path separators.
 */
#include "Runtime/Animation/PoseBlobWriter.h"

#include <cstring>
#include <new>

namespace motivo
{
namespace
{
    void WriteScalarMember(BlobWriter& writer, const void* value)
    {
        bool pushed;
        const size_t position = writer.BeginMember(4, value, 4, pushed);
        UInt32 bits;
        // Copying the four bytes lets one routine serve integers and floats without reading the
        // value through a mismatched type.
        std::memcpy(&bits, value, 4);
        writer.WriteScalar(position, bits);
        writer.EndMember(4, pushed);
    }

    // A composite member: its block (when pending), its alignment, then its fields in order.
    template<class F>
    void WriteComposite(BlobWriter& writer, size_t size, const void* source, size_t alignment, F fields)
    {
        bool pushed;
        writer.BeginMember(size, source, alignment, pushed);
        const size_t start = writer.GetMemberPosition();
        fields();
        // A record may end in padding its fields do not cover.
        if (writer.GetMemberPosition() < start + size)
            writer.EndMember(start + size - writer.GetMemberPosition(), false);
        // BeginMember reports through pushed whether it opened a block for this member; only then
        // is there one to close, and popping without that would end the caller's block.
        if (pushed)
            writer.PopBlock();
    }

    // The pointer field: 4 bytes (8 with wide offsets) plus the address slot of layout -2.
    size_t PointerFieldSize(const BlobWriter& writer)
    {
        // The possible results are 4 bytes (narrow), 8 (narrow with the address slot, or wide
        // without it) and 12 (wide with it).
        return (writer.HasWideOffsets() ? 8 : 4) + (writer.CheckLayoutMarker() ? 4 : 0);
    }

    // The offset field, then the pointee's own block with its elements written one by one.
    template<class T, class F>
    void WritePointee(BlobWriter& writer, const void* pointee, UInt32 count, size_t elementSize, size_t alignment, F element)
    {
        bool pushed;
        writer.BeginMember(PointerFieldSize(writer), pointee, 4, pushed);
        BlobWriter::OffsetPtrRecord record;
        // A null pointer and a zero count are treated alike: the offset field is written as null
        // and no block follows.
        const bool nonNull = pointee != nullptr && count > 0;
        writer.WriteOffsetPtr(nonNull, &record, alignment);
        if (nonNull)
        {
            // The block is sized for the whole array up front, 20 bytes for five floats, and the
            // elements then fill it in order.
            writer.PushBlock(size_t(count) * elementSize, pointee, alignment);
            for (UInt32 i = 0; i < count; ++i)
                element(i);
            writer.PopBlock();
        }
        if (pushed)
            writer.PopBlock();
    }
}

void BlobTransfer(BlobWriter& writer, UInt32& value, const char*) { WriteScalarMember(writer, &value); }
void BlobTransfer(BlobWriter& writer, SInt32& value, const char*) { WriteScalarMember(writer, &value); }
void BlobTransfer(BlobWriter& writer, float& value, const char*) { WriteScalarMember(writer, &value); }

void BlobTransfer(BlobWriter& writer, float4& value, const char*)
{
    WriteComposite(writer, 16, &value, 16, [&] {
        BlobTransfer(writer, value.x, "x");
        BlobTransfer(writer, value.y, "y");
        BlobTransfer(writer, value.z, "z");
        BlobTransfer(writer, value.w, "w");
    });
}

void BlobTransfer(BlobWriter& writer, xform& value, const char*)
{
    // Each float4 field starts on the next multiple of 16: 3 × 16 bytes.
    WriteComposite(writer, 48, &value, 16, [&] {
        BlobTransfer(writer, value.t, "t");
        BlobTransfer(writer, value.q, "q");
        BlobTransfer(writer, value.s, "s");
    });
}

void BlobTransfer(BlobWriter& writer, PoseArray& value, const char*)
{
    // With narrow offsets and no address slot the fields cover 4 + 4 bytes, and the remaining 8 of
    // the 16 are the padding WriteComposite adds.
    WriteComposite(writer, 16, &value, 16, [&] {
        BlobTransfer(writer, value.m_Count, "m_Count");
        BlobTransferArray(writer, value.m_X, value.m_Count, "m_X");
    });
}

void BlobTransfer(BlobWriter& writer, OffsetPtr<PoseArray>& pointer, const char*)
{
    PoseArray* pose = pointer.Get();
    // A single record is written as an array of one, and a null pointer becomes a count of zero,
    // so the element writer does not dereference it.
    WritePointee<PoseArray>(writer, pose, pose != nullptr ? 1u : 0u, sizeof(PoseArray), 16,
                            [&](UInt32) { BlobTransfer(writer, *pose, "data"); });
}

void BlobTransferArray(BlobWriter& writer, OffsetPtr<float>& pointer, UInt32 count, const char*)
{
    float* items = pointer.Get();
    WritePointee<float>(writer, items, count, 4, 4, [&](UInt32 i) { BlobTransfer(writer, items[i], "data"); });
}

void BlobTransferArray(BlobWriter& writer, OffsetPtr<SInt32>& pointer, UInt32 count, const char*)
{
    SInt32* items = pointer.Get();
    WritePointee<SInt32>(writer, items, count, 4, 4, [&](UInt32 i) { BlobTransfer(writer, items[i], "data"); });
}

void BlobTransferArray(BlobWriter& writer, OffsetPtr<xform>& pointer, UInt32 count, const char*)
{
    xform* items = pointer.Get();
    WritePointee<xform>(writer, items, count, sizeof(xform), 16, [&](UInt32 i) { BlobTransfer(writer, items[i], "data"); });
}

PoseArray* CreatePoseArray(memory::Allocator& allocator, size_t alignment)
{
    allocator.NoteAllocation(sizeof(PoseArray), 1, alignment, "unknow", __FILE__, __LINE__);
    void* memory = allocator.Allocate(sizeof(PoseArray), alignment);
    if (memory == nullptr)
        return nullptr;
    // The record is built in the allocator's memory, so the caller must not delete it; it goes
    // when the allocator frees it.
    PoseArray* pose = new (memory) PoseArray();
    pose->m_Count = 0;
    return pose;
}

xform* CreateDefaultXFormArray(memory::Allocator& allocator, UInt32 count, size_t alignment)
{
    if (count == 0)
        return nullptr;
    allocator.NoteAllocation(sizeof(xform) * count, count, alignment, "unknow", __FILE__, __LINE__);
    void* memory = allocator.Allocate(sizeof(xform) * count, alignment);
    if (memory == nullptr)
        return nullptr;
    xform* items = static_cast<xform*>(memory);
    for (UInt32 i = 0; i < count; ++i)
        new (items + i) xform(IdentityXForm());
    return items;
}

void NormalizePathSeparators(std::string& path)
{
    for (char& c : path)
        if (c == '\\')
            c = '/';
}
}
