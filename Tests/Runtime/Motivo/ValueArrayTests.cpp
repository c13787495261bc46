/*
 * Builds small parameter descriptions and checks what the value-array functions make of them, then
 * checks the table of graph ports. A description lists entries of ID and kind, while a ValueArray
 * keeps one array of values per kind, so an entry's position and its slot can differ. Copying by
 * ID and blending match entries through the descriptions; masks, weights and totals go by entry
 * position. The port tests tie table positions to names and IDs, and call the table from several
 * threads at once.
 */
#include <gtest/gtest.h>

#include "Runtime/Motivo/GraphPorts.h"
#include "Runtime/Motivo/ValueArray.h"
#include "Tests/Runtime/Motivo/MotivoTestSupport.h"

#include <atomic>
#include <thread>

using namespace motivo;

TEST(ValueArray, AnEmptyDescriptionGivesFourEmptyKindsAndFreesOnlyTheRecord)
{
    CountingAllocator allocator;
    // Built in the uncounted heap, so the single allocation below is the value array's own record.
    ValueArrayConstant* empty = MakeDescription(allocator.heap, {});
    ValueArray* values = CreateValueArray(empty, allocator);
    EXPECT_EQ(1, allocator.allocations);
    EXPECT_EQ(0u, values->m_BoolCount + values->m_IntCount + values->m_FloatCount + values->m_VectorCount);
    EXPECT_TRUE(values->m_BoolValues.IsNull() && values->m_IntValues.IsNull() && values->m_FloatValues.IsNull() && values->m_VectorValues.IsNull());
    DestroyValueArray(values, allocator);
    EXPECT_EQ(1, allocator.deallocations);
    DestroyValueArray(nullptr, allocator);
}

TEST(ValueArray, CreationCountsKindsSkipsOthersAndZeroesValues)
{
    CountingAllocator allocator;
    // Type 7 is none of the four kinds, so entry 2 gets no slot: six entries give five values, and
    // ID 5 still becomes float 1.
    ValueArrayConstant* d = MakeDescription(allocator.heap, { { 1, kFloatType }, { 2, kBoolType }, { 3, 7 }, { 4, kVectorType }, { 5, kFloatType }, { 6, kIntType } });
    ValueArray* values = CreateValueArray(d, allocator);
    EXPECT_EQ(1u, values->m_BoolCount);
    EXPECT_EQ(1u, values->m_IntCount);
    EXPECT_EQ(2u, values->m_FloatCount);
    EXPECT_EQ(1u, values->m_VectorCount);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(values->m_VectorValues.Get()) % 16);
    EXPECT_EQ(0.0f, values->m_FloatValues[1]);
    EXPECT_EQ(0.0f, values->m_VectorValues[0].w);
    DestroyValueArray(values, allocator);
    EXPECT_EQ(allocator.allocations, allocator.deallocations);
}

TEST(ValueArray, FindAnswersTheFirstMatchAndMinusOneWithoutADescription)
{
    memory::MotivoAllocator allocator(kMemAnimation);
    // ID 5 occurs twice with different kinds; the search goes by ID alone and stops at entry 1.
    ValueArrayConstant* d = MakeDescription(allocator, { { 9, kFloatType }, { 5, kFloatType }, { 5, kIntType } });
    EXPECT_EQ(-1, FindValueIndex(nullptr, 5));
    EXPECT_EQ(1, FindValueIndex(d, 5));
    EXPECT_EQ(-1, FindValueIndex(d, 6));
}

TEST(ValueArray, CopyCopiesTheSmallerCountAndBoolsAsTheirLowBit)
{
    memory::MotivoAllocator allocator(kMemAnimation);
    ValueArray* three = CreateValueArray(MakeDescription(allocator, { { 1, 1 }, { 2, 1 }, { 3, 1 }, { 4, kBoolType } }), allocator);
    ValueArray* five = CreateValueArray(MakeDescription(allocator, { { 1, 1 }, { 2, 1 }, { 3, 1 }, { 4, 1 }, { 5, 1 }, { 6, kBoolType } }), allocator);
    for (int i = 0; i < 3; ++i)
        three->m_FloatValues[i] = float(i + 1);
    five->m_FloatValues[3] = 40.0f;
    five->m_FloatValues[4] = 50.0f;
    // Bit 0 of 2 is clear, so it arrives as 0. The 1 waiting in the destination shows that the
    // slot was really written.
    three->m_BoolValues[0] = 2;
    five->m_BoolValues[0] = 1;
    CopyValueArray(*three, *five);
    EXPECT_EQ(3.0f, five->m_FloatValues[2]);
    EXPECT_EQ(40.0f, five->m_FloatValues[3]);
    EXPECT_EQ(50.0f, five->m_FloatValues[4]);
    EXPECT_EQ(0, five->m_BoolValues[0]);
}

