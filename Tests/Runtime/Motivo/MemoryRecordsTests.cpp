/*
 * Builds an AvatarState tree by hand, packs it with PackAvatarState and compares the bytes with a
 * layout worked out in numbers, then reads the same values back through the records' pointers. A
 * packed pointer field holds the distance from its own address to its target, which is why the
 * image can be copied as plain bytes and still be read. The Graph fixture supplies the source
 * tree, with or without layers. The last test covers the start values of the step records and
 * balances their create and destroy calls through a CountingAllocator.
 */
#include <gtest/gtest.h>

#include <cstring>
#include "Runtime/Motivo/MemoryRecords.h"
#include "Tests/Runtime/Motivo/MotivoTestSupport.h"

using namespace motivo;

namespace
{
    // Copies the four bytes out with memcpy, so position needs no alignment. The caller must keep
    // position + 4 within the array.
    int32_t WordAt(const dynamic_array<uint8_t>& bytes, size_t position)
    {
        int32_t value;
        std::memcpy(&value, bytes.data() + position, 4);
        return value;
    }

    // A controller memory graph: one state machine of two states and two motion sets, two
    // layers (the second masked) each with a human pose, a three-node pose and two values.
    struct Graph
    {
        // Must stay declared above state: members initialize in declaration order, and state's
        // initializer already allocates from it.
        memory::MotivoAllocator a{kMemAnimation};
        AvatarState* state = memory::AllocateRecord<AvatarState>(a, 16);

        // The zero fill matters, because the constructor writes only selected entries and the
        // tests rely on the rest. The mask pointer of layer 0, for example, is never set and must
        // read as null.
        template<class T> T* Array(uint32_t n, size_t alignment = alignof(T)) { return memory::AllocateZeroArray<T>(a, n, alignment); }

        // Counts come in the order bools, ints, floats, vectors, so Values(0, 0, 2, 0) yields two
        // zeroed floats and nothing else. Each kind has its own array, and the caller fills in the
        // entries it wants to recognize later.
        ValueArray* Values(uint32_t bools, uint32_t ints, uint32_t floats, uint32_t vectors)
        {
            ValueArray* v = memory::AllocateRecord<ValueArray>(a, 4);
            v->m_BoolCount = bools, v->m_IntCount = ints, v->m_FloatCount = floats, v->m_VectorCount = vectors;
            v->m_BoolValues.Set(Array<uint8_t>(bools));
            v->m_IntValues.Set(Array<int32_t>(ints));
            v->m_FloatValues.Set(Array<float>(floats));
            v->m_VectorValues.Set(Array<float4>(vectors));
            return v;
        }

