/*
 * Evaluates state machines step by step and compares times, blend factors and transition choices
 * with values worked out by hand. MachineRun bundles a machine with the values, memory, workspace
 * and output an evaluation needs; a test sets parameters, calls Step, then reads memory and
 * output. The memory carries over from step to step: current and next state, transition ID and the
 * time of each state. Some tests write into it directly to begin in the middle of a transition.
 * State time is a share of the state's duration, so 0.5 s in a 2 s state is 0.25.
 */
#include <gtest/gtest.h>

#include <cmath>
#include "Runtime/Motivo/StateMachine.h"
#include "Tests/Runtime/Motivo/StateMachineSupport.h"

using namespace motivo;
using namespace motivo::statemachine;

namespace
{
    // Controller parameters: 1 float, 2 bool, 3 int, 4 bool, 5 bool.
    enum { kSpeed = 1, kGo = 2, kCount = 3, kAny = 4, kOther = 5 };

    // Keeps references to the allocator and the machine, so both must outlive it. The fixed
    // parameter list also fixes the slots that tests write to directly: float 0 is kSpeed, int 0
    // is kCount, and bools 0, 1 and 2 are kGo, kAny and kOther.
    struct MachineRun
    {
        MachineRun(memory::Allocator& a, const StateMachineConstant& m) : allocator(a), machine(m)
        {
            parameters = MakeDescription(a, { { kSpeed, kFloatType }, { kGo, kBoolType }, { kCount, kIntType }, { kAny, kBoolType }, { kOther, kBoolType } });
            values = CreateValueArray(parameters, a);
            const StateMachineConstant* machines[1] = { &m };
            capacity = GetClipCapacity(machines, 1);
            memory = CreateStateMachineMemory(m, a);
            workspace = CreateStateMachineWorkspace(m, capacity, a);
            // Creation does not receive the description, so it is attached here, before the first
            // Step. With a null description FindValueIndex answers -1 for an ID.
            workspace->m_ValuesConstant = parameters;
            output = CreateStateMachineOutput(m, capacity, a);
            weights.assign(m.m_MotionSetCount, 1.0f);
        }
        ~MachineRun()
        {
            DestroyStateMachineOutput(output, allocator);
            DestroyStateMachineWorkspace(workspace, allocator);
            DestroyStateMachineMemory(memory, allocator);
            DestroyValueArray(values, allocator);
        }
        void Step(float dt)
        {
            StateMachineInput input = { dt, values, weights.data(), 0.0f, false };
            EvaluateStateMachine(machine, input, *output, *memory, *workspace);
        }
        // Goes from ID to entry to slot: kAny is entry 3 of the description but bool 1. The ID
        // must name a bool of the description, since a -1 from FindValueIndex would turn into a
        // huge index.
        void SetBool(uint32_t id, bool on) { values->m_BoolValues[parameters->m_ValueArray[uint32_t(FindValueIndex(parameters, id))].m_Index] = on; }
        memory::Allocator& allocator;
        const StateMachineConstant& machine;
        ValueArrayConstant* parameters;
        ValueArray* values;
        uint32_t capacity;
        StateMachineMemory* memory;
        StateMachineWorkspace* workspace;
        StateMachineOutput* output;
        std::vector<float> weights;
    };
}

