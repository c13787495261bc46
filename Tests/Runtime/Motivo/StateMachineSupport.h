/*
 * Builds state-machine constants in allocator memory for the tests, from short brace-written
 * descriptions. MakeMachine turns each StateDesc into a StateConstant with its transitions, trees
 * and leaf lists, then adds the any-state transitions and the default state. Conditions are copied
 * into records of their own, so a description can be a temporary. Trees are stored by pointer
 * only: a tree must live as long as the machine, and several states may share one. Destinations
 * and the default state are indices into the list of states, copied as given.
 */
#pragma once

#include <utility>
#include <vector>
#include "Runtime/Motivo/StateMachine.h"
#include "Tests/Runtime/Motivo/BlendTreeSupport.h"

// State-machine constants built in the runtime heap from plain descriptions.
namespace statemachine_support
{
using namespace motivo;
using namespace motivo::statemachine;

struct TransitionDesc
{
    uint32_t destination;
    // A share of the source state's duration, not seconds: 0.25 out of a 2 s state takes 0.5 s.
    float duration;
    float offset;
    bool atomic;
    // An empty list makes a transition that EvaluateTransition does not pass, not one that fires
    // at once.
    std::vector<ConditionConstant> conditions;
};
struct StateDesc
{
    // May be shorter than the machine's motion-set count: MakeMachine takes the missing entries as
    // null.
    std::vector<BlendTreeConstant*> trees;  // per motion set, null for none
    float speed = 1.0f;
    bool output = false;
    bool mirror = false;
    std::vector<TransitionDesc> transitions;
};

inline StateDesc WithTrees(std::vector<BlendTreeConstant*> trees)
{
    StateDesc desc;
    desc.trees = std::move(trees);
    return desc;
}

inline ConditionConstant If(uint32_t id) { return { kConditionIf, id, 0.0f, 0.0f }; }
inline ConditionConstant Exit(float time) { return { kConditionExitTime, 0, 0.0f, time }; }

inline TransitionConstant* MakeTransition(memory::Allocator& a, const TransitionDesc& desc)
{
    TransitionConstant* t = memory::AllocateRecord<TransitionConstant>(a, 4);
    OffsetPtr<ConditionConstant>* conditions = memory::AllocateZeroArray<OffsetPtr<ConditionConstant>>(a, uint32_t(desc.conditions.size()), 4);
    for (size_t c = 0; c < desc.conditions.size(); ++c)
    {
        ConditionConstant* condition = memory::AllocateRecord<ConditionConstant>(a, 4);
        *condition = desc.conditions[c];
        conditions[c].Set(condition);
    }
    t->m_ConditionConstantCount = uint32_t(desc.conditions.size());
    t->m_ConditionConstantArray.Set(conditions);
    t->m_DestinationState = desc.destination;
    t->m_TransitionDuration = desc.duration;
    t->m_TransitionOffset = desc.offset;
    t->m_Atomic = desc.atomic;
    return t;
}

// Keeps the order of specs, because a transition's position serves as its ID and the lower
// position wins when several pass.
inline OffsetPtr<TransitionConstant>* MakeTransitions(memory::Allocator& a, const std::vector<TransitionDesc>& specs)
{
    OffsetPtr<TransitionConstant>* array = memory::AllocateZeroArray<OffsetPtr<TransitionConstant>>(a, uint32_t(specs.size()), 4);
    for (size_t i = 0; i < specs.size(); ++i)
        array[i].Set(MakeTransition(a, specs[i]));
    return array;
}

// Each tree's leaves (clip IDs in node order) become the state's leaf list, numbered on
// from the previous states' lists of the same motion set.
inline StateMachineConstant* MakeMachine(memory::Allocator& a, uint32_t sets, const std::vector<StateDesc>& states,
                                  const std::vector<TransitionDesc>& any, uint32_t defaultState)
{
    StateMachineConstant* machine = memory::AllocateRecord<StateMachineConstant>(a, 4);
    OffsetPtr<StateConstant>* array = memory::AllocateZeroArray<OffsetPtr<StateConstant>>(a, uint32_t(states.size()), 4);
    std::vector<uint32_t> offsets(sets, 0);
    for (size_t s = 0; s < states.size(); ++s)
    {
        const StateDesc& desc = states[s];
        StateConstant* state = memory::AllocateRecord<StateConstant>(a, 4);
        state->m_TransitionConstantCount = uint32_t(desc.transitions.size());
        state->m_TransitionConstantArray.Set(MakeTransitions(a, desc.transitions));
        state->m_BlendTreeConstantIndexCount = sets;
        // Needs no zeroing, as the loop below writes each entry. The trees array does: its tail
        // stays unset when some sets have no tree.
        int32_t* indices = memory::AllocateArray<int32_t>(a, sets, 4);
        LeafInfoConstant* leaves = memory::AllocateZeroArray<LeafInfoConstant>(a, sets, 4);
        OffsetPtr<BlendTreeConstant>* trees = memory::AllocateZeroArray<OffsetPtr<BlendTreeConstant>>(a, sets, 4);
        uint32_t treeCount = 0;
        for (uint32_t m = 0; m < sets; ++m)
        {
            BlendTreeConstant* tree = m < desc.trees.size() ? desc.trees[m] : nullptr;
            // Trees are packed without gaps and reached through this index. For two sets with
            // trees { null, T }, indices becomes { -1, 0 } and treeCount 1.
            indices[m] = tree != nullptr ? int32_t(treeCount) : -1;
            std::vector<uint32_t> ids;
            if (tree != nullptr)
            {
                trees[treeCount++].Set(tree);
                // Nodes with clip ID 0xFFFFFFFF add no leaf. A clip used by two nodes is listed
                // twice.
                for (uint32_t n = 0; n < tree->m_NodeCount; ++n)
                    if (tree->m_NodeArray[n]->m_ClipID != 0xFFFFFFFFu)
                        ids.push_back(tree->m_NodeArray[n]->m_ClipID);
            }
            uint32_t* idArray = memory::AllocateArray<uint32_t>(a, uint32_t(ids.size()), 4);
            for (size_t i = 0; i < ids.size(); ++i)
                idArray[i] = ids[i];
            leaves[m].m_Count = uint32_t(ids.size());
            leaves[m].m_IDArray.Set(idArray);
            // Read before this state's count is added: two states with a one-leaf tree each get
            // offsets 0 and 1. A state without a tree in this set has count 0 and leaves the
            // offset as it was.
            leaves[m].m_IndexOffset = offsets[m];
            offsets[m] += uint32_t(ids.size());
        }
        state->m_BlendTreeConstantIndexArray.Set(indices);
        state->m_LeafInfoArray.Set(leaves);
        state->m_BlendTreeCount = treeCount;
        state->m_BlendTreeConstantArray.Set(trees);
        state->m_Speed = desc.speed;
        state->m_IKOnFeet = desc.output;
        state->m_Mirror = desc.mirror;
        array[s].Set(state);
    }
    machine->m_StateConstantCount = uint32_t(states.size());
    machine->m_StateConstantArray.Set(array);
    machine->m_AnyStateTransitionConstantCount = uint32_t(any.size());
    machine->m_AnyStateTransitionConstantArray.Set(MakeTransitions(a, any));
    machine->m_DefaultState = defaultState;
    machine->m_MotionSetCount = sets;
    return machine;
}
}
using namespace statemachine_support;
