/*
 * Lays out generic avatars, human avatars and animation controllers as blocks whose internal
 * pointers are offsets. Each builder checks its description, carves records from an Arena, links
 * them and copies the used bytes out, so the result needs no patching. The avatar builders reckon
 * one capacity from their counts and fail if it is too small. A controller's size is harder to
 * foresee, so ControllerLayout reports an overflow and BuildControllerConstant starts over in an
 * arena twice as large. Record pointers are good only while their arena lives.
 */
#include "Tools/DataBuilder/ControllerConstantBuilder.h"

#include <algorithm>
#include <cmath>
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
        // The capacity is rounded up to whole 16-byte units: 100 bytes become 7 units, or 112
        // bytes. The storage is never resized afterwards, which keeps the pointers handed out by
        // New valid.
        explicit Arena(size_t capacity) : m_Storage((capacity + 15) / 16) {}

        // Null has two meanings here: a count of 0, which is no error, and a full arena, which
        // also sets the overflow flag. Callers whose count may be 0 therefore have to ask
        // Overflowed() instead of testing the pointer.
        template<class T>
        T* New(uint32_t count = 1)
        {
            if (count == 0)
                return nullptr;
            // Even byte arrays start on a multiple of 4. With 37 bytes used, a 4-aligned request
            // begins at (37 + 3) & ~3 = 40.
            const size_t align = alignof(T) < 4 ? 4 : alignof(T);
            const size_t at = (m_Used + align - 1) & ~(align - 1);
            const size_t bytes = sizeof(T) * count;
            if (at + bytes > m_Storage.size() * 16)
            {
                // m_Used stays as it was, so a smaller request may still succeed after this one
                // failed. The flag is never cleared, which is why a single check after a group of
                // allocations is enough.
                m_Overflow = true;
                return nullptr;
            }
            m_Used = at + bytes;
            T* items = reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(m_Storage.data()) + at);
            // Value-initialisation zeroes plain numbers and gives records their default members,
            // so a field no builder sets still has a defined value in the block.
            for (uint32_t i = 0; i < count; ++i)
                new (items + i) T();
            return items;
        }
        bool Overflowed() const { return m_Overflow; }
        void CopyTo(std::vector<UInt8>& block) const
        {
            // Only the used part is copied. The records keep their distances from each other, so
            // the offsets between them still hold in the copy.
            block.resize(m_Used);
            std::memcpy(block.data(), m_Storage.data(), m_Used);
        }

    private:
        std::vector<float4> m_Storage;
        size_t m_Used = 0;
        bool m_Overflow = false;
    };

    // Builds an array of offset pointers to records that already exist. Each slot is set in its
    // final place, because an offset depends on where it is stored. An empty list or a full arena
    // leaves the array null; the caller stores the count itself and checks for overflow
    // afterwards.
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
    // -1 is a valid root-motion node and stands for none. The count is cast to signed for the
    // comparison, as -1 would otherwise turn into a huge unsigned value and be refused.
    if (count == 0 || rootMotionNode < -1 || rootMotionNode >= int32_t(count))
    {
        failure = "an avatar needs a root node and a root-motion node inside the skeleton";
        return false;
    }
    // For i = 0 the first two tests leave only parent -1, and the last one forbids -1 to all later
    // nodes. The result is a single root with every parent stored before its children.
    for (uint32_t i = 0; i < count; ++i)
        if (nodes[i].parent >= int32_t(i) || nodes[i].parent < -1 || (i != 0 && nodes[i].parent == -1))
        {
            failure = "node " + std::to_string(i) + " does not come after its parent";
            return false;
        }
    // An allowance, not an exact size: 1024 bytes for the single records and 128 for each node's
    // entries, so 20 nodes get 3584 bytes. If it falls short, the overflow check below reports it.
    Arena arena(1024 + count * 128);
    AvatarDefinition* avatar = arena.New<AvatarDefinition>();
    Skeleton* skeleton = arena.New<Skeleton>();
    SkeletonNode* skeletonNodes = arena.New<SkeletonNode>(count);
    uint32_t* ids = arena.New<uint32_t>(count);
    SkeletonPose* pose = arena.New<SkeletonPose>();
    xform* transforms = arena.New<xform>(count);
    // Nothing has been written through the pointers yet, so this one check covers all six
    // allocations.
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
        // A generic avatar has no bone axes, so each node is marked as having none.
        skeletonNodes[i].m_AxesId = -1;
        ids[i] = NameToID(nodes[i].path.c_str());
        transforms[i] = nodes[i].pose;
        // The root gets an identifier but no entry in the name map.
        if (i != 0)
        {
            // The key comes from the whole path and the value is the last part: "Hips/Spine/Chest"
            // is stored under its own identifier as "Chest". A path without a slash is its own
            // name.
            const size_t slash = nodes[i].path.rfind('/');
            names[ids[i]] = slash == std::string::npos ? nodes[i].path : nodes[i].path.substr(slash + 1);
        }
    }
    arena.CopyTo(block);
    return true;
}