TEST(StateMachineRecords, CreationFromTheConstant)
{
    CountingAllocator a;
    // The constants come from a.heap, which the counters leave out, so the balance at the end
    // covers just the memory, workspace and output.
    BlendTreeConstant* tree = MakeTree(a.heap, { Leaf(0) });
    StateMachineConstant* machine = MakeMachine(a.heap, 2, { StateDesc(), StateDesc(), WithTrees({ tree, nullptr }) }, {}, 2);
    StateMachineMemory* memory = CreateStateMachineMemory(*machine, a);
    EXPECT_EQ(2u, memory->m_CurrentStateIndex);
    EXPECT_EQ(3u, memory->m_StateMemoryCount);
    for (uint32_t s = 0; s < 3; ++s)
    {
        EXPECT_EQ(0.0f, memory->m_StateMemoryArray[s]->m_PreviousTime);
        EXPECT_EQ(0.0f, memory->m_StateMemoryArray[s]->m_Duration);
    }
    EXPECT_FALSE(memory->m_InTransition);
    EXPECT_EQ(0u, memory->m_TransitionId);
    EXPECT_EQ(2u, memory->m_MotionSetCount);

    StateMachineWorkspace* workspace = CreateStateMachineWorkspace(*machine, 4, a);
    StateWorkspace& third = *workspace->m_StateWorkspaceArray[2];
    // State 2 has a tree for set 0 and none for set 1, so the slots of set 1 stay null in all
    // three arrays.
    EXPECT_NE(nullptr, third.m_BlendTreeMemory[0]);
    EXPECT_EQ(4u, third.m_BlendTreeOutput[0]->m_Capacity);
    EXPECT_EQ(nullptr, third.m_BlendTreeMemory[1]);
    EXPECT_EQ(nullptr, third.m_BlendTreeOutput[1]);
    EXPECT_EQ(nullptr, third.m_BlendTreeWorkspace[1]);

    StateMachineOutput* output = CreateStateMachineOutput(*machine, 4, a);
    for (statemachine::BlendingState* state : { &output->m_Current, &output->m_Next })
        for (uint32_t m = 0; m < 2; ++m)
        {
            EXPECT_EQ(0u, state->m_ClipLists[m].m_Count);
            state->m_ClipLists[m].m_Weight[3] = 1.0f;  // room for four
        }
    DestroyStateMachineOutput(output, a);
    DestroyStateMachineWorkspace(workspace, a);
    DestroyStateMachineMemory(memory, a);
    // Null is accepted and must not be counted, or the totals below would differ.
    DestroyStateMachineMemory(nullptr, a);
    EXPECT_EQ(a.allocations, a.deallocations);
}

TEST(StateMachineEvaluation, StateTimeFollowsTheLayeredDuration)
{
    memory::MotivoAllocator a(kMemAnimation);
    BlendTreeConstant* tree = MakeTree(a, { Leaf(7, 2.0f) });
    StateDesc forward;
    forward.trees = { tree };
    StateDesc backward = forward;
    backward.speed = -2.0f;
    StateMachineConstant* machine = MakeMachine(a, 1, { forward, backward, StateDesc() }, {}, 0);
    MachineRun run(a, *machine);
    // The duration is 0 in new memory and is worked out within this same step, before time
    // advances: 0.5 s / 2 s = 0.25.
    run.Step(0.5f);
    EXPECT_EQ(0.25f, run.output->m_Current.m_Time);
    EXPECT_EQ(0.0f, run.output->m_Current.m_PreviousTime);
    EXPECT_EQ(2.0f, run.memory->m_StateMemoryArray[0]->m_Duration);
    ASSERT_EQ(1u, run.output->m_Current.m_ClipLists[0].m_Count);
    EXPECT_FALSE(run.output->m_Current.m_ClipLists[0].m_Reverse[0]);
    EXPECT_EQ(1.0f, run.memory->m_MotionSetAutoWeightArray[0]);

    // Switches state without a transition. State 1 has its own time, starting at 0. Speed -2
    // halves the 2 s to a duration of 1 s, so the step gives 0.5 / 1 = 0.5; the sign shows in the
    // reverse flag, while time still moves forward.
    run.memory->m_CurrentStateIndex = 1;
    run.Step(0.5f);
    EXPECT_EQ(0.5f, run.output->m_Current.m_Time);
    EXPECT_EQ(1.0f, run.memory->m_StateMemoryArray[1]->m_Duration);
    EXPECT_TRUE(run.output->m_Current.m_ClipLists[0].m_Reverse[0]);
    EXPECT_EQ(1, run.output->m_Current.m_ClipLists[0].m_ClipIndex[0]);  // the second state's leaf

    run.memory->m_CurrentStateIndex = 2;  // no tree: seconds
    run.Step(0.3f);
    EXPECT_FLOAT_EQ(0.3f, run.output->m_Current.m_Time);
    // The current state has no tree in this set, so the automatic weight drops from 1 to 0.
    EXPECT_EQ(0.0f, run.memory->m_MotionSetAutoWeightArray[0]);
}