        // With 0 layers the loop over the blending states does not run, yet the three layer
        // pointers are still set from zero-length arrays. A test that wants them null has to reset
        // them itself.
        explicit Graph(uint32_t layers = 2)
        {
            state->m_AvatarX = state->m_LeftFootX = state->m_RightFootX = IdentityXForm();
            state->m_PivotWeight = 0.5f;
            state->m_FirstEval = true;
            ControllerMemory* cm = memory::AllocateRecord<ControllerMemory>(a, 4);
            state->m_ControllerMemory.Set(cm);

            StateMachineMemory* sm = memory::AllocateRecord<StateMachineMemory>(a, 4);
            sm->m_MotionSetCount = 2;
            sm->m_MotionSetAutoWeightArray.Set(Array<float>(2));
            sm->m_StateMemoryCount = 2;
            OffsetPtr<StateMemory>* states = Array<OffsetPtr<StateMemory>>(2, 4);
            for (int i = 0; i < 2; ++i)
            {
                StateMemory* s = memory::AllocateRecord<StateMemory>(a, 4);
                // Gives the two states 0.25 and 0.5, so a pack that swapped or repeated them would
                // show when state 1 is read back as 0.5.
                s->m_PreviousTime = 0.25f * (i + 1);
                states[i].Set(s);
            }
            sm->m_StateMemoryArray.Set(states);
            sm->m_CurrentStateIndex = 1;
            sm->m_InTransition = true;
            cm->m_StateMachineCount = 1;
            OffsetPtr<StateMachineMemory>* machines = Array<OffsetPtr<StateMachineMemory>>(1, 4);
            machines[0].Set(sm);
            cm->m_StateMachineMemory.Set(machines);

            cm->m_HumanLayerCount = layers;
            BlendingState* blending = Array<BlendingState>(layers, 16);
            for (uint32_t l = 0; l < layers; ++l)
            {
                // Filled by reference inside the array, because the pointer fields measure from
                // their own address and so belong to the place where they were set.
                BlendingState& b = blending[l];
                b.m_DX = b.m_TargetX = b.m_PrevLeftFootX = b.m_PrevRightFootX = IdentityXForm();
                HumanPose* pose = memory::AllocateRecord<HumanPose>(a, 16);
                InitHumanPose(*pose);
                // The layer number is added so that layers differ: 1.5 and 2.5 here, 7 and 8 for
                // the skeleton pose below. The read-back looks at layer 1, where a pack that
                // reused layer 0's data would fail.
                pose->m_DoFArray[51] = 1.5f + l;
                b.m_Pose.Set(pose);
                b.m_SkeletonPose.Set(CreateSkeletonPose(3, a));
                b.m_SkeletonPose->m_X[2].t.y = 7.0f + l;
                b.m_SkeletonPoseMaskCount = 3;
                b.m_SkeletonPoseMask.Set(Array<uint32_t>(3));
                b.m_SkeletonPoseMask[1] = kNodeLayerBits;
                b.m_GravityWeight = 0.33f;
                b.m_AdditionalValueConstant.Set(MakeDescription(a, { { 1, kFloatType }, { 2, kFloatType } }));
                b.m_AdditionalValue.Set(Values(0, 0, 2, 0));
                b.m_AdditionalValue->m_FloatValues[1] = -4.0f;
                b.m_AdditionalValueCount = 2;
                b.m_AdditionalValueIndexArray.Set(Array<int32_t>(2));
            }
            cm->m_InteruptedTransitionsBlendingStateArray.Set(blending);
            cm->m_LayerWeights.Set(Array<float>(layers));
            OffsetPtr<SkeletonNodeWeights>* masks = Array<OffsetPtr<SkeletonNodeWeights>>(layers, 4);
            // Only the second layer gets a mask, which puts a null and a set pointer side by side
            // in one array. With fewer than two layers there is no masks[1] to write.
            if (layers > 1)
            {
                const SkeletonNodeWeight pairs[2] = { { 0, 1.0f }, { 2, 0.5f } };
                masks[1].Set(CreateSkeletonNodeWeights(2, pairs, a));
            }
            cm->m_LayerSkeletonMask.Set(masks);
            cm->m_AdditionalCount = 2;
            cm->m_IsAdditionalArray.Set(Array<bool>(2));
            cm->m_Values.Set(Values(1, 1, 2, 1));
            cm->m_Values->m_VectorValues[0] = Float4(1, 2, 3, 4);
        }
    };
}

