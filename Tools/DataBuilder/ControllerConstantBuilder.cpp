#include "Tools/DataBuilder/ControllerConstantBuilder.h"

#include <cstring>
#include "Runtime/Motivo/GraphPorts.h"

namespace
{
    using namespace motivo;
    using namespace motivo::statemachine;

    // Records carved one after another from one 16-aligned buffer; pointers between them
    // become offsets, so the buffer's bytes are the block.
    class Arena
    {
    public:
        explicit Arena(size_t capacity) : m_Storage((capacity + 15) / 16) {}

        template<class T>
        T* New(uint32_t count = 1)
        {
            if (count == 0)
                return nullptr;
            const size_t align = alignof(T) < 4 ? 4 : alignof(T);
            const size_t at = (m_Used + align - 1) & ~(align - 1);
            const size_t bytes = sizeof(T) * count;
            if (at + bytes > m_Storage.size() * 16)
            {
                m_Overflow = true;
                return nullptr;
            }
            m_Used = at + bytes;
            T* items = reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(m_Storage.data()) + at);
            for (uint32_t i = 0; i < count; ++i)
                new (items + i) T();
            return items;
        }
        bool Overflowed() const { return m_Overflow; }
        void CopyTo(std::vector<UInt8>& block) const
        {
            block.resize(m_Used);
            std::memcpy(block.data(), m_Storage.data(), m_Used);
        }

    private:
        std::vector<float4> m_Storage;
        size_t m_Used = 0;
        bool m_Overflow = false;
    };

    template<class T>
    void SetArray(OffsetPtr<OffsetPtr<T>>& array, Arena& arena, const std::vector<T*>& items)
    {
        OffsetPtr<T>* slots = arena.New<OffsetPtr<T>>(uint32_t(items.size()));
        array.Set(slots);
        for (size_t i = 0; slots != nullptr && i < items.size(); ++i)
            slots[i].Set(items[i]);
    }
}

bool BuildGenericAvatar(const std::vector<GenericAvatarNode>& nodes, int32_t rootMotionNode, std::vector<UInt8>& block,
                        std::map<UInt32, std::string>& names, std::string& failure)
{
    block.clear();
    names.clear();
    const uint32_t count = uint32_t(nodes.size());
    if (count == 0 || rootMotionNode < -1 || rootMotionNode >= int32_t(count))
    {
        failure = "an avatar needs a root node and a root-motion node inside the skeleton";
        return false;
    }
    for (uint32_t i = 0; i < count; ++i)
        if (nodes[i].parent >= int32_t(i) || nodes[i].parent < -1 || (i != 0 && nodes[i].parent == -1))
        {
            failure = "node " + std::to_string(i) + " does not come after its parent";
            return false;
        }
    Arena arena(1024 + count * 128);
    AvatarDefinition* avatar = arena.New<AvatarDefinition>();
    Skeleton* skeleton = arena.New<Skeleton>();
    SkeletonNode* skeletonNodes = arena.New<SkeletonNode>(count);
    uint32_t* ids = arena.New<uint32_t>(count);
    SkeletonPose* pose = arena.New<SkeletonPose>();
    xform* transforms = arena.New<xform>(count);
    if (arena.Overflowed())
    {
        failure = "the avatar does not fit its block";
        return false;
    }
    avatar->m_AvatarSkeleton.Set(skeleton);
    avatar->m_DefaultPose.Set(pose);
    avatar->m_RootMotionBoneIndex = rootMotionNode;
    skeleton->m_Count = count;
    skeleton->m_Node.Set(skeletonNodes);
    skeleton->m_ID.Set(ids);
    pose->m_Count = count;
    pose->m_X.Set(transforms);
    for (uint32_t i = 0; i < count; ++i)
    {
        skeletonNodes[i].m_ParentId = nodes[i].parent;
        skeletonNodes[i].m_AxesId = -1;
        ids[i] = NameToID(nodes[i].path.c_str());
        transforms[i] = nodes[i].pose;
        if (i != 0)
        {
            const size_t slash = nodes[i].path.rfind('/');
            names[ids[i]] = slash == std::string::npos ? nodes[i].path : nodes[i].path.substr(slash + 1);
        }
    }
    arena.CopyTo(block);
    return true;
}

