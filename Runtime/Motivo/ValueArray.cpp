/*
 * Creates, copies and blends value sets with the help of their descriptions. Two kinds of index
 * run through the code: an entry position in the description, and the entry's m_Index, a slot in
 * the array of its kind. FindValueIndex turns an identifier into an entry position, which the
 * functions working across different descriptions then turn into a slot. Masks, entry weights and
 * weight totals go by entry position, while values go by slot, and mixing the two up reads the
 * wrong value.
 */
#include "Runtime/Motivo/ValueArray.h"

#include <algorithm>

namespace motivo
{
// A null description gives a valid set whose four counts are zero. Array lengths come from
// counting the entries of each kind, so an entry's m_Index must stay below that count: a float, a
// bool and another float give two float slots, 0 and 1, and one bool slot, 0.
ValueArray* CreateValueArray(const ValueArrayConstant* constant, memory::Allocator& allocator)
{
    ValueArray* values = memory::AllocateRecord<ValueArray>(allocator, 4);
    uint32_t counts[5] = { 0, 0, 0, 0, 0 };
    if (constant != nullptr)
        for (uint32_t i = 0; i < constant->m_Count; ++i)
        {
            const uint32_t type = constant->m_ValueArray[i].m_Type;
            // Also keeps the subscript inside counts: a kind of 2 or 9 is passed over and gets no
            // storage.
            if (type == kVectorType || type == kFloatType || type == kIntType || type == kBoolType)
                ++counts[type];
        }
    values->m_BoolValues.Set(memory::AllocateArray<uint8_t>(allocator, counts[kBoolType], 1));
    values->m_IntValues.Set(memory::AllocateArray<int32_t>(allocator, counts[kIntType], 4));
    values->m_FloatValues.Set(memory::AllocateArray<float>(allocator, counts[kFloatType], 4));
    values->m_VectorValues.Set(memory::AllocateArray<float4>(allocator, counts[kVectorType], 16));
    values->m_BoolCount = counts[kBoolType];
    values->m_IntCount = counts[kIntType];
    values->m_FloatCount = counts[kFloatType];
    values->m_VectorCount = counts[kVectorType];
    // Zeroing by hand gives a new set known contents whatever the allocator leaves in the arrays.
    for (uint32_t i = 0; i < values->m_BoolCount; ++i)
        values->m_BoolValues[i] = 0;
    for (uint32_t i = 0; i < values->m_IntCount; ++i)
        values->m_IntValues[i] = 0;
    for (uint32_t i = 0; i < values->m_FloatCount; ++i)
        values->m_FloatValues[i] = 0.0f;
    for (uint32_t i = 0; i < values->m_VectorCount; ++i)
        values->m_VectorValues[i] = Float4(0, 0, 0, 0);
    return values;
}

void DestroyValueArray(ValueArray* values, memory::Allocator& allocator)
{
    if (values == nullptr)
        return;
    // The arrays go first because their addresses are read from the record, which is released
    // last.
    memory::Free(allocator, values->m_BoolValues.Get());
    memory::Free(allocator, values->m_IntValues.Get());
    memory::Free(allocator, values->m_FloatValues.Get());
    memory::Free(allocator, values->m_VectorValues.Get());
    allocator.Deallocate(values);
}

// Copies slot by slot without looking at identifiers, so both sets should follow the same
// description. With 3 floats in the source and 5 in the destination, slots 3 and 4 keep their old
// values.
void CopyValueArray(const ValueArray& source, ValueArray& destination)
{
    for (uint32_t i = 0, n = std::min(source.m_BoolCount, destination.m_BoolCount); i < n; ++i)
        destination.m_BoolValues[i] = source.m_BoolValues[i] & 1;
    for (uint32_t i = 0, n = std::min(source.m_IntCount, destination.m_IntCount); i < n; ++i)
        destination.m_IntValues[i] = source.m_IntValues[i];
    for (uint32_t i = 0, n = std::min(source.m_FloatCount, destination.m_FloatCount); i < n; ++i)
        destination.m_FloatValues[i] = source.m_FloatValues[i];
    for (uint32_t i = 0, n = std::min(source.m_VectorCount, destination.m_VectorCount); i < n; ++i)
        destination.m_VectorValues[i] = source.m_VectorValues[i];
}

// The result is an entry position, not a slot, and -1 stands for an unknown identifier or a null
// description. The search is linear, and the first of several equal identifiers wins.
int32_t FindValueIndex(const ValueArrayConstant* constant, uint32_t id)
{
    if (constant == nullptr)
        return -1;
    const ValueConstant* entries = constant->m_ValueArray.Get();
    for (uint32_t i = 0; i < constant->m_Count; ++i)
        if (entries[i].m_ID == id)
            return int32_t(i);
    return -1;
}

// With indices {4, 2} and a count of 2, source entries 4 and 2 are copied; with null indices,
// entries 0 and 1. writtenMask, when given, needs one float per destination entry.
void CopyValuesByID(const ValueArrayConstant* sourceConstant, const ValueArray& source, const int32_t* indices, uint32_t indexCount,
                    const ValueArrayConstant* destinationConstant, ValueArray& destination, float* writtenMask)
{
    // Cleared before any copying, so entries that find no partner of the same kind read 0
    // afterwards.
    if (writtenMask != nullptr && destinationConstant != nullptr)
        for (uint32_t i = 0; i < destinationConstant->m_Count; ++i)
            writtenMask[i] = 0.0f;
    if (destinationConstant == nullptr)
        return;
    for (uint32_t k = 0; k < indexCount; ++k)
    {
        const ValueConstant& s = sourceConstant->m_ValueArray[indices != nullptr ? uint32_t(indices[k]) : k];
        const int32_t d = FindValueIndex(destinationConstant, s.m_ID);
        if (d < 0)
            continue;
        const ValueConstant& entry = destinationConstant->m_ValueArray[uint32_t(d)];
        if (entry.m_Type != s.m_Type)
            continue;
        switch (s.m_Type)
        {
            case kVectorType: destination.m_VectorValues[entry.m_Index] = source.m_VectorValues[s.m_Index]; break;
            case kFloatType: destination.m_FloatValues[entry.m_Index] = source.m_FloatValues[s.m_Index]; break;
            case kIntType: destination.m_IntValues[entry.m_Index] = source.m_IntValues[s.m_Index]; break;
            case kBoolType: destination.m_BoolValues[entry.m_Index] = source.m_BoolValues[s.m_Index] & 1; break;
            // This continue belongs to the loop, not the switch, so an unknown kind also skips the
            // mask write below.
            default: continue;
        }
        if (writtenMask != nullptr)
            writtenMask[d] = 1.0f;
    }
}

// Writes plain weighted sums and leaves any division by the total to the caller: values 4 and 2
// with weights 0.25 and 0.5 store 2 and a total of 0.75. Entries of other kinds get a total of 0
// and their values are not touched. With no sources, floats become 0.
void BlendValueArrays(const ValueArrayConstant* const* sourceConstants, const ValueArray* const* sources, const float* weights, uint32_t sourceCount,
                      const ValueArrayConstant* destinationConstant, const ValueArray& defaults, ValueArray& destination, float* totalWeights)
{
    for (uint32_t j = 0; j < destinationConstant->m_Count; ++j)
    {
        const ValueConstant& entry = destinationConstant->m_ValueArray[j];
        totalWeights[j] = 0.0f;
        if (entry.m_Type != kFloatType)
            continue;
        const float fallback = defaults.m_FloatValues[entry.m_Index];
        float sum = 0.0f;
        float total = 0.0f;
        for (uint32_t k = 0; k < sourceCount; ++k)
        {
            const int32_t s = FindValueIndex(sourceConstants[k], entry.m_ID);
            // A source that lacks the entry, or has a null description, contributes the default at
            // its full weight, so the total does not shrink.
            const float value = s < 0 ? fallback : sources[k]->m_FloatValues[sourceConstants[k]->m_ValueArray[uint32_t(s)].m_Index];
            sum += weights[k] * value;
            total += weights[k];
        }
        destination.m_FloatValues[entry.m_Index] = sum;
        totalWeights[j] = total;
    }
}

namespace
{
    // Hands f both the entry position and the slot. A null mask selects every float entry;
    // otherwise the lowest bit of the byte at the entry position decides.
    template<class F>
    void ForSelectedFloats(const ValueArrayConstant* constant, const uint8_t* mask, F f)
    {
        for (uint32_t e = 0; e < constant->m_Count; ++e)
        {
            const ValueConstant& entry = constant->m_ValueArray[e];
            if ((mask == nullptr || (mask[e] & 1) != 0) && entry.m_Type == kFloatType)
                f(e, entry.m_Index);
        }
    }
}

void LerpFloatValues(const ValueArrayConstant* constant, ValueArray& destination, const ValueArray& source, float weight,
                     const float* entryWeights, const uint8_t* mask)
{
    ForSelectedFloats(constant, mask, [&](uint32_t e, uint32_t i) {
        const float w = weight * (entryWeights != nullptr ? entryWeights[e] : 1.0f);
        destination.m_FloatValues[i] = source.m_FloatValues[i] * w + destination.m_FloatValues[i] * (1.0f - w);
    });
}

// Keeps the destination at full strength: with the same numbers as above, 8 becomes 8 + 4 * 0.25 =
// 9.
void AddFloatValues(const ValueArrayConstant* constant, ValueArray& destination, const ValueArray& source, float weight,
                    const float* entryWeights, const uint8_t* mask)
{
    ForSelectedFloats(constant, mask, [&](uint32_t e, uint32_t i) {
        destination.m_FloatValues[i] += source.m_FloatValues[i] * weight * (entryWeights != nullptr ? entryWeights[e] : 1.0f);
    });
}
}
