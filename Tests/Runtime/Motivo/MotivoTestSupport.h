/*
 * Supplies what the Motivo tests share: a counting allocator, read-only pages for constants,
 * builders for descriptions, skeletons and bone axes, and small math helpers. The builders place a
 * record and its arrays in whatever allocator they are given, so MakeSkeleton works on a heap as
 * well as in ConstantPages. With ConstantPages the order is fixed: build, Seal, then run the
 * kernels.
 */
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>
#include "Runtime/Motivo/Allocator.h"
#include "Runtime/Motivo/ValueArray.h"

// An allocator over the runtime heap that counts what it hands out and takes back.
struct CountingAllocator : motivo::memory::Allocator
{
    void* Allocate(size_t size, size_t alignment) override
    {
        ++allocations;
        return heap.Allocate(size, alignment);
    }
    void Deallocate(void* p) override
    {
        // Counts each call, null pointers included, so comparing the two counters also reveals a
        // needless release of null.
        ++deallocations;
        heap.Deallocate(p);
    }
    motivo::memory::MotivoAllocator heap{kMemAnimation};
    int allocations = 0;
    int deallocations = 0;
};

// A value description built in the runtime heap: (id, type) pairs, indices per kind.
inline motivo::ValueArrayConstant* MakeDescription(motivo::memory::Allocator& allocator,
                                                   const std::vector<std::pair<uint32_t, uint32_t>>& entries)
{
    using namespace motivo;
    ValueArrayConstant* constant = memory::AllocateRecord<ValueArrayConstant>(allocator, 4);
    ValueConstant* items = memory::AllocateArray<ValueConstant>(allocator, uint32_t(entries.size()), 4);
    uint32_t perKind[5] = { 0, 0, 0, 0, 0 };
    for (size_t i = 0; i < entries.size(); ++i)
    {
        items[i].m_ID = entries[i].first;
        items[i].m_TypeID = 0;
        items[i].m_Type = entries[i].second;
        // Numbers each entry within its own kind: two float entries get 0 and 1, and an integer
        // entry between them would get 0 of its own. Types of 5 and above lie outside perKind and
        // take index 0.
        items[i].m_Index = entries[i].second < 5 ? perKind[entries[i].second]++ : 0;
    }
    constant->m_Count = uint32_t(entries.size());
    constant->m_ValueArray.Set(items);
    return constant;
}

#include <sys/mman.h>
#include "Runtime/Motivo/Skeleton.h"

// Constants built in pages of their own, sealed read-only before the kernels run: a kernel
// that writes into a constant (an offset pointer's cache word included) faults.
struct ConstantPages
{
    // The initializers depend on the member order size, base, allocator, since allocator is
    // constructed from base.
    explicit ConstantPages(size_t bytes = 1 << 16)
        : size(bytes), base(mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)),
          allocator(base, bytes) {}
    ~ConstantPages() { munmap(base, size); }
    // Covers the whole mapping, so nothing more can be built through allocator afterwards.
    void Seal() { mprotect(base, size, PROT_READ); }
    size_t size;
    void* base;
    motivo::memory::InPlaceAllocator allocator;
};

// A skeleton from parent indices (parents first), node identifiers 1000 + i, and optional
// bone axes per node (-1 for none).
inline motivo::Skeleton* MakeSkeleton(motivo::memory::Allocator& allocator, const std::vector<int32_t>& parents,
                                      const std::vector<motivo::BoneAxes>& axes = {}, const std::vector<int32_t>& axesIds = {})
{
    using namespace motivo;
    Skeleton* skeleton = memory::AllocateRecord<Skeleton>(allocator, 4);
    const uint32_t count = uint32_t(parents.size());
    SkeletonNode* nodes = memory::AllocateArray<SkeletonNode>(allocator, count, 4);
    uint32_t* ids = memory::AllocateArray<uint32_t>(allocator, count, 4);
    for (uint32_t i = 0; i < count; ++i)
    {
        nodes[i].m_ParentId = parents[i];
        // Without axesIds no node has axes. Otherwise the list needs one entry per parent entry,
        // each -1 or an index into axes.
        nodes[i].m_AxesId = axesIds.empty() ? -1 : axesIds[i];
        ids[i] = 1000 + i;
    }
    skeleton->m_Count = count;
    skeleton->m_Node.Set(nodes);
    skeleton->m_ID.Set(ids);
    BoneAxes* records = memory::AllocateArray<BoneAxes>(allocator, uint32_t(axes.size()), 16);
    for (size_t i = 0; i < axes.size(); ++i)
        records[i] = axes[i];
    skeleton->m_AxesCount = uint32_t(axes.size());
    skeleton->m_AxesArray.Set(records);
    return skeleton;
}

// The defaults are identity quaternions and limits of plus and minus limit on x, y and z, so with
// limit 1 a value equals its angle in radians.
inline motivo::BoneAxes MakeAxes(int type, float limit = 1.0f, const motivo::float4& pre = motivo::Float4(0, 0, 0, 1),
                                 const motivo::float4& post = motivo::Float4(0, 0, 0, 1))
{
    motivo::BoneAxes axes;
    axes.m_PreQ = pre;
    axes.m_PostQ = post;
    axes.m_Sgn = motivo::Float4(1, 1, 1, 1);
    axes.m_LimitMin = motivo::Float4(-limit, -limit, -limit, 0);
    axes.m_LimitMax = motivo::Float4(limit, limit, limit, 0);
    axes.m_Length = 0.1f;
    axes.m_Type = type;
    return axes;
}

// The result has unit length only for a unit axis; callers with another axis wrap it in Normalize,
// which also changes the angle. AxisAngle(1, 0, 0, 0.5f) gives about (0.247, 0, 0, 0.969).
inline motivo::float4 AxisAngle(float x, float y, float z, float radians)
{
    const float s = std::sin(radians * 0.5f);
    return motivo::Float4(x * s, y * s, z * s, std::cos(radians * 0.5f));
}

// Stricter than a float comparison: 0.0f and -0.0f differ here.
inline bool SameBits(const motivo::xform& a, const motivo::xform& b) { return std::memcmp(&a, &b, sizeof(a)) == 0; }