bool BuildControllerConstant(const ControllerDescription& description, std::vector<UInt8>& block, std::string& failure)
{
    block.clear();
    const uint32_t stateCount = uint32_t(description.states.size());
    if (stateCount != 0 && description.defaultState >= stateCount)
    {
        failure = "the default state is past the states";
        return false;
    }
    uint32_t typeCounts[5] = {0, 0, 0, 0, 0};
    for (const ControllerParameter& p : description.parameters)
        if (p.type != kFloatType && p.type != kIntType && p.type != kBoolType)
        {
            failure = "parameter '" + p.name + "' has a type the controller does not hold";
            return false;
        }
    Arena arena(4096 + stateCount * 1024);
    ControllerDefinition* controller = arena.New<ControllerDefinition>();
    ValueArrayConstant* values = arena.New<ValueArrayConstant>();
    const uint32_t parameterCount = uint32_t(description.parameters.size());
    ValueConstant* entries = arena.New<ValueConstant>(parameterCount);
    for (uint32_t i = 0; i < parameterCount; ++i)
    {
        const ControllerParameter& p = description.parameters[i];
        entries[i].m_ID = NameToID(p.name.c_str());
        entries[i].m_TypeID = p.type;
        entries[i].m_Type = p.type;
        entries[i].m_Index = typeCounts[p.type]++;
    }
    values->m_Count = parameterCount;
    values->m_ValueArray.Set(entries);
    ValueArray* defaults = arena.New<ValueArray>();
    uint8_t* bools = arena.New<uint8_t>(typeCounts[kBoolType]);
    int32_t* ints = arena.New<int32_t>(typeCounts[kIntType]);
    float* floats = arena.New<float>(typeCounts[kFloatType]);
    defaults->m_BoolCount = typeCounts[kBoolType];
    defaults->m_BoolValues.Set(bools);
    defaults->m_IntCount = typeCounts[kIntType];
    defaults->m_IntValues.Set(ints);
    defaults->m_FloatCount = typeCounts[kFloatType];
    defaults->m_FloatValues.Set(floats);
    for (uint32_t i = 0; i < parameterCount; ++i)
    {
        const ControllerParameter& p = description.parameters[i];
        if (p.type == kBoolType)
            bools[entries[i].m_Index] = p.defaultValue != 0.0f ? 1 : 0;
        else if (p.type == kIntType)
            ints[entries[i].m_Index] = int32_t(p.defaultValue);
        else
            floats[entries[i].m_Index] = p.defaultValue;
    }
    controller->m_Values.Set(values);
    controller->m_DefaultValues.Set(defaults);

    StateMachineConstant* machine = arena.New<StateMachineConstant>();
    machine->m_StateConstantCount = stateCount;
    machine->m_DefaultState = description.defaultState;
    machine->m_MotionSetCount = 1;
    std::vector<StateConstant*> states;
    for (uint32_t s = 0; s < stateCount; ++s)
    {
        const ControllerState& d = description.states[s];
        StateConstant* state = arena.New<StateConstant>();
        if (state == nullptr)
            break;
        states.push_back(state);
        std::vector<TransitionConstant*> transitions;
        for (uint32_t t = 0; t < d.transitions.size(); ++t)
        {
            const ControllerTransition& td = d.transitions[t];
            if (td.destination >= stateCount)
            {
                failure = "a transition of state '" + d.name + "' leads past the states";
                return false;
            }
            TransitionConstant* transition = arena.New<TransitionConstant>();
            if (transition == nullptr)
                break;
            std::vector<ConditionConstant*> conditions;
            for (const ControllerCondition& cd : td.conditions)
            {
                ConditionConstant* condition = arena.New<ConditionConstant>();
                if (condition == nullptr)
                    break;
                condition->m_ConditionMode = cd.mode;
                condition->m_EventID = NameToID(cd.parameter.c_str());
                condition->m_EventThreshold = cd.threshold;
                condition->m_ExitTime = cd.exitTime;
                conditions.push_back(condition);
            }
            transition->m_ConditionConstantCount = uint32_t(conditions.size());
            SetArray(transition->m_ConditionConstantArray, arena, conditions);
            transition->m_DestinationState = td.destination;
            transition->m_ID = t;
            transition->m_UserID = t;
            transition->m_TransitionDuration = td.duration;
            transition->m_TransitionOffset = td.offset;
            transition->m_Atomic = td.atomic;
            transitions.push_back(transition);
        }
        state->m_TransitionConstantCount = uint32_t(transitions.size());
        SetArray(state->m_TransitionConstantArray, arena, transitions);

        // One motion set, one tree of one leaf: the clip of slot s.
        int32_t* treeIndex = arena.New<int32_t>();
        LeafInfoConstant* leaves = arena.New<LeafInfoConstant>();
        uint32_t* leafIDs = arena.New<uint32_t>();
        BlendTreeConstant* tree = arena.New<BlendTreeConstant>();
        BlendTreeNodeConstant* leaf = arena.New<BlendTreeNodeConstant>();
        ValueArrayConstant* treeValues = arena.New<ValueArrayConstant>();
        if (arena.Overflowed())
            break;
        *treeIndex = 0;
        leafIDs[0] = s;
        leaves->m_Count = 1;
        leaves->m_IDArray.Set(leafIDs);
        leaves->m_IndexOffset = s;
        leaf->m_BlendType = kBlend1D;
        leaf->m_ClipID = s;
        leaf->m_Duration = d.clipDuration;
        tree->m_NodeCount = 1;
        SetArray(tree->m_NodeArray, arena, std::vector<BlendTreeNodeConstant*>{leaf});
        tree->m_BlendEventArrayConstant.Set(treeValues);
        state->m_BlendTreeConstantIndexCount = 1;
        state->m_BlendTreeConstantIndexArray.Set(treeIndex);
        state->m_LeafInfoArray.Set(leaves);
        state->m_BlendTreeCount = 1;
        SetArray(state->m_BlendTreeConstantArray, arena, std::vector<BlendTreeConstant*>{tree});
        state->m_NameID = NameToID(d.name.c_str());
        state->m_PathID = NameToID(("Base Layer." + d.name).c_str());
        state->m_Speed = d.speed;
        state->m_IKOnFeet = d.ikOnFeet;
        state->m_Loop = d.loop;
    }
    SetArray(machine->m_StateConstantArray, arena, states);

    LayerDefinition* layer = arena.New<LayerDefinition>();
    if (arena.Overflowed())
    {
        failure = "the controller does not fit its block";
        return false;
    }
    layer->m_DefaultWeight = 1.0f;
    controller->m_LayerCount = 1;
    SetArray(controller->m_LayerArray, arena, std::vector<LayerDefinition*>{layer});
    controller->m_StateMachineCount = 1;
    SetArray(controller->m_StateMachineArray, arena, std::vector<StateMachineConstant*>{machine});
    if (arena.Overflowed())
    {
        failure = "the controller does not fit its block";
        return false;
    }
    arena.CopyTo(block);
    return true;
}