// Works like BuildGenericAvatar, with bone axes and a human record added. The avatar and the human
// record point at the same skeleton and pose, so these exist once in the block.
bool BuildHumanAvatar(const AvatarDescription& description, std::vector<UInt8>& block, std::map<UInt32, std::string>& names,
                      std::string& failure)
{
    block.clear();
    names.clear();
    const uint32_t count = uint32_t(description.nodes.size());
    const uint32_t axesCount = uint32_t(description.axes.size());
    // The hips are required at index 1 further down, so fewer than two nodes can never pass.
    if (count < 2)
    {
        failure = "a human avatar needs a root node and the hips";
        return false;
    }
    for (uint32_t i = 0; i < count; ++i)
    {
        const AvatarNode& node = description.nodes[i];
        if (node.parent >= int32_t(i) || node.parent < -1 || (i != 0 && node.parent == -1))
        {
            failure = "node " + std::to_string(i) + " does not come after its parent";
            return false;
        }
        if (node.axes < -1 || node.axes >= int32_t(axesCount))
        {
            failure = "node " + std::to_string(i) + " has bone axes out of range";
            return false;
        }
    }
    // -1 is let through here as a bone without a node, but the hips check that follows does not
    // accept it for the hips.
    for (int32_t index : description.human.m_HumanBoneIndex)
        if (index < -1 || index >= int32_t(count))
        {
            failure = "a human bone beyond the skeleton";
            return false;
        }
    if (description.human.m_HumanBoneIndex[kHips] != 1)
    {
        failure = "the hips must be the node after the root";
        return false;
    }
    // The axes are counted at their true size on top of the allowance per node, since their number
    // does not depend on the number of nodes.
    Arena arena(2048 + count * 160 + axesCount * sizeof(BoneAxes));
    AvatarDefinition* avatar = arena.New<AvatarDefinition>();
    Skeleton* skeleton = arena.New<Skeleton>();
    SkeletonNode* skeletonNodes = arena.New<SkeletonNode>(count);
    uint32_t* ids = arena.New<uint32_t>(count);
    BoneAxes* axes = arena.New<BoneAxes>(axesCount);
    SkeletonPose* pose = arena.New<SkeletonPose>();
    xform* transforms = arena.New<xform>(count);
    HumanConstant* human = arena.New<HumanConstant>();
    int32_t* table = arena.New<int32_t>(count);
    // The flag is tested and not the pointers, because axes is rightly null when the description
    // has no bone axes.
    if (arena.Overflowed())
    {
        failure = "the avatar does not fit its block";
        return false;
    }
    avatar->m_AvatarSkeleton.Set(skeleton);
    avatar->m_DefaultPose.Set(pose);
    avatar->m_Human.Set(human);
    // Unlike a generic avatar, a human one names no root-motion node.
    avatar->m_RootMotionBoneIndex = -1;
    avatar->m_HumanSkeletonIndexCount = count;
    avatar->m_HumanSkeletonIndexArray.Set(table);
    skeleton->m_Count = count;
    skeleton->m_Node.Set(skeletonNodes);
    skeleton->m_ID.Set(ids);
    skeleton->m_AxesCount = axesCount;
    skeleton->m_AxesArray.Set(axes);
    pose->m_Count = count;
    pose->m_X.Set(transforms);
    for (uint32_t a = 0; a < axesCount; ++a)
        axes[a] = description.axes[a];
    for (uint32_t i = 0; i < count; ++i)
    {
        const AvatarNode& node = description.nodes[i];
        skeletonNodes[i].m_ParentId = node.parent;
        skeletonNodes[i].m_AxesId = node.axes;
        ids[i] = NameToID(node.path.c_str());
        transforms[i] = node.pose;
        // The human skeleton is the avatar's whole skeleton, so the table between them is the
        // identity: human node i is avatar node i.
        table[i] = int32_t(i);
        if (i != 0)
        {
            const size_t slash = node.path.rfind('/');
            names[ids[i]] = slash == std::string::npos ? node.path : node.path.substr(slash + 1);
        }
    }
    // The fields are copied one by one and not as a whole record, which would overwrite the
    // skeleton and pose pointers set here with the template's.
    const HumanConstant& from = description.human;
    human->m_RootX = from.m_RootX;
    human->m_Skeleton.Set(skeleton);
    human->m_SkeletonPose.Set(pose);
    for (int b = 0; b < kHumanBoneCount; ++b)
    {
        human->m_HumanBoneIndex[b] = from.m_HumanBoneIndex[b];
        human->m_HumanBoneMass[b] = from.m_HumanBoneMass[b];
    }
    human->m_Scale = from.m_Scale;
    human->m_UpperArmTwist = from.m_UpperArmTwist;
    human->m_LowerArmTwist = from.m_LowerArmTwist;
    human->m_UpperLegTwist = from.m_UpperLegTwist;
    human->m_LowerLegTwist = from.m_LowerLegTwist;
    human->m_ArmStretch = from.m_ArmStretch;
    human->m_LegStretch = from.m_LegStretch;
    // No hand records are laid out here, so both flags are cleared whatever the description says.
    human->m_HasLeftHand = human->m_HasRightHand = false;
    arena.CopyTo(block);
    return true;
}