TEST(MemoryRecords, AGraphPacksToOneRelocatableImage)
{
    Graph graph;
    // Whatever the source holds in a cache word, the image holds 0.
    const uint32_t poison = 0xFFFFFFFFu;
    // Fills the second word of the pointer field, behind the offset in the first. It has to come
    // after the graph is built and before the first pack, and the check that word 4 of the image
    // is 0 depends on it.
    std::memcpy(reinterpret_cast<uint8_t*>(&graph.state->m_ControllerMemory) + 4, &poison, 4);

    dynamic_array<uint8_t> first, second;
    PackAvatarState(*graph.state, first);
    PackAvatarState(*graph.state, second);
    // An ASSERT, since memcmp below reads first.size() bytes from both arrays. Equal bytes over
    // the full size mean that padding is deterministic too.
    ASSERT_EQ(first.size(), second.size());
    EXPECT_EQ(0, std::memcmp(first.data(), second.data(), first.size()));
    // AvatarState 192, ControllerMemory at 192 (60), the machine pointer array, its memory
    // (52) with weights and two state memories, then at 352 the two 272-byte layer states
    // each followed by its pose (832, 16-aligned), skeleton pose and transforms, mask,
    // description, values and indices; the layer weights and masks, the flags and the
    // parameter set with its four kinds end at 3264.
    EXPECT_EQ(3264u, first.size());
    // The field sits at 0 and its target at 192, so the stored distance is 192.
    EXPECT_EQ(192, WordAt(first, 0));
    EXPECT_EQ(0, WordAt(first, 4));
    // ControllerMemory ends at 192 + 60 = 252 and the field itself sits at 196, so the stored
    // distance is 56. An offset counted from the start of the image would be 252.
    EXPECT_EQ(252 - 196, WordAt(first, 192 + 4));   // the machine pointer array after the record
    EXPECT_EQ(0, WordAt(first, 192 + 8));
    EXPECT_EQ(352 - (192 + 16), WordAt(first, 192 + 16));
    // The two layer states take 2 * 272 = 544 bytes, and 352 + 544 = 896 is already a multiple of
    // 16, so the first pose follows without padding.
    EXPECT_EQ(896 - 352, WordAt(first, 352));        // layer 0's human pose
    EXPECT_EQ(0, WordAt(first, 352 + 4));
    EXPECT_EQ(0, WordAt(first, 3136));               // layer 0 has no mask
    // The mask pointers are 8 bytes each, at 3136 and 3144. Layer 1's weights start right behind
    // the array at 3152, a distance of 8.
    EXPECT_EQ(3152 - 3144, WordAt(first, 3144));

    // Copied elsewhere, the image reads the same.
    memory::MotivoAllocator allocator(kMemAnimation);
    size_t size = 0;
    // This overload returns the image as one block from the allocator and reports its length
    // through size, so the single Deallocate at the end releases the whole tree.
    AvatarState* image = PackAvatarState(*graph.state, allocator, size);
    ASSERT_EQ(first.size(), size);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(image) % 16);
    EXPECT_EQ(0, std::memcmp(image, first.data(), size));
    const ControllerMemory* cm = image->m_ControllerMemory.Get();
    EXPECT_EQ(2u, cm->m_HumanLayerCount);
    const StateMachineMemory* sm = cm->m_StateMachineMemory[0].Get();
    EXPECT_EQ(1u, sm->m_CurrentStateIndex);
    EXPECT_TRUE(sm->m_InTransition);
    EXPECT_EQ(0.5f, sm->m_StateMemoryArray[1]->m_PreviousTime);
    const BlendingState& layer = cm->m_InteruptedTransitionsBlendingStateArray[1];
    EXPECT_EQ(2.5f, layer.m_Pose->m_DoFArray[51]);
    EXPECT_EQ(8.0f, layer.m_SkeletonPose->m_X[2].t.y);
    EXPECT_EQ(kNodeLayerBits, layer.m_SkeletonPoseMask[1]);
    EXPECT_EQ(2u, layer.m_AdditionalValueConstant->m_ValueArray[1].m_ID);
    EXPECT_EQ(-4.0f, layer.m_AdditionalValue->m_FloatValues[1]);
    EXPECT_EQ(0.33f, layer.m_GravityWeight);
    EXPECT_TRUE(cm->m_LayerSkeletonMask[0].IsNull());
    EXPECT_EQ(0.5f, cm->m_LayerSkeletonMask[1]->m_Data[1].m_Weight);
    EXPECT_EQ(3.0f, cm->m_Values->m_VectorValues[0].z);
    // The float4 entries need 16-byte alignment in memory, which takes both an aligned block and
    // an offset within the image that is a multiple of 16.
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(cm->m_Values->m_VectorValues.Get()) % 16);
    EXPECT_EQ(0.5f, image->m_PivotWeight);
    EXPECT_TRUE(image->m_FirstEval);

    // The buffer needs the alignment of the original block and room for the whole image; 4096
    // bytes cover the 3264 counted above. The copy is taken before the image is released.
    alignas(16) static uint8_t moved[4096];
    std::memcpy(moved, image, size);
    const AvatarState* again = reinterpret_cast<const AvatarState*>(moved);
    EXPECT_EQ(2.5f, again->m_ControllerMemory->m_InteruptedTransitionsBlendingStateArray[1].m_Pose->m_DoFArray[51]);
    allocator.Deallocate(image);
}

