/*
 * Declares the records and entry points through which a controller's state machines are stored,
 * evaluated and read out. The constants form a tree, from machine to states to transitions to
 * conditions, linked by OffsetPtr arrays. Workspace and output are created for a given clip
 * capacity. EvaluateStateMachine then takes the constants and the input as read-only and can
 * change the output, memory and workspace handed to it, so an animator needs its own set of those
 * three.
 */
#pragma once

#include <cstdint>
#include "Runtime/Motivo/Allocator.h"
#include "Runtime/Motivo/BlendTree.h"
#include "Runtime/Motivo/MemoryRecords.h"
#include "Runtime/Motivo/OffsetPtr.h"
#include "Runtime/Motivo/ValueArray.h"

// State machines: constants read by every animator of a controller, per-animator memory
// (the packed StateMachineMemory), workspace and output. Evaluation advances the current
// state, searches the transitions and runs, interrupts or completes one, allocating nothing.
namespace motivo
{
namespace statemachine
{
    // Numbering starts at 1, so a condition record filled with zeros matches none of these modes.
    enum ConditionMode
    {
        kConditionIf = 1,
        kConditionIfNot = 2,
        kConditionGreater = 3,
        kConditionLess = 4,
        kConditionExitTime = 5,
        kConditionEquals = 6,
        kConditionNotEqual = 7
    };
    enum { kAnyStateTransitionBase = 20000 };

    // The mode is held as a uint32_t rather than as the enum, which fixes the field's width but
    // also lets it hold numbers outside 1 to 7.
    struct ConditionConstant
    {
        uint32_t m_ConditionMode;
        uint32_t m_EventID;
        float m_EventThreshold;
        float m_ExitTime;
    };

    struct TransitionConstant
    {
        uint32_t m_ConditionConstantCount;
        OffsetPtr<OffsetPtr<ConditionConstant>> m_ConditionConstantArray;
        uint32_t m_DestinationState;
        uint32_t m_ID;
        uint32_t m_UserID;
        float m_TransitionDuration;
        float m_TransitionOffset;
        bool m_Atomic;
    };

    struct LeafInfoConstant
    {
        uint32_t m_Count;
        OffsetPtr<uint32_t> m_IDArray;
        uint32_t m_IndexOffset;
    };

    // The transition, index and tree arrays have a count beside them, but m_LeafInfoArray has
    // none, so its length must come from elsewhere. Tree indices are signed while m_BlendTreeCount
    // is unsigned: comparing the two directly turns -1 into 4294967295.
    struct StateConstant
    {
        uint32_t m_TransitionConstantCount;
        OffsetPtr<OffsetPtr<TransitionConstant>> m_TransitionConstantArray;
        uint32_t m_BlendTreeConstantIndexCount;
        OffsetPtr<int32_t> m_BlendTreeConstantIndexArray;
        OffsetPtr<LeafInfoConstant> m_LeafInfoArray;
        uint32_t m_BlendTreeCount;
        OffsetPtr<OffsetPtr<BlendTreeConstant>> m_BlendTreeConstantArray;
        uint32_t m_NameID;
        uint32_t m_PathID;
        uint32_t m_TagID;
        float m_Speed;
        float m_CycleOffset;
        bool m_IKOnFeet;
        bool m_Loop;
        bool m_Mirror;
    };

    struct StateMachineConstant
    {
        uint32_t m_StateConstantCount;
        OffsetPtr<OffsetPtr<StateConstant>> m_StateConstantArray;
        uint32_t m_AnyStateTransitionConstantCount;
        OffsetPtr<OffsetPtr<TransitionConstant>> m_AnyStateTransitionConstantArray;
        uint32_t m_DefaultState;
        uint32_t m_MotionSetCount;
    };

    struct StateWorkspace
    {
        BlendTreeMemory** m_BlendTreeMemory;
        BlendTreeOutput** m_BlendTreeOutput;
        BlendTreeWorkspace** m_BlendTreeWorkspace;
        uint32_t m_MotionSetCount;
    };
    struct StateMachineWorkspace
    {
        StateWorkspace** m_StateWorkspaceArray;
        uint32_t m_StateCount;
        const ValueArrayConstant* m_ValuesConstant;
    };