namespace
{
    // The two failures differ in what the caller does next: a refusal is final, as more room would
    // not cure it, while an overflow is answered with another attempt.
    enum BuildStatus
    {
        kBuilt,
        kRefused,
        kOverflow
    };

    // One controller laid out into one arena; kOverflow asks for a larger arena.
    class ControllerLayout
    {
    public:
        // Keeps references only, so the description, arena and failure text must outlive it. One
        // instance serves one Build, as a new attempt needs an empty arena.
        ControllerLayout(const ControllerDescription& description, Arena& arena, std::string& failure)
            : m_Description(description), m_Arena(arena), m_Failure(failure) {}

        // The parameters are laid out first because transitions and blend trees look them up while
        // the layers are built. Each layer then yields one state machine and one layer record with
        // the same index.
        BuildStatus Build()
        {
            const ControllerDescription& d = m_Description;
            // This array is indexed by parameter type further down, so the loop that refuses other
            // types has to run before any counting.
            uint32_t typeCounts[5] = {0, 0, 0, 0, 0};
            for (const ControllerParameter& p : d.parameters)
                if (p.type != kFloatType && p.type != kIntType && p.type != kBoolType)
                    return Refuse("parameter '" + p.name + "' has a type the controller does not hold");
            ControllerDefinition* controller = m_Arena.New<ControllerDefinition>();
            ValueArrayConstant* values = m_Arena.New<ValueArrayConstant>();
            const uint32_t parameterCount = uint32_t(d.parameters.size());
            ValueConstant* entries = m_Arena.New<ValueConstant>(parameterCount);
            if (m_Arena.Overflowed())
                return kOverflow;
            for (uint32_t i = 0; i < parameterCount; ++i)
            {
                const ControllerParameter& p = d.parameters[i];
                entries[i].m_ID = NameToID(p.name.c_str());
                entries[i].m_TypeID = p.type;
                entries[i].m_Type = p.type;
                // The index counts within the parameter's own type, as each type has its own value
                // array: float, bool, float get 0, 0 and 1.
                entries[i].m_Index = typeCounts[p.type]++;
            }
            values->m_Count = parameterCount;
            values->m_ValueArray.Set(entries);
            // FindParameter reads through this pointer, so it must be set before the first
            // BuildMachine call.
            m_Parameters = values;
            ValueArray* defaults = m_Arena.New<ValueArray>();
            // A type without parameters gets a null array and a count of 0; the overflow flag
            // tells that from a full arena.
            uint8_t* bools = m_Arena.New<uint8_t>(typeCounts[kBoolType]);
            int32_t* ints = m_Arena.New<int32_t>(typeCounts[kIntType]);
            float* floats = m_Arena.New<float>(typeCounts[kFloatType]);
            if (m_Arena.Overflowed())
                return kOverflow;
            defaults->m_BoolCount = typeCounts[kBoolType];
            defaults->m_BoolValues.Set(bools);
            defaults->m_IntCount = typeCounts[kIntType];
            defaults->m_IntValues.Set(ints);
            defaults->m_FloatCount = typeCounts[kFloatType];
            defaults->m_FloatValues.Set(floats);
            for (uint32_t i = 0; i < parameterCount; ++i)
            {
                // Defaults arrive as floats. A bool is 1 for anything but 0, and an int loses its
                // fraction, so 2.7 is stored as 2.
                const ControllerParameter& p = d.parameters[i];
                if (p.type == kBoolType)
                    bools[entries[i].m_Index] = p.defaultValue != 0.0f ? 1 : 0;
                else if (p.type == kIntType)
                    ints[entries[i].m_Index] = int32_t(p.defaultValue);
                else
                    floats[entries[i].m_Index] = p.defaultValue;
            }
            controller->m_Values.Set(values);
            controller->m_DefaultValues.Set(defaults);

            std::vector<ControllerLayer> layers = d.layers;
            // A description without layers uses its own states as a single "Base Layer". Once it
            // lists layers, its own states, any-state transitions and default state are not laid
            // out.
            if (layers.empty())
            {
                ControllerLayer base;
                base.name = "Base Layer";
                base.states = d.states;
                base.anyStateTransitions = d.anyStateTransitions;
                base.defaultState = d.defaultState;
                layers.push_back(base);
            }
            std::vector<StateMachineConstant*> machines;
            std::vector<LayerDefinition*> layerRecords;
            for (uint32_t j = 0; j < layers.size(); ++j)
            {
                StateMachineConstant* machine = nullptr;
                const BuildStatus status = BuildMachine(layers[j], machine);
                if (status != kBuilt)
                    return status;
                LayerDefinition* layer = m_Arena.New<LayerDefinition>();
                // One record was asked for, so null can only mean that the arena is full.
                if (layer == nullptr)
                    return kOverflow;
                layer->m_StateMachineIndex = j;
                layer->m_MotionSetIndex = 0;
                layer->m_BlendingMode = layers[j].blendingMode;
                layer->m_DefaultWeight = layers[j].defaultWeight;
                layer->m_IKPass = layers[j].ikPass;
                layer->m_HumanLayerMask = layers[j].humanMask;
                const std::vector<std::pair<std::string, float>>& elements = layers[j].skeletonMask;
                // Without mask elements the layer's mask pointer stays null, and no empty mask
                // record is made.
                if (!elements.empty())
                {
                    SkeletonMaskConstant* mask = m_Arena.New<SkeletonMaskConstant>();
                    SkeletonMaskElement* data = m_Arena.New<SkeletonMaskElement>(uint32_t(elements.size()));
                    if (m_Arena.Overflowed())
                        return kOverflow;
                    for (size_t e = 0; e < elements.size(); ++e)
                        data[e] = {NameToID(elements[e].first.c_str()), elements[e].second};
                    mask->m_Count = uint32_t(elements.size());
                    mask->m_Data.Set(data);
                    layer->m_SkeletonMask.Set(mask);
                }
                machines.push_back(machine);
                layerRecords.push_back(layer);
            }
            controller->m_LayerCount = uint32_t(layerRecords.size());
            SetArray(controller->m_LayerArray, m_Arena, layerRecords);
            controller->m_StateMachineCount = uint32_t(machines.size());
            SetArray(controller->m_StateMachineArray, m_Arena, machines);
            // SetArray reports nothing itself, so an overflow in the last two arrays shows up only
            // here.
            return m_Arena.Overflowed() ? kOverflow : kBuilt;
        }