TEST(MemoryRecords, NoLayersPackNullLayerArrays)
{
    Graph graph(0);
    ControllerMemory* cm = graph.state->m_ControllerMemory.Get();
    // Replaces the addresses of the zero-length arrays with null, so the expected zeros do not
    // depend on what an allocation of no elements returns.
    cm->m_InteruptedTransitionsBlendingStateArray.Set(nullptr);
    cm->m_LayerWeights.Set(nullptr);
    cm->m_LayerSkeletonMask.Set(nullptr);
    dynamic_array<uint8_t> bytes;
    PackAvatarState(*graph.state, bytes);
    // The three fields are the layer pointers of the ControllerMemory at 192. A stored distance of
    // 0 stands for null.
    EXPECT_EQ(0, WordAt(bytes, 192 + 16));
    EXPECT_EQ(0, WordAt(bytes, 192 + 24));
    EXPECT_EQ(0, WordAt(bytes, 192 + 32));
    // Without the layer blocks: the flags at 352, the parameter set at 356, its bool at 404,
    // its integer at 408, floats at 412 and the vector at 432.
    EXPECT_EQ(448u, bytes.size());
}

#include "Runtime/Motivo/RuntimeObjects.h"

TEST(RuntimeObjects, StepRecordsStartAsTheEvaluationExpects)
{
    // Receives each step record of this test, while the skeleton comes from a separate heap and
    // stays out of the count. The final comparison therefore concerns the create and destroy pairs
    // alone.
    CountingAllocator allocator;
    AvatarStepArgs* args = CreateAvatarStepArgs(allocator);
    EXPECT_EQ(0.0f, args->m_DeltaTime);
    EXPECT_EQ(-1, args->m_TargetIndex);
    EXPECT_EQ(1.0f, args->m_TargetTime);
    EXPECT_EQ(1.0f, args->m_FeetPivotFactor);
    EXPECT_FALSE(args->m_StabilizeFeet || args->m_UseForcedTime || args->m_SinglePose);
    AvatarState* state = CreateAvatarState(allocator);
    EXPECT_TRUE(state->m_ControllerMemory.IsNull());
    EXPECT_TRUE(SameBits(IdentityXForm(), state->m_RightFootX));
    EXPECT_EQ(0.5f, state->m_PivotWeight);
    EXPECT_TRUE(state->m_FirstEval);
    // Without a skeleton the result still holds its two human poses.
    AvatarStepResult* bare = CreateAvatarStepResult(nullptr, allocator);
    EXPECT_EQ(nullptr, bare->m_SkeletonPose);
    EXPECT_TRUE(SameBits(IdentityXForm(), bare->m_HumanPose[1].m_RootX));
    memory::MotivoAllocator heap(kMemAnimation);
    Skeleton* skeleton = MakeSkeleton(heap, { -1, 0, 1 });
    AvatarStepResult* result = CreateAvatarStepResult(skeleton, allocator);
    // The pose takes its size from the skeleton, which has three parent entries and so three
    // nodes.
    EXPECT_EQ(3u, result->m_SkeletonPose->m_Count);
    EXPECT_EQ(0.0f, result->m_GravityWeight);
    DestroyAvatarStepResult(result, allocator);
    DestroyAvatarStepResult(bare, allocator);
    // Null is accepted. CountingAllocator counts a Deallocate call even for null, so a destroy
    // that passed it on would upset the balance checked below.
    DestroyAvatarStepResult(nullptr, allocator);
    DestroyAvatarState(state, allocator);
    DestroyAvatarStepArgs(args, allocator);
    EXPECT_EQ(allocator.allocations, allocator.deallocations);
}
