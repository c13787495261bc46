/*
 * Runs animation state machines: it advances the current state, picks transitions and reports
 * which clips play at what weight. Constants describe a machine, memory carries times and
 * transition progress from one evaluation to the next, workspaces hold blend tree buffers, and the
 * output receives clip lists per motion set. All of these must be created from the same machine
 * before EvaluateStateMachine is called. That call evaluates the current state, tests transitions
 * against its new times and, during a transition, evaluates the destination state as well.
 */
#include "Runtime/Motivo/StateMachine.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace motivo
{
namespace statemachine
{
// Finds the largest clip count of any blend tree in the machines and doubles it, with a floor of
// 2: a largest tree of 3 clips gives 6, and machines without trees give 2.
uint32_t GetClipCapacity(const StateMachineConstant* const* machines, uint32_t count)
{
    uint32_t largest = 0;
    for (uint32_t m = 0; m < count; ++m)
        for (uint32_t s = 0; s < machines[m]->m_StateConstantCount; ++s)
        {
            const StateConstant& state = *machines[m]->m_StateConstantArray[s].Get();
            for (uint32_t t = 0; t < state.m_BlendTreeCount; ++t)
                if (const BlendTreeConstant* tree = state.m_BlendTreeConstantArray[t].Get())
                    largest = std::max(largest, CountMaxBlendTreeClips(*tree));
        }
    return std::max<uint32_t>(2 * largest, 2);
}

StateMachineMemory* CreateStateMachineMemory(const StateMachineConstant& machine, memory::Allocator& allocator)
{
    StateMachineMemory* memory = memory::AllocateRecord<StateMachineMemory>(allocator, 4);
    memory->m_CurrentStateIndex = machine.m_DefaultState;
    memory->m_StateMemoryCount = machine.m_StateConstantCount;
    memory->m_StateMemoryArray.Set(memory::AllocateZeroArray<OffsetPtr<StateMemory>>(allocator, machine.m_StateConstantCount, 4));
    // No starting values are set, because EvaluateStateMachine writes every weight on each call.
    memory->m_MotionSetAutoWeightArray.Set(memory::AllocateArray<float>(allocator, machine.m_MotionSetCount, 4));
    memory->m_MotionSetCount = machine.m_MotionSetCount;
    for (uint32_t s = 0; s < machine.m_StateConstantCount; ++s)
    {
        StateMemory* state = memory::AllocateRecord<StateMemory>(allocator, 4);
        // The counts and arrays are already in the record, so the partly built memory can go
        // through the normal destroy path. Slots not reached yet are still zero.
        if (state == nullptr)
        {
            DestroyStateMachineMemory(memory, allocator);
            return nullptr;
        }
        memory->m_StateMemoryArray[s].Set(state);
    }
    return memory;
}

void DestroyStateMachineMemory(StateMachineMemory* memory, memory::Allocator& allocator)
{
    if (memory == nullptr)
        return;
    // The array can be null while the count is not, if its allocation failed during creation, so
    // the loop tests both.
    for (uint32_t s = 0; s < memory->m_StateMemoryCount && !memory->m_StateMemoryArray.IsNull(); ++s)
        memory::Free(allocator, memory->m_StateMemoryArray[s].Get());
    memory::Free(allocator, memory->m_MotionSetAutoWeightArray.Get());
    memory::Free(allocator, memory->m_StateMemoryArray.Get());
    allocator.Deallocate(memory);
}

// Builds three parallel arrays indexed by motion set. A set without a tree keeps null entries,
// which EvaluateStateBlendTrees skips. Two sets that name the same tree still get separate
// buffers, so their results do not overwrite each other.
StateWorkspace* CreateStateWorkspace(const StateConstant& state, uint32_t capacity, memory::Allocator& allocator)
{
    StateWorkspace* workspace = memory::AllocateRecord<StateWorkspace>(allocator);
    const uint32_t sets = state.m_BlendTreeConstantIndexCount;
    workspace->m_MotionSetCount = sets;
    workspace->m_BlendTreeMemory = memory::AllocateZeroArray<BlendTreeMemory*>(allocator, sets);
    workspace->m_BlendTreeOutput = memory::AllocateZeroArray<BlendTreeOutput*>(allocator, sets);
    workspace->m_BlendTreeWorkspace = memory::AllocateZeroArray<BlendTreeWorkspace*>(allocator, sets);
    for (uint32_t m = 0; m < sets; ++m)
    {
        const int32_t index = state.m_BlendTreeConstantIndexArray[m];
        const BlendTreeConstant* tree = index == -1 ? nullptr : state.m_BlendTreeConstantArray[uint32_t(index)].Get();
        if (tree == nullptr)
            continue;
        workspace->m_BlendTreeMemory[m] = CreateBlendTreeMemory(*tree, allocator);
        workspace->m_BlendTreeOutput[m] = CreateBlendTreeOutput(*tree, capacity, allocator);
        workspace->m_BlendTreeWorkspace[m] = CreateBlendTreeWorkspace(*tree, allocator);
    }
    return workspace;
}

void DestroyStateWorkspace(StateWorkspace* workspace, memory::Allocator& allocator)
{
    if (workspace == nullptr)
        return;
    for (uint32_t m = 0; m < workspace->m_MotionSetCount; ++m)
    {
        DestroyBlendTreeMemory(workspace->m_BlendTreeMemory[m], allocator);
        DestroyBlendTreeOutput(workspace->m_BlendTreeOutput[m], allocator);
        DestroyBlendTreeWorkspace(workspace->m_BlendTreeWorkspace[m], allocator);
    }
    memory::Free(allocator, workspace->m_BlendTreeMemory);
    memory::Free(allocator, workspace->m_BlendTreeOutput);
    memory::Free(allocator, workspace->m_BlendTreeWorkspace);
    allocator.Deallocate(workspace);
}

StateMachineWorkspace* CreateStateMachineWorkspace(const StateMachineConstant& machine, uint32_t capacity, memory::Allocator& allocator)
{
    StateMachineWorkspace* workspace = memory::AllocateRecord<StateMachineWorkspace>(allocator);
    workspace->m_StateCount = machine.m_StateConstantCount;
    workspace->m_StateWorkspaceArray = memory::AllocateZeroArray<StateWorkspace*>(allocator, machine.m_StateConstantCount);
    for (uint32_t s = 0; s < machine.m_StateConstantCount; ++s)
    {
        workspace->m_StateWorkspaceArray[s] = CreateStateWorkspace(*machine.m_StateConstantArray[s].Get(), capacity, allocator);
        if (workspace->m_StateWorkspaceArray[s] == nullptr)
        {
            DestroyStateMachineWorkspace(workspace, allocator);
            return nullptr;
        }
    }
    return workspace;
}

void DestroyStateMachineWorkspace(StateMachineWorkspace* workspace, memory::Allocator& allocator)
{
    if (workspace == nullptr)
        return;
    for (uint32_t s = 0; s < workspace->m_StateCount && workspace->m_StateWorkspaceArray != nullptr; ++s)
        DestroyStateWorkspace(workspace->m_StateWorkspaceArray[s], allocator);
    memory::Free(allocator, workspace->m_StateWorkspaceArray);
    allocator.Deallocate(workspace);
}

namespace
{
    // The five arrays of a list are parallel: element i of each describes the same clip. All have
    // room for capacity entries, the bound that EvaluateStateBlendTrees checks before appending.
    void CreateClipLists(BlendingState& state, uint32_t sets, uint32_t capacity, memory::Allocator& allocator)
    {
        state.m_ClipLists = memory::AllocateZeroArray<BlendingClipList>(allocator, sets);
        for (uint32_t m = 0; m < sets; ++m)
        {
            BlendingClipList& list = state.m_ClipLists[m];
            list.m_ClipIndex = memory::AllocateZeroArray<int32_t>(allocator, capacity);
            list.m_Weight = memory::AllocateZeroArray<float>(allocator, capacity);
            list.m_Reverse = memory::AllocateZeroArray<bool>(allocator, capacity);
            list.m_Mirror = memory::AllocateZeroArray<bool>(allocator, capacity);
            list.m_CycleOffset = memory::AllocateZeroArray<float>(allocator, capacity);
        }
    }
    void DestroyClipLists(BlendingState& state, uint32_t sets, memory::Allocator& allocator)
    {
        if (state.m_ClipLists == nullptr)
            return;
        for (uint32_t m = 0; m < sets; ++m)
        {
            BlendingClipList& list = state.m_ClipLists[m];
            memory::Free(allocator, list.m_ClipIndex);
            memory::Free(allocator, list.m_Weight);
            memory::Free(allocator, list.m_Reverse);
            memory::Free(allocator, list.m_Mirror);
            memory::Free(allocator, list.m_CycleOffset);
        }
        allocator.Deallocate(state.m_ClipLists);
    }
}

StateMachineOutput* CreateStateMachineOutput(const StateMachineConstant& machine, uint32_t capacity, memory::Allocator& allocator)
{
    StateMachineOutput* output = memory::AllocateRecord<StateMachineOutput>(allocator);
    // Kept in the output because destruction has no machine to ask for the number of lists. Both
    // states get lists of the same shape, which lets EvaluateStateMachine swap them.
    output->m_MotionSetCount = machine.m_MotionSetCount;
    output->m_Capacity = capacity;
    CreateClipLists(output->m_Current, machine.m_MotionSetCount, capacity, allocator);
    CreateClipLists(output->m_Next, machine.m_MotionSetCount, capacity, allocator);
    return output;
}

void DestroyStateMachineOutput(StateMachineOutput* output, memory::Allocator& allocator)
{
    if (output == nullptr)
        return;
    DestroyClipLists(output->m_Current, output->m_MotionSetCount, allocator);
    DestroyClipLists(output->m_Next, output->m_MotionSetCount, allocator);
    allocator.Deallocate(output);
}

// One id covers two arrays: kAnyStateTransitionBase + 2 is the machine's any-state transition 2,
// while a plain 2 is the state's own transition 2. The id is not checked against either count.
const TransitionConstant* GetTransitionConstant(const StateMachineConstant& machine, const StateConstant& state, uint32_t id)
{
    if (id >= kAnyStateTransitionBase)
        return machine.m_AnyStateTransitionConstantArray[id - kAnyStateTransitionBase].Get();
    return state.m_TransitionConstantArray[id].Get();
}

// Meaningful only during a transition. When one completes, the current state changes but
// m_TransitionId keeps its old value, which no longer belongs to that state.
bool IsCurrentTransitionAtomic(const StateMachineConstant& machine, const StateMachineMemory& memory)
{
    const StateConstant& state = *machine.m_StateConstantArray[memory.m_CurrentStateIndex].Get();
    return GetTransitionConstant(machine, state, memory.m_TransitionId)->m_Atomic;
}

namespace
{
    const ValueConstant* FindEntry(const ValueArrayConstant* parameters, uint32_t id)
    {
        const int32_t index = FindValueIndex(parameters, id);
        return index < 0 ? nullptr : &parameters->m_ValueArray[uint32_t(index)];
    }

    // Tests whether the exit time lies after previous and up to current, so two adjoining steps do
    // not both report it. Above 1 it is an absolute time, passed once as time moves forward;
    // otherwise it recurs in every cycle. A step from 0.9 to 1.1 wraps to a = 0.9 and b = 0.1: an
    // exit of 0.05 passes the first test (-0.1 to 0.1), and 0.95 passes the second (0.9 to 1.1).
    bool ExitTimeReached(float exit, float previous, float current)
    {
        if (exit > 1.0f)
            return previous < exit && exit <= current;
        const float a = std::fmod(previous, 1.0f), b = std::fmod(current, 1.0f);
        if (a > b)
            return (a - 1.0f < exit && exit <= b) || (a < exit && exit <= b + 1.0f);
        return a < exit && exit <= b;
    }
}

// All conditions must hold. m_Passed is cleared before each test and set again only by success, so
// a missing parameter, a wrong type or an unknown mode fails the transition and ends the loop. A
// transition without conditions never passes. The timing fields are filled in either way, so
// callers must look at m_Passed first.
void EvaluateTransition(const TransitionConstant& transition, const ConditionInput& input, TransitionResult& result, const ValueArrayConstant* parameters)
{
    result.m_Passed = transition.m_ConditionConstantCount > 0;
    result.m_Duration = transition.m_TransitionDuration;
    result.m_Offset = transition.m_TransitionOffset;
    result.m_TransitionTime = 0.0f;
    result.m_NextStartTime = transition.m_TransitionOffset;
    for (uint32_t c = 0; c < transition.m_ConditionConstantCount && result.m_Passed; ++c)
    {
        const ConditionConstant& condition = *transition.m_ConditionConstantArray[c].Get();
        result.m_Passed = false;
        const uint32_t mode = condition.m_ConditionMode;
        if (mode == kConditionExitTime)
        {
            result.m_Passed = ExitTimeReached(condition.m_ExitTime, input.m_StatePreviousTime, input.m_StateTime);
            continue;
        }
        const ValueConstant* entry = FindEntry(parameters, condition.m_EventID);
        if (entry == nullptr)
            continue;
        const ValueArray& values = *input.m_Values;
        switch (mode)
        {
            case kConditionIf:
            case kConditionIfNot:
                // Comparing the two booleans serves both modes: a false parameter passes
                // kConditionIfNot because false == false.
                if (entry->m_Type == kBoolType)
                    result.m_Passed = ((values.m_BoolValues[entry->m_Index] & 1) != 0) == (mode == kConditionIf);
                break;
            case kConditionEquals:
            case kConditionNotEqual:
                // Integers are compared as floats, so beyond 2^24 neighbours can merge: 16777217
                // becomes 16777216.
                if (entry->m_Type == kIntType)
                    result.m_Passed = (float(values.m_IntValues[entry->m_Index]) == condition.m_EventThreshold) == (mode == kConditionEquals);
                break;
            case kConditionGreater:
            case kConditionLess:
            {
                float value;
                if (entry->m_Type == kIntType)
                    value = float(values.m_IntValues[entry->m_Index]);
                else if (entry->m_Type == kFloatType)
                    value = values.m_FloatValues[entry->m_Index];
                else
                    break;
                result.m_Passed = mode == kConditionGreater ? value > condition.m_EventThreshold : value < condition.m_EventThreshold;
                break;
            }
            default:
                break;
        }
    }
}

// Appends to the clip lists without clearing them; EvaluateState does that first. Returns the tree
// durations of all motion sets combined through their layer weights, in which later sets cover
// earlier ones.
float EvaluateStateBlendTrees(const StateConstant& state, BlendingState& blending, StateWorkspace& workspace,
                              const ValueArrayConstant* parameters, const StateMachineInput& input, float weight, uint32_t capacity)
{
    float result = 0.0f;
    const uint32_t sets = state.m_BlendTreeConstantIndexCount;
    for (uint32_t m = 0; m < sets; ++m)
    {
        const int32_t treeIndex = state.m_BlendTreeConstantIndexArray[m];
        if (treeIndex == -1 || workspace.m_BlendTreeMemory[m] == nullptr)
            continue;
        const BlendTreeConstant& tree = *state.m_BlendTreeConstantArray[uint32_t(treeIndex)].Get();
        BlendTreeMemory& memory = *workspace.m_BlendTreeMemory[m];
        BlendTreeOutput& output = *workspace.m_BlendTreeOutput[m];
        if (const ValueArrayConstant* own = tree.m_BlendEventArrayConstant.Get())
            for (uint32_t e = 0; e < own->m_Count; ++e)
            {
                // Copies the tree's inputs from the controller by id, since the two number their
                // values differently. A parameter that is missing or not a float counts as 0.
                const ValueConstant& entry = own->m_ValueArray[e];
                const ValueConstant* controller = FindEntry(parameters, entry.m_ID);
                memory.m_Values->m_FloatValues[entry.m_Index] =
                    controller != nullptr && controller->m_Type == kFloatType ? input.m_Values->m_FloatValues[controller->m_Index] : 0.0f;
            }
        EvaluateBlendTree(tree, memory, output, *workspace.m_BlendTreeWorkspace[m]);

        BlendingClipList& list = blending.m_ClipLists[m];
        const LeafInfoConstant& leaves = state.m_LeafInfoArray[m];
        uint32_t search = 0;
        for (uint32_t e = 0; e < output.m_Capacity && output.m_Entries[e].m_ID != 0xFFFFFFFFu; ++e)
        {
            const BlendTreeOutputEntry& entry = output.m_Entries[e];
            // The search resumes after the last match, so the tree must output its clips in leaf
            // order. This also separates repeated ids: with leaves {7, 9, 7}, two entries of 7
            // match leaves 0 and 2, and an index offset of 10 makes them clips 10 and 12.
            uint32_t k = search;
            while (k < leaves.m_Count && leaves.m_IDArray[k] != entry.m_ID)
                ++k;
            // An unmatched id or a full list ends this set's list, but its duration is still
            // counted below.
            if (k >= leaves.m_Count || list.m_Count >= capacity)
                break;
            search = k + 1;
            const uint32_t at = list.m_Count++;
            list.m_ClipIndex[at] = int32_t(leaves.m_IndexOffset + k);
            list.m_Weight[at] = weight * entry.m_BlendValue;
            // On booleans != is an exclusive or, so a reversed clip in a state with negative speed
            // plays forwards. Mirroring cancels in the same way.
            list.m_Reverse[at] = entry.m_Reverse != (state.m_Speed < 0.0f);
            list.m_Mirror[at] = entry.m_Mirror != state.m_Mirror;
            list.m_CycleOffset[at] = state.m_CycleOffset + entry.m_CycleOffset;
        }
        float f = 1.0f;
        // f is the share left by later sets that have a tree. With weights {1, 0.25} and durations
        // 2 and 4, set 0 keeps f = 0.75 and adds 1.5, set 1 adds 0.25 * 4 = 1, and the result is
        // 2.5.
        for (uint32_t k = sets; k-- > m + 1;)
            if (state.m_BlendTreeConstantIndexArray[k] != -1)
                f = f - f * input.m_MotionSetWeights[k];
        result += f * input.m_MotionSetWeights[m] * output.m_DurationSum;
    }
    return result;
}

// Advances one state and returns its duration in the unit of m_DeltaTime. Times are counted in
// cycles and not wrapped, so 2.25 is a quarter into the third cycle; ExitTimeReached relies on
// this for exit times above 1. Speed enters only by size, since its sign is already in the clips'
// reverse flags.
float EvaluateState(const ValueArrayConstant* parameters, const StateConstant& state, const StateMachineInput& input,
                    BlendingState& blending, StateMemory& memory, StateWorkspace& workspace, uint32_t capacity)
{
    for (uint32_t m = 0; m < state.m_BlendTreeConstantIndexCount; ++m)
        blending.m_ClipLists[m].m_Count = 0;
    blending.m_OutputFlag = state.m_IKOnFeet;
    const float layered = EvaluateStateBlendTrees(state, blending, workspace, parameters, input, 1.0f, capacity);
    const float duration = layered / std::fabs(state.m_Speed);
    // A length of 2 at speed 2 lasts 1, so a delta of 0.1 adds 0.1 cycles. With no duration the
    // delta itself is the step, and time still moves on.
    const float step = duration != 0.0f ? input.m_DeltaTime / duration : input.m_DeltaTime;
    if (input.m_UseForcedTime)
    {
        blending.m_Time = input.m_ForcedTime;
        // The step is taken back from the forced time so that exit times are still tested over an
        // interval.
        blending.m_PreviousTime = input.m_ForcedTime - step;
    }
    else
    {
        blending.m_Time = memory.m_PreviousTime + step;
        blending.m_PreviousTime = memory.m_PreviousTime;
    }
    memory.m_PreviousTime = blending.m_Time;
    memory.m_Duration = duration;
    return duration;
}

namespace
{
    bool HasClips(const BlendingState& state, uint32_t m) { return state.m_ClipLists[m].m_Count != 0; }
}

// The order of the stages matters: transitions are tested with times the current state has just
// reached, a new transition must set the destination's start time before that state is evaluated,
// and the automatic weights must be settled before the two outputs are swapped.
void EvaluateStateMachine(const StateMachineConstant& machine, const StateMachineInput& input, StateMachineOutput& output,
                          StateMachineMemory& memory, StateMachineWorkspace& workspace)
{
    output.m_BlendFactor = 0.0f;
    // Clears all sets, because EvaluateState resets only those its state covers and the other
    // state may not be evaluated at all.
    for (uint32_t m = 0; m < output.m_MotionSetCount; ++m)
        output.m_Current.m_ClipLists[m].m_Count = output.m_Next.m_ClipLists[m].m_Count = 0;
    float* autoWeights = memory.m_MotionSetAutoWeightArray.Get();
    if (machine.m_StateConstantCount == 0)
    {
        for (uint32_t m = 0; m < memory.m_MotionSetCount; ++m)
            autoWeights[m] = 0.0f;
        return;
    }
    const ValueArrayConstant* parameters = workspace.m_ValuesConstant;
    const uint32_t current = memory.m_CurrentStateIndex;
    const StateConstant& state = *machine.m_StateConstantArray[current].Get();
    StateMemory& stateMemory = *memory.m_StateMemoryArray[current].Get();
    const float duration = EvaluateState(parameters, state, input, output.m_Current, stateMemory, *workspace.m_StateWorkspaceArray[current], output.m_Capacity);
    for (uint32_t m = 0; m < memory.m_MotionSetCount; ++m)
        autoWeights[m] = HasClips(output.m_Current, m) ? 1.0f : 0.0f;

    // Any-state transitions first, then the state's own, each in priority order.
    const bool wasInTransition = memory.m_InTransition;
    // The limits let only a transition of higher priority interrupt a running one. With own
    // transition 3 running, all any-state transitions and own ones 0 to 2 are tried; with
    // any-state transition 2 running, only any-state ones 0 and 1. An atomic transition allows
    // none.
    uint32_t anyLimit = machine.m_AnyStateTransitionConstantCount;
    uint32_t ownLimit = state.m_TransitionConstantCount;
    if (wasInTransition)
    {
        const TransitionConstant* running = GetTransitionConstant(machine, state, memory.m_TransitionId);
        if (running->m_Atomic)
            anyLimit = ownLimit = 0;
        else if (memory.m_TransitionId >= kAnyStateTransitionBase)
        {
            anyLimit = std::min(anyLimit, memory.m_TransitionId - kAnyStateTransitionBase);
            ownLimit = 0;
        }
        else
            ownLimit = std::min(ownLimit, memory.m_TransitionId);
    }
    const ConditionInput conditions = { input.m_Values, duration, output.m_Current.m_Time, output.m_Current.m_PreviousTime };
    TransitionResult result;
    const TransitionConstant* winner = nullptr;
    uint32_t winnerID = 0;
    for (uint32_t t = 0; t < anyLimit && winner == nullptr; ++t)
    {
        const TransitionConstant& transition = *machine.m_AnyStateTransitionConstantArray[t].Get();
        EvaluateTransition(transition, conditions, result, parameters);
        if (result.m_Passed)
            winner = &transition, winnerID = kAnyStateTransitionBase + t;
    }
    for (uint32_t t = 0; t < ownLimit && winner == nullptr; ++t)
    {
        const TransitionConstant& transition = *state.m_TransitionConstantArray[t].Get();
        EvaluateTransition(transition, conditions, result, parameters);
        if (result.m_Passed)
            winner = &transition, winnerID = t;
    }
    if (winner != nullptr)
    {
        memory.m_InTransition = true;
        memory.m_NextStateIndex = winner->m_DestinationState;
        memory.m_TransitionId = winnerID;
        memory.m_TransitionDuration = result.m_Duration;
        memory.m_TransitionOffset = result.m_Offset;
        memory.m_TransitionTime = result.m_TransitionTime;
        // The destination starts from the transition's offset, and EvaluateState below adds this
        // frame's step to it. An interruption replaces only the destination; the current state
        // remains the source.
        memory.m_StateMemoryArray[winner->m_DestinationState]->m_PreviousTime = result.m_NextStartTime;
        memory.m_InInterruptedTransition = wasInTransition;
    }
    if (!memory.m_InTransition)
        return;

    // A transition that starts from rest stays at 0 for its first frame. Its duration is a
    // fraction of the source state's: 0.25 of a state lasting 2 is 0.5, so a delta of 0.1 adds
    // 0.2. A zero duration adds 1 and so completes on the next frame, and a state without duration
    // counts as 1.
    if (wasInTransition)
        memory.m_TransitionTime += memory.m_TransitionDuration == 0.0f
                                       ? 1.0f
                                       : input.m_DeltaTime / (memory.m_TransitionDuration * (duration == 0.0f ? 1.0f : duration));
    output.m_BlendFactor = Clamp(memory.m_TransitionTime, 0.0f, 1.0f);
    const uint32_t next = memory.m_NextStateIndex;
    EvaluateState(parameters, *machine.m_StateConstantArray[next].Get(), input, output.m_Next, *memory.m_StateMemoryArray[next].Get(),
                  *workspace.m_StateWorkspaceArray[next], output.m_Capacity);
    // A set with clips on one side only fades with the blend factor. With clips on both sides it
    // stays at 1, and with none at 0, as set above.
    for (uint32_t m = 0; m < memory.m_MotionSetCount; ++m)
    {
        const bool now = HasClips(output.m_Current, m), then = HasClips(output.m_Next, m);
        if (!now && then)
            autoWeights[m] = output.m_BlendFactor;
        else if (now && !then)
            autoWeights[m] = 1.0f - output.m_BlendFactor;
    }
    // On completion the destination's clips move into m_Current and the factor drops to 0, so the
    // caller sees the new state at full weight in the same frame. The swap needs no copying back,
    // because EvaluateStateMachine clears both sets of lists on its next call.
    if (memory.m_TransitionTime >= 1.0f)
    {
        memory.m_InTransition = false;
        memory.m_TransitionTime = memory.m_TransitionDuration = memory.m_TransitionOffset = 0.0f;
        memory.m_CurrentStateIndex = next;
        memory.m_InInterruptedTransition = false;
        std::swap(output.m_Current, output.m_Next);
        output.m_BlendFactor = 0.0f;
    }
}
}
}