    private:
        // Stores the reason and returns the status, so that a failed check can leave its function
        // in one statement.
        BuildStatus Refuse(const std::string& why)
        {
            m_Failure = why;
            return kRefused;
        }

        // Compares identifiers and not strings, as the laid-out entries hold no names. The first
        // match wins when a name occurs twice. Null means that there is no such parameter.
        const ValueConstant* FindParameter(const std::string& name) const
        {
            const uint32_t id = NameToID(name.c_str());
            for (uint32_t i = 0; i < m_Parameters->m_Count; ++i)
                if (m_Parameters->m_ValueArray[i].m_ID == id)
                    return &m_Parameters->m_ValueArray[i];
            return nullptr;
        }

        // Serves both a state's transitions and those from any state. The latter are numbered from
        // kAnyStateTransitionBase and the former from 0, so the third of a state gets ID 2 and the
        // third from any state gets the base plus 2.
        BuildStatus BuildTransitions(const std::vector<ControllerTransition>& descriptions, uint32_t stateCount, uint32_t firstID,
                                     const std::string& owner, std::vector<TransitionConstant*>& out)
        {
            for (uint32_t t = 0; t < descriptions.size(); ++t)
            {
                const ControllerTransition& td = descriptions[t];
                // In a layer without states stateCount is 0, so any transition at all is refused.
                if (td.destination >= stateCount)
                    return Refuse("a transition of " + owner + " leads past the states");
                TransitionConstant* transition = m_Arena.New<TransitionConstant>();
                if (transition == nullptr)
                    return kOverflow;
                std::vector<ConditionConstant*> conditions;
                for (const ControllerCondition& cd : td.conditions)
                {
                    // A range test, which relies on the condition modes being numbered without
                    // gaps from kConditionIf to kConditionNotEqual.
                    if (cd.mode < kConditionIf || cd.mode > kConditionNotEqual)
                        return Refuse("a condition of " + owner + " has an unknown mode");
                    // An exit-time condition depends on no parameter, so its name is not looked
                    // up.
                    if (cd.mode != kConditionExitTime && FindParameter(cd.parameter) == nullptr)
                        return Refuse("a condition of " + owner + " names no parameter: '" + cd.parameter + "'");
                    ConditionConstant* condition = m_Arena.New<ConditionConstant>();
                    if (condition == nullptr)
                        return kOverflow;
                    condition->m_ConditionMode = cd.mode;
                    condition->m_EventID = NameToID(cd.parameter.c_str());
                    condition->m_EventThreshold = cd.threshold;
                    condition->m_ExitTime = cd.exitTime;
                    conditions.push_back(condition);
                }
                transition->m_ConditionConstantCount = uint32_t(conditions.size());
                SetArray(transition->m_ConditionConstantArray, m_Arena, conditions);
                transition->m_DestinationState = td.destination;
                transition->m_ID = firstID + t;
                transition->m_UserID = firstID + t;
                transition->m_TransitionDuration = td.duration;
                transition->m_TransitionOffset = td.offset;
                transition->m_Atomic = td.atomic;
                out.push_back(transition);
            }
            return m_Arena.Overflowed() ? kOverflow : kBuilt;
        }