TEST(StateMachineEvaluation, ConditionsAndExitTimes)
{
    memory::MotivoAllocator a(kMemAnimation);
    ValueArrayConstant* parameters = MakeDescription(a, { { kSpeed, kFloatType }, { kGo, kBoolType }, { kCount, kIntType } });
    ValueArray* values = CreateValueArray(parameters, a);
    values->m_FloatValues[0] = 0.7f;
    values->m_BoolValues[0] = 1;
    values->m_IntValues[0] = 3;
    struct Case { ConditionConstant condition; float previous, current; bool passes; };
    // An exit time passes when the step crosses it: 0.9 lies between 0.8 and 1.05, but a step that
    // begins exactly on 1.5 does not pass 1.5 again. Comparisons read the value by its parameter's
    // kind: 0.7 > 0.5 passes, 3 < 2.5 does not. The last three rows cannot be answered, by kind,
    // ID or mode, and count as failed.
    const Case cases[] = {
        { Exit(0.9f), 0.8f, 1.05f, true }, { Exit(0.9f), 1.95f, 2.0f, false },
        { Exit(1.5f), 1.4f, 1.6f, true }, { Exit(1.5f), 1.5f, 1.6f, false },
        { If(kGo), 0, 0, true }, { { kConditionIfNot, kGo, 0, 0 }, 0, 0, false },
        { { kConditionGreater, kSpeed, 0.5f, 0 }, 0, 0, true }, { { kConditionLess, kCount, 2.5f, 0 }, 0, 0, false },
        { { kConditionEquals, kCount, 3.0f, 0 }, 0, 0, true }, { { kConditionNotEqual, kCount, 3.0f, 0 }, 0, 0, false },
        { { kConditionGreater, kGo, -1.0f, 0 }, 0, 0, false },  // a bool named by a mode-3 condition
        { If(99), 0, 0, false },                                // a parameter the controller lacks
        { { 8, kGo, 0, 0 }, 0, 0, false },
    };
    for (const Case& c : cases)
    {
        TransitionConstant* transition = MakeTransition(a, { 1, 0.3f, 0.2f, false, { c.condition } });
        TransitionResult result;
        // The input takes the current time before the previous one, the reverse of the order in
        // Case.
        EvaluateTransition(*transition, { values, 1.0f, c.current, c.previous }, result, parameters);
        EXPECT_EQ(c.passes, result.m_Passed) << c.condition.m_ConditionMode << " " << c.previous << " " << c.current;
        // Start time and duration are filled in even when the condition fails.
        EXPECT_EQ(0.2f, result.m_NextStartTime);
        EXPECT_EQ(0.3f, result.m_Duration);
    }
    TransitionConstant* none = MakeTransition(a, { 1, 0, 0, false, {} });
    TransitionResult result;
    EvaluateTransition(*none, { values, 1.0f, 5.0f, 0.0f }, result, parameters);
    EXPECT_FALSE(result.m_Passed);
}