TEST(ValueArray, CopyByIdentifierMatchesKindAndMarksWhatItWrote)
{
    memory::MotivoAllocator allocator(kMemAnimation);
    ValueArrayConstant* from = MakeDescription(allocator, { { 10, kFloatType }, { 11, kIntType }, { 12, kFloatType } });
    // ID 12 moves from source float 1 to destination float 0, and ID 10 from float 0 to float 3.
    // ID 11 has another kind in the source and ID 13 is missing there, so both keep their value
    // and get mask 0.
    ValueArrayConstant* to = MakeDescription(allocator, { { 12, kFloatType }, { 11, kFloatType }, { 13, kFloatType }, { 10, kFloatType } });
    ValueArray* source = CreateValueArray(from, allocator);
    ValueArray* destination = CreateValueArray(to, allocator);
    source->m_FloatValues[0] = 1.5f;
    source->m_IntValues[0] = 7;
    source->m_FloatValues[1] = 2.5f;
    destination->m_FloatValues[1] = -9.0f;  // entry 11: another kind in the source
    // Starts at 5 so that the zeros, too, must come from the call.
    float mask[4] = { 5, 5, 5, 5 };
    CopyValuesByID(from, *source, nullptr, 3, to, *destination, mask);
    EXPECT_EQ(2.5f, destination->m_FloatValues[0]);
    EXPECT_EQ(-9.0f, destination->m_FloatValues[1]);
    EXPECT_EQ(1.5f, destination->m_FloatValues[3]);
    const float expected[4] = { 1, 0, 0, 1 };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(expected[i], mask[i]) << i;

    // The list holds source entry positions: 2 is ID 12, so ID 10 is not copied and float 3 keeps
    // the 0 set below. The null mask is accepted.
    const int32_t onlyLast[1] = { 2 };
    destination->m_FloatValues[3] = 0.0f;
    CopyValuesByID(from, *source, onlyLast, 1, to, *destination, nullptr);
    EXPECT_EQ(0.0f, destination->m_FloatValues[3]);
}

TEST(ValueArray, BlendPullsAMissingParameterTowardsTheDefault)
{
    memory::MotivoAllocator allocator(kMemAnimation);
    ValueArrayConstant* first = MakeDescription(allocator, { { 1, kFloatType } });
    ValueArrayConstant* second = MakeDescription(allocator, { { 2, kFloatType } });
    // Entry 0 is missing from the second set, whose share comes from the defaults: 0.25 × 4 + 0.75
    // × 8 = 7. The total is 1 because that share counts too. Entry 1 is an int and is not blended,
    // so its total is 0 and the 12 stays.
    ValueArrayConstant* to = MakeDescription(allocator, { { 1, kFloatType }, { 3, kIntType } });
    ValueArray* a = CreateValueArray(first, allocator);
    ValueArray* b = CreateValueArray(second, allocator);
    ValueArray* defaults = CreateValueArray(to, allocator);
    ValueArray* out = CreateValueArray(to, allocator);
    a->m_FloatValues[0] = 4.0f;
    defaults->m_FloatValues[0] = 8.0f;
    out->m_IntValues[0] = 12;
    const ValueArrayConstant* constants[2] = { first, second };
    const ValueArray* sets[2] = { a, b };
    const float weights[2] = { 0.25f, 0.75f };
    float totals[2] = { -1, -1 };
    BlendValueArrays(constants, sets, weights, 2, to, *defaults, *out, totals);
    EXPECT_EQ(0.25f * 4.0f + 0.75f * 8.0f, out->m_FloatValues[0]);
    EXPECT_EQ(1.0f, totals[0]);
    EXPECT_EQ(0.0f, totals[1]);
    EXPECT_EQ(12, out->m_IntValues[0]);

    // With no sets the float becomes 0; it neither keeps the 7 nor takes the default 8.
    BlendValueArrays(constants, sets, weights, 0, to, *defaults, *out, totals);
    EXPECT_EQ(0.0f, out->m_FloatValues[0]);
    EXPECT_EQ(0.0f, totals[0]);
}