        // The state's tree: a one-leaf tree of clipDuration when it has none. leafCount
        // receives the number of leaves, numbered in node order.
        BuildStatus BuildTree(const ControllerState& state, BlendTreeConstant*& out, uint32_t& leafCount)
        {
            // A copy, so that the default leaf can be added for a state without a tree while the
            // description stays untouched.
            std::vector<ControllerBlendNode> nodes = state.tree;
            if (nodes.empty())
            {
                ControllerBlendNode leaf;
                leaf.duration = state.clipDuration;
                nodes.push_back(leaf);
            }
            const uint32_t count = uint32_t(nodes.size());
            BlendTreeConstant* tree = m_Arena.New<BlendTreeConstant>();
            ValueArrayConstant* treeValues = m_Arena.New<ValueArrayConstant>();
            if (m_Arena.Overflowed())
                return kOverflow;
            // Collects each parameter the tree blends by once, in order of first use; it becomes
            // the tree's own value list after the loop.
            std::vector<uint32_t> eventIDs;
            std::vector<BlendTreeNodeConstant*> records;
            leafCount = 0;
            const std::string owner = "state '" + state.name + "'";
            for (uint32_t k = 0; k < count; ++k)
            {
                const ControllerBlendNode& nd = nodes[k];
                BlendTreeNodeConstant* node = m_Arena.New<BlendTreeNodeConstant>();
                if (node == nullptr)
                    return kOverflow;
                records.push_back(node);
                node->m_Duration = nd.duration;
                node->m_CycleOffset = nd.cycleOffset;
                node->m_Mirror = nd.mirror;
                node->m_BlendType = nd.type;
                // A node without children is a leaf. For a root with two leaves after it, the
                // leaves get clip numbers 0 and 1, and leafCount ends at 2.
                if (nd.children.empty())
                {
                    node->m_ClipID = leafCount++;
                    continue;
                }
                // Inner nodes play no clip of their own and get all bits set where a leaf has its
                // number.
                node->m_ClipID = 0xFFFFFFFFu;
                const uint32_t n = uint32_t(nd.children.size());
                // A child must come after its node and inside the tree: in a tree of 4, node 1 may
                // name only 2 and 3. This rules out cycles.
                for (uint32_t c : nd.children)
                    if (c <= k || c >= count)
                        return Refuse("a tree node of " + owner + " has a child before it or past the tree");
                if (nd.type > kBlend2DFreeformCartesian)
                    return Refuse("a tree node of " + owner + " has an unknown blend type");
                const bool twoD = nd.type != kBlend1D;
                std::vector<const std::string*> names = {&nd.parameter};
                if (twoD)
                    names.push_back(&nd.parameterY);
                for (const std::string* name : names)
                {
                    // The blend value has to be a float, so a bool or int parameter is refused
                    // just like an unknown name.
                    const ValueConstant* parameter = FindParameter(*name);
                    if (parameter == nullptr || parameter->m_Type != kFloatType)
                        return Refuse("a tree node of " + owner + " blends by '" + *name + "', which is no float parameter");
                    // Two nodes that blend by the same parameter share one entry.
                    if (std::find(eventIDs.begin(), eventIDs.end(), parameter->m_ID) == eventIDs.end())
                        eventIDs.push_back(parameter->m_ID);
                }
                node->m_BlendEventID = NameToID(nd.parameter.c_str());
                node->m_BlendEventYID = twoD ? NameToID(nd.parameterY.c_str()) : 0;
                node->m_ChildCount = n;
                uint32_t* children = m_Arena.New<uint32_t>(n);
                // Leaves have already left the loop, so n is at least 1 and null can only mean a
                // full arena.
                if (children == nullptr)
                    return kOverflow;
                std::copy(nd.children.begin(), nd.children.end(), children);
                node->m_ChildIndices.Set(children);
                if (!twoD)
                {
                    // The copy below fills an array of exactly n thresholds, so the counts must
                    // agree before it runs.
                    if (nd.thresholds.size() != n)
                        return Refuse("a 1D node of " + owner + " needs one threshold per child");
                    Blend1dDataConstant* data = m_Arena.New<Blend1dDataConstant>();
                    float* thresholds = m_Arena.New<float>(n);
                    if (m_Arena.Overflowed())
                        return kOverflow;
                    std::copy(nd.thresholds.begin(), nd.thresholds.end(), thresholds);
                    data->m_ChildThresholdCount = n;
                    data->m_ChildThresholdArray.Set(thresholds);
                    node->m_Blend1dData.Set(data);
                }
                else
                {
                    if (nd.positions.size() != n)
                        return Refuse("a 2D node of " + owner + " needs one position per child");
                    const BuildStatus status = Build2dData(nd, node);
                    if (status != kBuilt)
                        return status;
                }
            }
            SetArray(tree->m_NodeArray, m_Arena, records);
            tree->m_NodeCount = count;
            ValueConstant* events = m_Arena.New<ValueConstant>(uint32_t(eventIDs.size()));
            // A tree that is one leaf blends by nothing, so events may be null without an
            // overflow; hence the test of the flag.
            if (m_Arena.Overflowed())
                return kOverflow;
            for (uint32_t e = 0; e < eventIDs.size(); ++e)
            {
                events[e].m_ID = eventIDs[e];
                events[e].m_TypeID = kFloatType;
                events[e].m_Type = kFloatType;
                events[e].m_Index = e;
            }
            treeValues->m_Count = uint32_t(eventIDs.size());
            treeValues->m_ValueArray.Set(events);
            tree->m_BlendEventArrayConstant.Set(treeValues);
            out = tree;
            return kBuilt;
        }