TEST(StateMachineEvaluation, TransitionsRunCompleteAndInterrupt)
{
    memory::MotivoAllocator a(kMemAnimation);
    BlendTreeConstant* tree = MakeTree(a, { Leaf(0, 2.0f) });
    StateDesc idle;
    idle.trees = { tree };
    // The positions are the transition IDs checked below. kGo passes 0 and 2, kOther passes 1, and
    // kCount equal to 1 passes 3.
    idle.transitions = { { 1, 0.25f, 0.1f, false, { If(kGo) } }, { 2, 0.5f, 0.0f, false, { If(kOther) } },
                         { 3, 0.5f, 0.0f, false, { If(kGo) } }, { 3, 0.5f, 0.0f, false, { { kConditionEquals, kCount, 1.0f, 0.0f } } } };
    StateDesc target;
    target.trees = { tree };
    StateMachineConstant* machine = MakeMachine(a, 1, { idle, target, target, target }, { { 2, 0.0f, 0.0f, false, { If(kAny) } }, { 3, 0.0f, 0.0f, false, { If(kAny) } } }, 0);

    // A transition of a quarter of a 2 s state completes after 0.5 s.
    MachineRun run(a, *machine);
    run.SetBool(kGo, true);
    run.Step(0.1f);
    EXPECT_TRUE(run.memory->m_InTransition);
    EXPECT_EQ(0.0f, run.output->m_BlendFactor);  // from an idle state: 0 in its first evaluation
    EXPECT_EQ(1u, run.memory->m_NextStateIndex);
    EXPECT_FLOAT_EQ(0.1f + 0.05f, run.output->m_Next.m_Time);  // the offset, then one step
    // A condition is needed only to start a transition; this one runs on without it.
    run.SetBool(kGo, false);
    // Each step adds 0.1 / (0.25 × 2 s) = 0.2. The fifth one reaches 1 and completes the
    // transition within that step.
    const float expected[] = { 0.2f, 0.4f, 0.6f, 0.8f };
    for (float e : expected)
    {
        run.Step(0.1f);
        EXPECT_NEAR(e, run.output->m_BlendFactor, 1e-6f);
        EXPECT_EQ(0u, run.memory->m_CurrentStateIndex);
    }
    run.Step(0.1f);
    EXPECT_FALSE(run.memory->m_InTransition);
    EXPECT_EQ(1u, run.memory->m_CurrentStateIndex);
    EXPECT_EQ(0.0f, run.output->m_BlendFactor);
    // Six steps of 0.1 / 2 s add 0.05 each. The time gathered as the next state carries over when
    // that state becomes the current one.
    EXPECT_FLOAT_EQ(0.1f + 0.05f * 6, run.output->m_Current.m_Time);

    // Two any-state transitions pass: the lower index wins over both and over a state's own.
    MachineRun both(a, *machine);
    both.SetBool(kAny, true);
    both.SetBool(kGo, true);
    both.Step(0.1f);
    EXPECT_EQ(uint32_t(kAnyStateTransitionBase), both.memory->m_TransitionId);
    EXPECT_EQ(2u, both.memory->m_NextStateIndex);
    // Duration 0: complete in the evaluation after the one that started it.
    both.SetBool(kAny, false);
    // The any-state conditions no longer hold here, so nothing new starts. kGo is still on, but
    // state 2 has no transitions of its own.
    both.Step(0.1f);
    EXPECT_FALSE(both.memory->m_InTransition);
    EXPECT_EQ(2u, both.memory->m_CurrentStateIndex);

    // A non-atomic state transition with ID 2: transition 1 interrupts it, transition 3 may not.
    MachineRun interrupted(a, *machine);
    // Writes a transition from state 0 to state 3 straight into memory, with time already on it,
    // so that a restart can be told from carrying on.
    interrupted.memory->m_InTransition = true;
    interrupted.memory->m_TransitionId = 2;
    interrupted.memory->m_NextStateIndex = 3;
    interrupted.memory->m_TransitionDuration = 0.5f;
    interrupted.memory->m_TransitionTime = 0.6f;
    interrupted.SetBool(kOther, true);
    interrupted.Step(0.1f);
    EXPECT_EQ(1u, interrupted.memory->m_TransitionId);
    EXPECT_EQ(2u, interrupted.memory->m_NextStateIndex);
    EXPECT_TRUE(interrupted.memory->m_InInterruptedTransition);
    // It restarts at 0 and already advances one step: 0.1 / (0.5 × 2 s).
    EXPECT_NEAR(0.1f, interrupted.output->m_BlendFactor, 1e-6f);

    MachineRun later(a, *machine);
    later.memory->m_InTransition = true;
    later.memory->m_TransitionId = 2;
    later.memory->m_NextStateIndex = 3;
    later.memory->m_TransitionDuration = 0.5f;
    later.memory->m_StateMemoryArray[0]->m_PreviousTime = 0.0f;
    later.SetBool(kGo, true);  // passes transitions 0 and 2: 0 may interrupt
    later.Step(0.1f);
    EXPECT_EQ(0u, later.memory->m_TransitionId);
    // The opposite case to the two runs above: there the passing index was below the running one,
    // here 3 is above 1.
    MachineRun blocked(a, *machine);
    blocked.memory->m_InTransition = true;
    blocked.memory->m_TransitionId = 1;
    blocked.memory->m_NextStateIndex = 2;
    blocked.memory->m_TransitionDuration = 0.5f;
    blocked.values->m_IntValues[0] = 1;
    blocked.Step(0.1f);  // only transition 3 would pass; it may not interrupt
    EXPECT_EQ(1u, blocked.memory->m_TransitionId);
    EXPECT_FALSE(blocked.memory->m_InInterruptedTransition);
    // Shows that the condition itself holds, so in the run before it was the transition under way
    // that kept transition 3 out.
    MachineRun idleCount(a, *machine);
    idleCount.values->m_IntValues[0] = 1;
    idleCount.Step(0.1f);  // from an idle state the same transition starts
    EXPECT_EQ(3u, idleCount.memory->m_TransitionId);
}

