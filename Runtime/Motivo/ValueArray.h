/*
 * Defines how a value is found from an identifier: the description entry names the kind and the
 * slot, and the set holds the array of that kind. The set itself knows neither identifiers nor
 * which description it was built from, so the functions take the matching description wherever
 * identifiers or entry positions matter.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include "Runtime/Motivo/Allocator.h"
#include "Runtime/Motivo/Float4.h"
#include "Runtime/Motivo/OffsetPtr.h"

// Described value sets: parameters, curve results and blend inputs. A description
// (ValueArrayConstant) lists entries by identifier and kind; a set (ValueArray) holds one
// array per kind, laid out by its description.
namespace motivo
{
    // CreateValueArray uses these numbers as subscripts into a table of five counters, so a new
    // kind above 4 needs a larger table there. No kind has the number 2.
    enum ValueType
    {
        kVectorType = 0,
        kFloatType = 1,
        kIntType = 3,
        kBoolType = 4
    };

    // m_Index counts within the array of the entry's kind, not within the description: the third
    // entry may well have slot 0.
    struct ValueConstant
    {
        uint32_t m_ID, m_TypeID, m_Type, m_Index;
    };
    struct ValueArrayConstant
    {
        uint32_t m_Count;
        OffsetPtr<ValueConstant> m_ValueArray;
    };
    // The 12 bytes are a 4-byte count plus an 8-byte OffsetPtr.
    static_assert(sizeof(ValueConstant) == 16 && sizeof(ValueArrayConstant) == 12, "value description layout");

    struct ValueArray
    {
        uint32_t m_BoolCount;
        OffsetPtr<uint8_t> m_BoolValues;
        uint32_t m_IntCount;
        OffsetPtr<int32_t> m_IntValues;
        uint32_t m_FloatCount;
        OffsetPtr<float> m_FloatValues;
        uint32_t m_VectorCount;
        OffsetPtr<float4> m_VectorValues;
    };
    // Four pairs of count and pointer, 12 bytes each, make 48; the offsets below follow from the
    // same step, such as 3 * 12 + 4 = 40.
    static_assert(sizeof(ValueArray) == 48 && alignof(ValueArray) == 4, "value set layout");
    static_assert(offsetof(ValueArray, m_IntCount) == 12 && offsetof(ValueArray, m_FloatValues) == 28 &&
                  offsetof(ValueArray, m_VectorValues) == 40, "value set offsets");

    ValueArray* CreateValueArray(const ValueArrayConstant* constant, memory::Allocator& allocator);
    void DestroyValueArray(ValueArray* values, memory::Allocator& allocator);
    void CopyValueArray(const ValueArray& source, ValueArray& destination);
    int32_t FindValueIndex(const ValueArrayConstant* constant, uint32_t id);
    void CopyValuesByID(const ValueArrayConstant* sourceConstant, const ValueArray& source, const int32_t* indices, uint32_t indexCount,
                        const ValueArrayConstant* destinationConstant, ValueArray& destination, float* writtenMask);
    void BlendValueArrays(const ValueArrayConstant* const* sourceConstants, const ValueArray* const* sources, const float* weights, uint32_t sourceCount,
                          const ValueArrayConstant* destinationConstant, const ValueArray& defaults, ValueArray& destination, float* totalWeights);
    void LerpFloatValues(const ValueArrayConstant* constant, ValueArray& destination, const ValueArray& source, float weight,
                         const float* entryWeights, const uint8_t* mask);
    void AddFloatValues(const ValueArrayConstant* constant, ValueArray& destination, const ValueArray& source, float weight,
                        const float* entryWeights, const uint8_t* mask);
}