        // Pair data that gives each child weight 1 at its own position and 0 at the others':
        // cartesian, v = c[j] - c[i] with 1/|v|²; directional, v = (signed angle from c[i] to
        // c[j], (|c[j]| - |c[i]|)·k) with k = 2/(|c[i]| + |c[j]|). Entry j·n + i holds pair (i, j).
        BuildStatus Build2dData(const ControllerBlendNode& nd, BlendTreeNodeConstant* node)
        {
            const uint32_t n = uint32_t(nd.positions.size());
            Blend2dDataConstant* data = m_Arena.New<Blend2dDataConstant>();
            Vector2Pair* c = m_Arena.New<Vector2Pair>(n);
            float* r = m_Arena.New<float>(n);
            // The pair tables hold every ordered pair, a child with itself included: 3 children
            // take 9 entries in each, so they grow with the square of the count.
            Vector2Pair* v = m_Arena.New<Vector2Pair>(n * n);
            float* k = m_Arena.New<float>(n * n);
            NeighbourList* lists = m_Arena.New<NeighbourList>(n);
            if (m_Arena.Overflowed())
                return kOverflow;
            for (uint32_t i = 0; i < n; ++i)
            {
                c[i] = {nd.positions[i].first, nd.positions[i].second};
                r[i] = std::sqrt(c[i].x * c[i].x + c[i].y * c[i].y);
            }
            // Two children at one spot would have a zero vector between them, and no weight could
            // be 1 for one and 0 for the other. Each pair is compared once, as j starts after i.
            for (uint32_t i = 0; i < n; ++i)
                for (uint32_t j = i + 1; j < n; ++j)
                    if (c[i].x == c[j].x && c[i].y == c[j].y)
                        return Refuse("two children of a 2D node share a position");
            for (uint32_t i = 0; i < n; ++i)
            {
                uint32_t* neighbours = m_Arena.New<uint32_t>(n - 1);
                // A lone child has no neighbours, so null is right for n = 1 and signals a full
                // arena only for larger n.
                if (n > 1 && neighbours == nullptr)
                    return kOverflow;
                uint32_t count = 0;
                for (uint32_t j = 0; j < n; ++j)
                {
                    // With 3 children, the pair from i = 0 to j = 2 is stored at 2 * 3 + 0 = 6.
                    // Both tables use this same index.
                    Vector2Pair& pair = v[j * n + i];
                    float& scalar = k[j * n + i];
                    if (nd.type == kBlend2DFreeformCartesian)
                    {
                        pair = {c[j].x - c[i].x, c[j].y - c[i].y};
                        const float length2 = pair.x * pair.x + pair.y * pair.y;
                        // From (0, 0) to (0, 2) the vector is (0, 2) and the scalar 1/4. A child
                        // paired with itself has length 0 and gets 0 in place of a division by
                        // zero.
                        scalar = length2 > 0.0f ? 1.0f / length2 : 0.0f;
                    }
                    else
                    {
                        // atan2 of cross and dot product gives the signed angle, positive
                        // counter-clockwise: from (1, 0) to (0, 1) it is atan2(1, 0), a quarter
                        // turn. If either child sits at the origin both products are 0 and so is
                        // the angle.
                        const float angle = std::atan2(c[i].x * c[j].y - c[i].y * c[j].x, c[i].x * c[j].x + c[i].y * c[j].y);
                        // Dividing by the mean magnitude makes the second component relative:
                        // magnitudes 1 and 3 give a scalar of 0.5 and a component of (3 - 1) * 0.5
                        // = 1. The test guards the child at the origin paired with itself.
                        scalar = r[i] + r[j] > 0.0f ? 2.0f / (r[i] + r[j]) : 0.0f;
                        pair = {angle, (r[j] - r[i]) * scalar};
                    }
                    // Every other child counts as a neighbour, so the count ends at n - 1 and
                    // exactly fills the array.
                    if (j != i)
                        neighbours[count++] = j;
                }
                lists[i].m_Count = count;
                lists[i].m_NeighbourArray.Set(neighbours);
            }
            data->m_ChildPositionCount = data->m_ChildMagnitudeCount = data->m_ChildNeighborListCount = n;
            data->m_ChildPairVectorCount = data->m_ChildPairAvgMagInvCount = n * n;
            data->m_ChildPositionArray.Set(c);
            data->m_ChildMagnitudeArray.Set(r);
            data->m_ChildPairVectorArray.Set(v);
            data->m_ChildPairAvgMagInvArray.Set(k);
            data->m_ChildNeighborListArray.Set(lists);
            node->m_Blend2dData.Set(data);
            return kBuilt;
        }

