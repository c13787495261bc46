#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include "Runtime/Motivo/Allocator.h"
#include "Runtime/Motivo/Float4.h"
#include "Runtime/Motivo/OffsetPtr.h"
#include "Runtime/Motivo/Skeleton.h"
#include "Runtime/Serialize/BlobWriter.h"

// The blob writer's member writers for the runtime's records: each visits its fields in
// record order; an offset pointer's target follows at the end of the output, depth first.
namespace motivo
{
    void BlobTransfer(BlobWriter& writer, uint32_t& value, const char* name);
    void BlobTransfer(BlobWriter& writer, int32_t& value, const char* name);
    void BlobTransfer(BlobWriter& writer, float& value, const char* name);
    void BlobTransfer(BlobWriter& writer, bool& value, const char* name);
    void BlobTransfer(BlobWriter& writer, uint8_t& value, const char* name);
    void BlobTransfer(BlobWriter& writer, float4& value, const char* name);
    void BlobTransfer(BlobWriter& writer, xform& value, const char* name);
    void BlobTransfer(BlobWriter& writer, SkeletonPose& value, const char* name);
    void BlobTransfer(BlobWriter& writer, OffsetPtr<SkeletonPose>& pointer, const char* name);
    void BlobTransferArray(BlobWriter& writer, OffsetPtr<float>& pointer, uint32_t count, const char* name);
    void BlobTransferArray(BlobWriter& writer, OffsetPtr<int32_t>& pointer, uint32_t count, const char* name);
    void BlobTransferArray(BlobWriter& writer, OffsetPtr<xform>& pointer, uint32_t count, const char* name);


namespace blob
{
    void WriteWord(BlobWriter& writer, const void* value);
    void WriteByte(BlobWriter& writer, const void* value);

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
        if (pushed)
            writer.PopBlock();
    }

    inline size_t PointerFieldSize(const BlobWriter& writer)
    {
        return (writer.HasWideOffsets() ? 8 : 4) + (writer.CheckLayoutMarker() ? 4 : 0);
    }

    // The offset field, then the pointee's own block with its elements written one by one.
    template<class F>
    void WritePointee(BlobWriter& writer, const void* pointee, uint32_t count, size_t elementSize, size_t alignment, F element)
    {
        bool pushed;
        writer.BeginMember(PointerFieldSize(writer), pointee, 4, pushed);
        BlobWriter::OffsetPtrRecord record;
        const bool nonNull = pointee != nullptr && count > 0;
        writer.WriteOffsetPtr(nonNull, &record, alignment);
        if (nonNull)
        {
            writer.PushBlock(size_t(count) * elementSize, pointee, alignment);
            for (uint32_t i = 0; i < count; ++i)
                element(i);
            writer.PopBlock();
        }
        if (pushed)
            writer.PopBlock();
    }

    // One record behind a pointer.
    template<class T>
    void WriteRecordPointer(BlobWriter& writer, OffsetPtr<T>& pointer)
    {
        T* record = pointer.Get();
        WritePointee(writer, record, record != nullptr ? 1u : 0u, sizeof(T), alignof(T), [&](uint32_t) { BlobTransfer(writer, *record, "data"); });
    }
    // count records behind a pointer.
    template<class T>
    void WriteRecordArray(BlobWriter& writer, OffsetPtr<T>& pointer, uint32_t count)
    {
        T* items = pointer.Get();
        WritePointee(writer, items, count, sizeof(T), alignof(T), [&](uint32_t i) { BlobTransfer(writer, items[i], "data"); });
    }
    // count offset pointers behind a pointer, each to one record (or null).
    template<class T>
    void WritePointerArray(BlobWriter& writer, OffsetPtr<OffsetPtr<T>>& pointer, uint32_t count)
    {
        OffsetPtr<T>* items = pointer.Get();
        WritePointee(writer, items, count, sizeof(OffsetPtr<T>), 4, [&](uint32_t i) { WriteRecordPointer(writer, items[i]); });
    }
}

    // An empty pose record (count 0, no transforms); null when the allocation fails.
    SkeletonPose* CreatePoseArray(memory::Allocator& allocator, size_t alignment);
    // count identity transforms; null, allocating nothing, for count 0.
    xform* CreateDefaultXFormArray(memory::Allocator& allocator, uint32_t count, size_t alignment);
    // Backslashes become forward slashes.
    void NormalizePathSeparators(std::string& path);
}
