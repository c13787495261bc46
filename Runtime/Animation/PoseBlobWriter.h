#pragma once

#include <string>
#include "Runtime/Animation/ClipMuscleConstant.h"
#include "Runtime/Serialize/BlobWriter.h"

// The blob writer's member writers for pose data, and the small pose helpers beside them.
namespace motivo
{
    // A counted array of transforms.
    struct alignas(16) PoseArray
    {
        UInt32 m_Count;
        OffsetPtr<xform> m_X;
    };
    static_assert(sizeof(PoseArray) == 16, "pose array record");

    void BlobTransfer(BlobWriter& writer, UInt32& value, const char* name);
    void BlobTransfer(BlobWriter& writer, SInt32& value, const char* name);
    void BlobTransfer(BlobWriter& writer, float& value, const char* name);
    void BlobTransfer(BlobWriter& writer, float4& value, const char* name);
    void BlobTransfer(BlobWriter& writer, xform& value, const char* name);
    void BlobTransfer(BlobWriter& writer, PoseArray& value, const char* name);
    // Offset-pointer members and their pointees.
    void BlobTransfer(BlobWriter& writer, OffsetPtr<PoseArray>& pointer, const char* name);
    void BlobTransferArray(BlobWriter& writer, OffsetPtr<float>& pointer, UInt32 count, const char* name);
    void BlobTransferArray(BlobWriter& writer, OffsetPtr<SInt32>& pointer, UInt32 count, const char* name);
    void BlobTransferArray(BlobWriter& writer, OffsetPtr<xform>& pointer, UInt32 count, const char* name);

    // An empty pose array record (count 0, no transforms); null when the allocation fails.
    PoseArray* CreatePoseArray(memory::Allocator& allocator, size_t alignment);
    // count identity transforms; null, allocating nothing, for count 0.
    xform* CreateDefaultXFormArray(memory::Allocator& allocator, UInt32 count, size_t alignment);
    // Backslashes become forward slashes.
    void NormalizePathSeparators(std::string& path);
}