        // Builds the any-state transitions first, then each state with its transitions and its
        // tree. A status other than kBuilt is passed straight up and leaves out untouched.
        BuildStatus BuildMachine(const ControllerLayer& layer, StateMachineConstant*& out)
        {
            const uint32_t stateCount = uint32_t(layer.states.size());
            // A layer without states is accepted, and its default state is then not checked.
            if (stateCount != 0 && layer.defaultState >= stateCount)
                return Refuse("the default state of layer '" + layer.name + "' is past the states");
            StateMachineConstant* machine = m_Arena.New<StateMachineConstant>();
            if (machine == nullptr)
                return kOverflow;
            machine->m_StateConstantCount = stateCount;
            machine->m_DefaultState = layer.defaultState;
            machine->m_MotionSetCount = 1;
            std::vector<TransitionConstant*> any;
            BuildStatus status = BuildTransitions(layer.anyStateTransitions, stateCount, kAnyStateTransitionBase, "any state", any);
            if (status != kBuilt)
                return status;
            machine->m_AnyStateTransitionConstantCount = uint32_t(any.size());
            SetArray(machine->m_AnyStateTransitionConstantArray, m_Arena, any);
            std::vector<StateConstant*> states;
            // Runs on across the layer's states, so that each state's leaves get clip slots of
            // their own. If the first state has 3 leaves and the second 1, their offsets are 0 and
            // 3, and the third state starts at 4.
            uint32_t slot = 0;
            // The layer name becomes part of each state's path, so an unnamed layer hashes its
            // state "Walk" as "Base Layer.Walk".
            const std::string layerName = layer.name.empty() ? "Base Layer" : layer.name;
            for (uint32_t s = 0; s < stateCount; ++s)
            {
                const ControllerState& d = layer.states[s];
                StateConstant* state = m_Arena.New<StateConstant>();
                if (state == nullptr)
                    return kOverflow;
                states.push_back(state);
                std::vector<TransitionConstant*> transitions;
                status = BuildTransitions(d.transitions, stateCount, 0, "state '" + d.name + "'", transitions);
                if (status != kBuilt)
                    return status;
                state->m_TransitionConstantCount = uint32_t(transitions.size());
                SetArray(state->m_TransitionConstantArray, m_Arena, transitions);

                // One motion set, one tree; its leaves take the layer's next clip slots.
                BlendTreeConstant* tree = nullptr;
                uint32_t leafCount = 0;
                status = BuildTree(d, tree, leafCount);
                if (status != kBuilt)
                    return status;
                int32_t* treeIndex = m_Arena.New<int32_t>();
                LeafInfoConstant* leaves = m_Arena.New<LeafInfoConstant>();
                // leafCount is at least 1: children must come after their node, so the last node
                // of a tree cannot have any and is a leaf.
                uint32_t* leafIDs = m_Arena.New<uint32_t>(leafCount);
                if (m_Arena.Overflowed())
                    return kOverflow;
                *treeIndex = 0;
                // These numbers start at 0 in each state and match the m_ClipID values BuildTree
                // gave the leaves; m_IndexOffset places them within the layer's slots.
                for (uint32_t l = 0; l < leafCount; ++l)
                    leafIDs[l] = l;
                leaves->m_Count = leafCount;
                leaves->m_IDArray.Set(leafIDs);
                leaves->m_IndexOffset = slot;
                slot += leafCount;
                state->m_BlendTreeConstantIndexCount = 1;
                state->m_BlendTreeConstantIndexArray.Set(treeIndex);
                state->m_LeafInfoArray.Set(leaves);
                state->m_BlendTreeCount = 1;
                SetArray(state->m_BlendTreeConstantArray, m_Arena, std::vector<BlendTreeConstant*>{tree});
                // Two identifiers per state: the plain name, which can recur in another layer, and
                // the path with the layer name in front.
                state->m_NameID = NameToID(d.name.c_str());
                state->m_PathID = NameToID((layerName + "." + d.name).c_str());
                state->m_Speed = d.speed;
                state->m_CycleOffset = d.cycleOffset;
                state->m_IKOnFeet = d.ikOnFeet;
                state->m_Loop = d.loop;
                state->m_Mirror = d.mirror;
            }
            SetArray(machine->m_StateConstantArray, m_Arena, states);
            out = machine;
            return m_Arena.Overflowed() ? kOverflow : kBuilt;
        }

        const ControllerDescription& m_Description;
        Arena& m_Arena;
        std::string& m_Failure;
        const ValueArrayConstant* m_Parameters = nullptr;
    };
}

bool BuildControllerConstant(const ControllerDescription& description, std::vector<UInt8>& block, std::string& failure)
{
    // Cleared first and filled only on success, so a failed build leaves the block empty.
    block.clear();
    // Laid out again in a larger arena until it fits.
    for (size_t capacity = 4096 + description.states.size() * 1024; capacity <= (size_t(64) << 20); capacity *= 2)
    {
        // Each attempt has a fresh arena, as records from a failed layout cannot be reused. Ten
        // states start at 4096 + 10240 = 14336 bytes, then 28672 and so on up to a limit of 64
        // MiB. The estimate counts only the description's own states, so one made of layers may
        // need more attempts.
        Arena arena(capacity);
        const BuildStatus status = ControllerLayout(description, arena, failure).Build();
        // A refusal would recur at any size. Refuse has already filled in the reason.
        if (status == kRefused)
            return false;
        if (status == kBuilt && !arena.Overflowed())
        {
            arena.CopyTo(block);
            return true;
        }
    }
    // Reached when no capacity within the limit was large enough.
    failure = "the controller does not fit its block";
    return false;
}