TEST(StateMachineEvaluation, AnAtomicTransitionIsNotInterrupted)
{
    memory::MotivoAllocator a(kMemAnimation);
    StateDesc idle;
    // The fourth value makes it atomic. The idle state has no tree and counts as 1 s long, so the
    // transition takes 0.5 s and is still running in the second step of 0.1 s.
    idle.transitions = { { 1, 0.5f, 0.0f, true, { If(kGo) } } };
    StateMachineConstant* machine = MakeMachine(a, 1, { idle, StateDesc(), StateDesc() }, { { 2, 0.5f, 0.0f, false, { If(kAny) } } }, 0);
    MachineRun run(a, *machine);
    run.SetBool(kGo, true);
    run.Step(0.1f);
    // This would lead to state 2, so a next state of 1 shows that it was refused.
    run.SetBool(kAny, true);
    run.Step(0.1f);
    EXPECT_EQ(0u, run.memory->m_TransitionId);
    EXPECT_EQ(1u, run.memory->m_NextStateIndex);
    EXPECT_TRUE(IsCurrentTransitionAtomic(*machine, *run.memory));
}

// Two layers: a locomotion machine of one state playing a 1D tree of three clips, and a
// machine of three states (idle without a tree, walk and jump of 1 s clips) with a state
// transition out of each and an any-state transition to walk that interrupts the way back.
TEST(StateMachineEvaluation, TwoLayersSteppedSixHundredTimesAllocateNothing)
{
    CountingAllocator counting;
    // Here the counter itself is the allocator, not its heap, so whatever a step allocates through
    // it shows in the count.
    memory::Allocator& a = counting;
    NodeDesc blend;
    blend.type = kBlend1D;
    blend.x = kSpeed;
    blend.children = { 1, 2, 3 };
    blend.thresholds = { 0, 1, 2 };
    StateDesc locomotion = WithTrees({ MakeTree(a, { blend, Leaf(0), Leaf(1), Leaf(2) }) });
    StateMachineConstant* first = MakeMachine(a, 1, { locomotion }, {}, 0);

    enum { kWalk = kGo, kJump = kAny, kBack = kOther };
    StateDesc idle, walk = WithTrees({ MakeTree(a, { Leaf(3) }) }), jump = WithTrees({ MakeTree(a, { Leaf(4) }) });
    idle.transitions = { { 1, 0.25f, 0.0f, false, { If(kWalk) } } };
    walk.transitions = { { 2, 0.5f, 0.0f, false, { If(kJump) } } };
    jump.transitions = { { 0, 1.0f, 0.0f, false, { { kConditionLess, kSpeed, 0.05f, 0.0f } } } };
    StateMachineConstant* second = MakeMachine(a, 1, { idle, walk, jump }, { { 1, 0.5f, 0.0f, false, { { kConditionEquals, kCount, 7.0f, 0.0f } } } }, 0);

    MachineRun layer0(a, *first), layer1(a, *second);
    // Both runs have the same description, so layer 1 can read layer 0's array with the same
    // slots, and one write steers both. Its own array is kept for the end.
    ValueArray* own = layer1.values;
    layer1.values = layer0.values;  // one controller parameter set
    // Taken after the setup, which does allocate; the steps must leave it unchanged.
    const int allocations = counting.allocations;

    // The expected (current, next, in transition, blend factor) after each step of 0.125 s,
    // worked from the rules: a transition of fraction d from a state of D seconds (1 when D
    // is 0) advances 0.125 / (d·D) per step from the step after it starts; an interrupting one
    // restarts at 0 and advances at once.
    struct Row { int step; uint32_t current, next; bool inTransition; float blend; };
    // Idle to walk gains 0.125 / (0.25 × 1) = 0.5 a step, so it starts at 100 and completes at
    // 102. Walk to jump gains 0.25 a step. The way back gains 0.125 a step until step 203, where
    // the any-state transition takes over with 0.125 / 0.5 = 0.25. These fractions are exact in
    // binary, which lets the blend factor be compared with EXPECT_EQ.
    const Row rows[] = {
        { 99, 0, 0, false, 0 },     { 100, 0, 1, true, 0 },      { 101, 0, 1, true, 0.5f },  { 102, 1, 1, false, 0 },
        { 150, 1, 2, true, 0 },     { 151, 1, 2, true, 0.25f },  { 153, 1, 2, true, 0.75f }, { 154, 2, 2, false, 0 },
        { 200, 2, 0, true, 0 },     { 202, 2, 0, true, 0.25f },  { 203, 2, 1, true, 0.25f }, { 205, 2, 1, true, 0.75f },
        { 206, 1, 1, false, 0 },    { 599, 1, 1, false, 0 },
    };
    size_t row = 0;
    for (int step = 0; step < 600; ++step)
    {
        ValueArray& v = *layer0.values;
        // The wave stays between 0.1 and 1.7, above the 0.05 below which jump goes back to idle,
        // so only the 0 at step 200 sets that off.
        v.m_FloatValues[0] = step == 200 ? 0.0f : (step < 200 ? 0.9f + 0.8f * std::sin(0.05f * float(step)) : 0.9f);
        v.m_BoolValues[0] = step == 100;  // walk
        v.m_BoolValues[1] = step == 150;  // jump
        v.m_IntValues[0] = step == 203 ? 7 : 0;
        layer0.Step(0.125f);
        layer1.Step(0.125f);

        const BlendingClipList& clips = layer0.output->m_Current.m_ClipLists[0];
        ASSERT_GE(2u, clips.m_Count);
        ASSERT_LE(1u, clips.m_Count);
        float sum = 0.0f;
        for (uint32_t c = 0; c < clips.m_Count; ++c)
            sum += clips.m_Weight[c];
        ASSERT_NEAR(1.0f, sum, 1e-6f) << step;
        ASSERT_EQ(0u, layer0.memory->m_CurrentStateIndex);

        const StateMachineMemory& m = *layer1.memory;
        // Rows must be in rising step order: one that is out of place never matches and holds up
        // those after it. The check of row after the loop would then fail.
        if (row < sizeof(rows) / sizeof(rows[0]) && rows[row].step == step)
        {
            const Row& r = rows[row++];
            EXPECT_EQ(r.current, m.m_CurrentStateIndex) << step;
            EXPECT_EQ(r.inTransition, m.m_InTransition) << step;
            if (r.inTransition)
            {
                EXPECT_EQ(r.next, m.m_NextStateIndex) << step;
            }
            EXPECT_EQ(r.blend, layer1.output->m_BlendFactor) << step;
        }
    }
    EXPECT_EQ(sizeof(rows) / sizeof(rows[0]), row);
    EXPECT_EQ(allocations, counting.allocations);
    // The destructor destroys whatever values points to. Without this, layer 0's array would be
    // destroyed twice and layer 1's own not at all.
    layer1.values = own;
}
