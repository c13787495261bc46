#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>
#include "Runtime/Motivo/ControllerDefinition.h"
#include "Runtime/Serialize/SerializeTypes.h"

// Lays out the constant blocks of generic animators: an avatar definition (skeleton, default
// pose, root-motion node) and a controller definition of one layer whose state machine plays
// one clip per state, with parameters and transitions on conditions. Each block is one
// relocatable run of records whose offset pointers stay inside it.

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

// A state plays the clip of its slot (the state's index in the controller's clip list).
struct ControllerState
{
    std::string name;
    float clipDuration;
    float speed;
    bool loop;
    bool ikOnFeet;
    std::vector<ControllerTransition> transitions;
};

struct ControllerDescription
{
    std::vector<ControllerParameter> parameters;
    std::vector<ControllerState> states;
    uint32_t defaultState;
};

// False, with the reason, when a parent, a destination or a parameter is out of range; the
// block is then left empty. names receives each non-root node's name by its identifier.
bool BuildGenericAvatar(const std::vector<GenericAvatarNode>& nodes, int32_t rootMotionNode, std::vector<UInt8>& block,
                        std::map<UInt32, std::string>& names, std::string& failure);
bool BuildControllerConstant(const ControllerDescription& description, std::vector<UInt8>& block, std::string& failure);