    // Parallel arrays: position i in each of them describes the same clip. m_Count is the number
    // in use and says nothing about how many the arrays can hold.
    struct BlendingClipList
    {
        uint32_t m_Count;
        int32_t* m_ClipIndex;
        float* m_Weight;
        bool* m_Reverse;
        bool* m_Mirror;
        float* m_CycleOffset;
    };
    // Carries no length for m_ClipLists. In StateMachineOutput the bounds sit beside the two
    // states, as m_MotionSetCount and m_Capacity.
    struct BlendingState
    {
        BlendingClipList* m_ClipLists;
        float m_Time;
        float m_PreviousTime;
        bool m_OutputFlag;
    };
    struct StateMachineOutput
    {
        float m_BlendFactor;
        BlendingState m_Current;
        BlendingState m_Next;
        uint32_t m_MotionSetCount;
        uint32_t m_Capacity;
    };

    // The separate flag lets every float, 0 included, serve as a forced time. m_MotionSetWeights
    // comes without a length.
    struct StateMachineInput
    {
        float m_DeltaTime;
        const ValueArray* m_Values;
        const float* m_MotionSetWeights;
        float m_ForcedTime;
        bool m_UseForcedTime;
    };

    // Controller-wide clip capacity: twice the largest clip count of the machines' trees, at least 2.
    uint32_t GetClipCapacity(const StateMachineConstant* const* machines, uint32_t count);

    StateMachineMemory* CreateStateMachineMemory(const StateMachineConstant& machine, memory::Allocator& allocator);
    void DestroyStateMachineMemory(StateMachineMemory* memory, memory::Allocator& allocator);
    // The capacity is not kept in StateWorkspace, yet EvaluateState and EvaluateStateBlendTrees
    // ask for it again, so callers must pass on the value used here. The workspace does not
    // remember its allocator either; the caller has to hand the same one to the destroy function.
    StateWorkspace* CreateStateWorkspace(const StateConstant& state, uint32_t capacity, memory::Allocator& allocator);
    void DestroyStateWorkspace(StateWorkspace* workspace, memory::Allocator& allocator);
    StateMachineWorkspace* CreateStateMachineWorkspace(const StateMachineConstant& machine, uint32_t capacity, memory::Allocator& allocator);
    void DestroyStateMachineWorkspace(StateMachineWorkspace* workspace, memory::Allocator& allocator);
    StateMachineOutput* CreateStateMachineOutput(const StateMachineConstant& machine, uint32_t capacity, memory::Allocator& allocator);
    void DestroyStateMachineOutput(StateMachineOutput* output, memory::Allocator& allocator);

    const TransitionConstant* GetTransitionConstant(const StateMachineConstant& machine, const StateConstant& state, uint32_t id);
    bool IsCurrentTransitionAtomic(const StateMachineConstant& machine, const StateMachineMemory& memory);

    struct TransitionResult
    {
        bool m_Passed;
        float m_TransitionTime;
        float m_NextStartTime;
        float m_Duration;
        float m_Offset;
    };
    // Holds the values without their description, which is why EvaluateTransition takes the
    // parameters separately: an identifier leads to a slot in m_Values only through a
    // ValueArrayConstant.
    struct ConditionInput
    {
        const ValueArray* m_Values;
        float m_StateDuration;
        float m_StateTime;
        float m_StatePreviousTime;
    };
    void EvaluateTransition(const TransitionConstant& transition, const ConditionInput& input, TransitionResult& result, const ValueArrayConstant* parameters);
    float EvaluateStateBlendTrees(const StateConstant& state, BlendingState& blending, StateWorkspace& workspace,
                                  const ValueArrayConstant* parameters, const StateMachineInput& input, float weight, uint32_t capacity);
    // The state's duration in seconds.
    float EvaluateState(const ValueArrayConstant* parameters, const StateConstant& state, const StateMachineInput& input,
                        BlendingState& blending, StateMemory& memory, StateWorkspace& workspace, uint32_t capacity);
    // Takes no capacity argument, unlike the per-state functions; the output record is what
    // carries m_Capacity here.
    void EvaluateStateMachine(const StateMachineConstant& machine, const StateMachineInput& input, StateMachineOutput& output,
                              StateMachineMemory& memory, StateMachineWorkspace& workspace);
}
}
