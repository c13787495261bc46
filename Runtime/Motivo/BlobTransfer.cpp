/*
 * Writes basic values, transforms and poses into a blob and creates default poses and transforms.
 * A composite type hands its fields to the overloads for smaller types until a word or a byte is
 * reached, so the order of the calls decides the layout of the output. The name arguments are
 * ignored here.
 */
#include "Runtime/Motivo/BlobTransfer.h"

#include <cstring>

namespace motivo
{
namespace blob
{
    // The value is copied as raw bits, so floats and signed integers keep their exact pattern on
    // the one unsigned path. The pushed flag set by BeginMember has to be handed on to EndMember.
    void WriteWord(BlobWriter& writer, const void* value)
    {
        bool pushed;
        const size_t position = writer.BeginMember(4, value, 4, pushed);
        uint32_t bits;
        std::memcpy(&bits, value, 4);
        writer.WriteScalar(position, bits);
        writer.EndMember(4, pushed);
    }

    void WriteByte(BlobWriter& writer, const void* value)
    {
        bool pushed;
        const size_t position = writer.BeginMember(1, value, 1, pushed);
        // The position is only known after BeginMember, and a single byte goes directly into the
        // output buffer.
        writer.GetOutput()[position] = *static_cast<const uint8_t*>(value);
        writer.EndMember(1, pushed);
    }
}

void BlobTransfer(BlobWriter& writer, uint32_t& value, const char*) { blob::WriteWord(writer, &value); }
void BlobTransfer(BlobWriter& writer, int32_t& value, const char*) { blob::WriteWord(writer, &value); }
void BlobTransfer(BlobWriter& writer, float& value, const char*) { blob::WriteWord(writer, &value); }
void BlobTransfer(BlobWriter& writer, bool& value, const char*) { blob::WriteByte(writer, &value); }
void BlobTransfer(BlobWriter& writer, uint8_t& value, const char*) { blob::WriteByte(writer, &value); }

void BlobTransfer(BlobWriter& writer, float4& value, const char*)
{
    blob::WriteComposite(writer, 16, &value, 16, [&] {
        BlobTransfer(writer, value.x, "x");
        BlobTransfer(writer, value.y, "y");
        BlobTransfer(writer, value.z, "z");
        BlobTransfer(writer, value.w, "w");
    });
}

// Three float4 fields of 16 bytes fill the 48 exactly, so no padding follows.
void BlobTransfer(BlobWriter& writer, xform& value, const char*)
{
    blob::WriteComposite(writer, 48, &value, 16, [&] {
        BlobTransfer(writer, value.t, "t");
        BlobTransfer(writer, value.q, "q");
        BlobTransfer(writer, value.s, "s");
    });
}

void BlobTransfer(BlobWriter& writer, SkeletonPose& value, const char*)
{
    // With 4-byte offsets and no layout marker the fields take 4 + 4 bytes, and WriteComposite
    // pads the record to 16.
    blob::WriteComposite(writer, 16, &value, 16, [&] {
        BlobTransfer(writer, value.m_Count, "m_Count");
        BlobTransferArray(writer, value.m_X, value.m_Count, "m_X");
    });
}

void BlobTransfer(BlobWriter& writer, OffsetPtr<SkeletonPose>& pointer, const char*)
{
    blob::WriteRecordPointer(writer, pointer);
}

// A null pointer or a count of 0 becomes a null offset with no block behind it.
void BlobTransferArray(BlobWriter& writer, OffsetPtr<float>& pointer, uint32_t count, const char*)
{
    blob::WriteRecordArray(writer, pointer, count);
}

void BlobTransferArray(BlobWriter& writer, OffsetPtr<int32_t>& pointer, uint32_t count, const char*)
{
    blob::WriteRecordArray(writer, pointer, count);
}

void BlobTransferArray(BlobWriter& writer, OffsetPtr<xform>& pointer, uint32_t count, const char*)
{
    blob::WriteRecordArray(writer, pointer, count);
}

SkeletonPose* CreatePoseArray(memory::Allocator& allocator, size_t alignment)
{
    return memory::AllocateRecord<SkeletonPose>(allocator, alignment);
}

xform* CreateDefaultXFormArray(memory::Allocator& allocator, uint32_t count, size_t alignment)
{
    xform* items = memory::AllocateArray<xform>(allocator, count, alignment);
    // A failed allocation is passed on to the caller as null.
    if (items != nullptr)
        for (uint32_t i = 0; i < count; ++i)
            items[i] = IdentityXForm();
    return items;
}

void NormalizePathSeparators(std::string& path)
{
    for (char& c : path)
        if (c == '\\')
            c = '/';
}
}