TEST(ValueArray, LerpAndAddTouchOnlySelectedFloats)
{
    memory::MotivoAllocator allocator(kMemAnimation);
    // The two floats are entries 0 and 2, so the masks and weights below need four elements, one
    // for each entry.
    ValueArrayConstant* d = MakeDescription(allocator, { { 1, kFloatType }, { 2, kIntType }, { 3, kFloatType }, { 4, kVectorType } });
    ValueArray* to = CreateValueArray(d, allocator);
    ValueArray* from = CreateValueArray(d, allocator);
    from->m_FloatValues[0] = 10.0f;
    from->m_FloatValues[1] = 20.0f;
    from->m_IntValues[0] = 3;
    from->m_VectorValues[0] = Float4(1, 1, 1, 1);
    to->m_FloatValues[0] = 2.0f;

    // With null for the last two arguments both floats take part in full.
    LerpFloatValues(d, *to, *from, 0.0f, nullptr, nullptr);
    EXPECT_EQ(2.0f, to->m_FloatValues[0]);
    LerpFloatValues(d, *to, *from, 1.0f, nullptr, nullptr);
    EXPECT_EQ(10.0f, to->m_FloatValues[0]);
    EXPECT_EQ(20.0f, to->m_FloatValues[1]);
    EXPECT_EQ(0, to->m_IntValues[0]);
    EXPECT_EQ(0.0f, to->m_VectorValues[0].x);

    const uint8_t mask[4] = { 0, 1, 2, 1 };  // only entry 0 is left out (entry 2 has bit 0 clear)
    const float entryWeights[4] = { 1, 1, 0.5f, 1 };
    // Entries 1 and 3 have bit 0 set but are an int and a vector, and the two floats have it
    // clear, so nothing changes.
    AddFloatValues(d, *to, *from, 0.5f, entryWeights, mask);
    EXPECT_EQ(10.0f, to->m_FloatValues[0]);
    EXPECT_EQ(20.0f, to->m_FloatValues[1]);
    const uint8_t second[4] = { 0, 0, 1, 0 };
    // Factor and entry weight multiply: 20 + 20 × 0.5 × 0.5 = 25.
    AddFloatValues(d, *to, *from, 0.5f, entryWeights, second);
    EXPECT_EQ(25.0f, to->m_FloatValues[1]);
}

TEST(GraphPorts, IdentifiersAreTheNamesCrc)
{
    struct Case { int index; uint32_t id; const char* name; };
    // Table positions are checked as well: a port moved to another index fails here even if its
    // name and ID still agree.
    const Case cases[] = { { 92, 0xF8D29E9Fu, "PositionX" }, { 67, 0x8A28AAFDu, "LeftFoot.WeightT" }, { 43, 0x7D7FBE84u, "GravityWeight" } };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.id, GetGraphPortID(c.index)) << c.name;
        EXPECT_STREQ(c.name, GetGraphPortTable()[c.index].m_Name);
    }
    EXPECT_STREQ("T", GetGraphPortTable()[0].m_Name);
    EXPECT_STREQ("ScaleZ", GetGraphPortTable()[101].m_Name);
    // A parameter named like a port carries the port's identifier.
    EXPECT_EQ(GetGraphPortID(15), NameToID("Value"));
}

// Run under the thread sanitizer build, the first calls race for the table's construction.
TEST(GraphPorts, ManyThreadsFirstCallsSeeOneTable)
{
    std::atomic<int> ready(0);
    std::vector<std::thread> threads;
    const GraphPortName* seen[8] = {};
    uint32_t ids[8] = {};
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&, i] {
            // Each thread reports in and spins until all eight have, so that the table calls start
            // close together. With fewer than eight threads the loop would not end.
            ready.fetch_add(1);
            while (ready.load() < 8)
            {
            }
            // Each thread writes only its own elements, and they are read after the joins, so the
            // arrays need no lock.
            seen[i] = GetGraphPortTable();
            ids[i] = GetGraphPortID(92);
        });
    for (std::thread& t : threads)
        t.join();
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ(seen[0], seen[i]);
        EXPECT_EQ(0xF8D29E9Fu, ids[i]);
    }
}
