#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>
#include "Runtime/Motivo/ControllerDefinition.h"
#include "Runtime/Serialize/SerializeTypes.h"
#include "Tools/DataBuilder/AvatarConstantBuilder.h"

// Lays out the constant blocks of generic animators: an avatar definition (skeleton, default
// pose, root-motion node) and a controller definition: layers, each with a state machine whose
// states play one clip or a blend tree of clips, transitions on conditions (from a state or
// from any state), parameters and their defaults. Each block is one relocatable run of
// records whose offset pointers stay inside it.

struct GenericAvatarNode
{
    std::string path;    // "Bone1/Bone2" below the animator's game object, "" for its own
    int32_t parent;      // -1 for the root; always below the node's own index
    motivo::xform pose;  // the node's local transform in the default pose
};

struct ControllerParameter
{
    std::string name;
    uint32_t type;  // motivo::ValueType
    float defaultValue;
};

struct ControllerCondition
{
    uint32_t mode;  // motivo::statemachine::ConditionMode
    std::string parameter;
    float threshold;
    float exitTime;
};

struct ControllerTransition
{
    uint32_t destination;
    float duration;  // in units of the source state's duration
    float offset;
    bool atomic;
    std::vector<ControllerCondition> conditions;
};

// A node of a state's blend tree: a leaf (no children) plays one clip; an inner node shares
// its weight among its children (node indices after its own) by one float parameter (1D, by
// thresholds) or two (2D, by positions). 2D nodes get the pair data that makes each child
// weigh 1 at its own position.
struct ControllerBlendNode
{
    uint32_t type = motivo::kBlend1D;  // motivo::BlendTreeType
    std::string parameter;
    std::string parameterY;
    std::vector<uint32_t> children;
    std::vector<float> thresholds;
    std::vector<std::pair<float, float>> positions;
    float duration = 1.0f;  // a leaf's clip length in seconds
    float cycleOffset = 0.0f;
    bool mirror = false;
};

// A state plays one clip of clipDuration seconds, or the leaves of its tree when it has one.
// A layer's clip slots number the states' clips in state order, a tree's leaves in node
// order: the layer's clips in the controller's clip list follow that order.
struct ControllerState
{
    std::string name;
    float clipDuration;
    float speed;
    bool loop;
    bool ikOnFeet;
    std::vector<ControllerTransition> transitions;
    std::vector<ControllerBlendNode> tree;
    float cycleOffset = 0.0f;
    bool mirror = false;
};

struct ControllerLayer
{
    std::string name;
    std::vector<ControllerState> states;
    std::vector<ControllerTransition> anyStateTransitions;  // tried before the state's own
    uint32_t defaultState = 0;
    uint32_t blendingMode = 0;  // 0 override, 1 additive
    float defaultWeight = 1.0f;
    bool ikPass = false;
    // The parts of the human pose the layer drives; the whole pose unless said otherwise.
    motivo::HumanPoseMask humanMask = motivo::HumanPoseMask::Full();
    // The nodes the layer drives by path ("" the root) and weight; empty: every node.
    std::vector<std::pair<std::string, float>> skeletonMask;
};

// Without layers, states, anyStateTransitions and defaultState form the one layer "Base Layer".
struct ControllerDescription
{
    std::vector<ControllerParameter> parameters;
    std::vector<ControllerState> states;
    uint32_t defaultState;
    std::vector<ControllerTransition> anyStateTransitions;
    std::vector<ControllerLayer> layers;
};

// False, with the reason, when a parent, a destination, a tree node or a parameter is out of
// range; the block is then left empty. names receives each non-root node's name by its identifier.
bool BuildGenericAvatar(const std::vector<GenericAvatarNode>& nodes, int32_t rootMotionNode, std::vector<UInt8>& block,
                        std::map<UInt32, std::string>& names, std::string& failure);
// A human avatar: the nodes with their bone axes form both the avatar's skeleton and its human
// skeleton (each human node drives the avatar node of the same index); the default pose is the
// nodes' pose and the human description takes the description's bone table, masses, scale,
// twists and stretches. Hands are not described (both flags are cleared).
bool BuildHumanAvatar(const AvatarDescription& description, std::vector<UInt8>& block, std::map<UInt32, std::string>& names,
                      std::string& failure);
bool BuildControllerConstant(const ControllerDescription& description, std::vector<UInt8>& block, std::string& failure);
