/*
 * Fills level 0 with animated rigs: scene objects and components go into the level file, while
 * clips, avatars, controllers, scripts, the mesh and the material go into its shared assets file.
 * AddAnimatorLevel builds the main rig, lets AddWalkers and AddHumanoids add theirs, then makes a
 * copy that reuses the main rig's avatar and controller. The rigs follow one path: clips are
 * filled, an avatar and then a controller are built into a byte block, and an Animator receives
 * both. Curve paths, avatar nodes and child object names have to agree. A failed step returns
 * false and leaves what was already added.
 */
#include "Tools/DataBuilder/Scripting/AnimatorLevel.h"

#include <cmath>
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animator/Animator.h"
#include "Runtime/Animator/AnimatorController.h"
#include "Runtime/Animator/Avatar.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Motivo/StateMachine.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include "Tools/DataBuilder/BuiltinResources.h"
#include "Tools/DataBuilder/ControllerConstantBuilder.h"
#include "Tools/DataBuilder/DataFolderBuilder.h"
#include "Tools/DataBuilder/HumanoidContent.h"
#include "Tools/DataBuilder/PrimitiveMeshes.h"
#include "Tools/DataBuilder/ShaderAssets.h"
#include "Tools/DataBuilder/Scripting/ScriptDataBuilder.h"

namespace
{
    const int kGenericAnimationType = 2;

    // Makes an active object at a position local to its parent, or in the world while it has none.
    // Callers that build a hierarchy place first and parent afterwards, counting on SetParent to
    // leave the local position as it is.
    GameObject* Placed(DataFolderBuilder& builder, SerializedFileWriter& file, const std::string& name, const Vector3f& position)
    {
        GameObject* go = builder.CreateGameObject(file, name);
        if (go == nullptr)
            return nullptr;
        go->QueryComponent<Transform>()->SetLocalPosition(position);
        go->Activate();
        return go;
    }

    motivo::xform At(float x, float y, float z)
    {
        motivo::xform pose = motivo::IdentityXForm();
        pose.t = motivo::Float4(x, y, z, 0);
        return pose;
    }

    // Keys every tenth of a second with exact slopes: Bone1 about z by 90 degrees a second.
    void TurnBone1(AnimationClip& clip)
    {
        QuaternionCurve turn;
        turn.path = "Bone1";
        // A quaternion holds the sine and cosine of half its angle, hence a quarter of pi a second
        // for 90 degrees a second. At t = 0.5 the half angle is 22.5 degrees, so the key is about
        // (0, 0, 0.383, 0.924), a turn of 45 degrees.
        const float rate = 3.14159265f / 4.0f;  // half-angle radians per second
        for (int i = 0; i <= 10; ++i)
        {
            const float t = float(i) / 10.0f;
            AnimationCurveQuat::Keyframe key(t, Quaternionf(0, 0, std::sin(rate * t), std::cos(rate * t)));
            // These are the time derivatives of the sine and cosine above, so the curve enters and
            // leaves a key at the true rate: at t = 0 that is about (0, 0, 0.785, 0).
            key.inSlope = key.outSlope = Quaternionf(0, 0, rate * std::cos(rate * t), -rate * std::sin(rate * t));
            turn.curve.AddKey(key);
        }
        clip.GetRotationCurves().push_back(turn);
        // Speed rises as t itself, with slope 1 between two keys, so it passes 0.5 half way
        // through the clip. The attribute has to be spelled like the controller's parameter, since
        // the name ties the two together.
        FloatCurve speed;
        speed.classID = ClassID_Animator;
        speed.attribute = "Speed";
        for (float t : {0.0f, 1.0f})
        {
            Keyframe key(t, t);
            key.inSlope = key.outSlope = 1.0f;
            speed.curve.AddKey(key);
        }
        clip.GetFloatCurves().push_back(speed);
    }

    // The root's curves: 1 m along x in the looping clip's one second.
    void Walk(AnimationClip& clip)
    {
        // The keys end at 1 s while the player runs for kAnimatorSeconds, so the clip has to loop
        // for the walkers to keep going.
        clip.SetWrapMode(2);
        FloatCurve x;
        x.classID = ClassID_Animator;
        x.attribute = "RootT.x";
        for (float t : {0.0f, 1.0f})
        {
            Keyframe key(t, t);
            key.inSlope = key.outSlope = 1.0f;
            x.curve.AddKey(key);
        }
        clip.GetFloatCurves().push_back(x);
    }

    // Four rigs walk by root motion from x = 0: one moved by its animator, one through a
    // kinematic body, one whose script takes OnAnimatorMove (and so stays), one stepped in
    // the fixed-step loop.
    bool AddWalkers(DataFolderBuilder& builder, ScriptDataBuilder& scripts, SerializedFileWriter& level, SerializedFileWriter& shared,
                    const std::string& sampleAssembly)
    {
        // One clip, avatar and controller serve the four walkers, so a difference in how they move
        // comes from the component or setting added in the loop below.
        AnimationClip* walk = builder.CreateObject<AnimationClip>(shared);
        Avatar* avatar = builder.CreateObject<Avatar>(shared);
        AnimatorController* controller = builder.CreateObject<AnimatorController>(shared);
        MonoScript* counter = scripts.AddScript(shared, "AnimatorMoveCounter", "", sampleAssembly);
        if (walk == nullptr || avatar == nullptr || controller == nullptr || counter == nullptr)
            return false;
        walk->SetName("Walk");
        walk->SetAnimationType(kGenericAnimationType);
        Walk(*walk);
        std::string failure;
        std::vector<UInt8> block;
        Avatar::NameMap names;
        // Node 0, the root itself, is given as the root motion node; the main rig passes -1 to
        // have none.
        if (!BuildGenericAvatar({{"", -1, At(0, 0, 0)}}, 0, block, names, failure))
        {
            ErrorString("The animator level's walking avatar: " + failure);
            return false;
        }
        avatar->SetName("Walker");
        // The block is reused for the controller, so the avatar has to take its definition before
        // BuildControllerConstant writes there.
        avatar->SetDefinition(block.data(), block.size(), names);
        ControllerDescription description;
        description.defaultState = 0;
        description.states = {{"Walk", 1.0f, 1.0f, true, false, {}, {}}};
        if (!BuildControllerConstant(description, block, failure))
        {
            ErrorString("The animator level's walking controller: " + failure);
            return false;
        }
        controller->SetName("Walker");
        controller->SetDefinition(block.data(), block.size(), {PPtr<AnimationClip>(walk)});

        const char* names4[4] = {"WalkerPlain", "WalkerBody", "WalkerScript", "WalkerPhysics"};
        for (int i = 0; i < 4; ++i)
        {
            GameObject* go = Placed(builder, level, names4[i], Vector3f(0, 0, float(2 * i + 2)));
            Animator* animator = builder.CreateObject<Animator>(level);
            if (go == nullptr || animator == nullptr)
                return false;
            go->AttachComponentQuiet(*animator);
            animator->SetAvatar(avatar);
            animator->SetController(controller);
            animator->SetCullingMode(0);
            // The index picks the variant by its place in names4, so reordering the names would
            // put the body, the script or the fixed-step setting on the wrong walker.
            if (i == 1)
            {
                Rigidbody* body = builder.CreateObject<Rigidbody>(level);
                if (body == nullptr)
                    return false;
                go->AttachComponentQuiet(*body);
                body->SetIsKinematic(true);
            }
            if (i == 2 && scripts.AddScriptComponent(level, *go, *counter) == nullptr)
                return false;
            if (i == 3)
                animator->SetAnimatePhysics(true);
        }
        return true;
    }

    void MoveBone2(AnimationClip& clip)
    {
        Vector3Curve move;
        move.path = "Bone1/Bone2";
        for (float t : {0.0f, 1.0f})
        {
            // A position curve gives the whole local position, so y stays 1 in the keys to hold
            // Bone2 at its rest height; at t = 0.25 the bone is at (0.25, 1, 0).
            AnimationCurveVec3::Keyframe key(t, Vector3f(t, 1, 0));
            key.inSlope = key.outSlope = Vector3f(1, 0, 0);
            move.curve.AddKey(key);
        }
        clip.GetPositionCurves().push_back(move);
    }
}

namespace
{
    // Four humanoids playing the two clips with and without foot IK; the first counts its
    // OnAnimatorIK calls.
    bool AddHumanoids(DataFolderBuilder& builder, ScriptDataBuilder& scripts, SerializedFileWriter& level, SerializedFileWriter& shared,
                      const std::string& sampleAssembly)
    {
        AnimationClip* stand = builder.CreateObject<AnimationClip>(shared);
        AnimationClip* crouch = builder.CreateObject<AnimationClip>(shared);
        Avatar* avatar = builder.CreateObject<Avatar>(shared);
        MonoScript* counter = scripts.AddScript(shared, "AnimatorIKCounter", "", sampleAssembly);
        if (stand == nullptr || crouch == nullptr || avatar == nullptr || counter == nullptr)
            return false;
        stand->SetName("Stand");
        crouch->SetName("Crouch");
        FillHumanoidClip(*stand, kAnimatorStandKnees);
        FillHumanoidClip(*crouch, kAnimatorCrouchKnees);
        AvatarDescription humanoid;
        AnimatorHumanoid(humanoid);
        std::string failure;
        std::vector<UInt8> block;
        Avatar::NameMap names;
        if (!BuildHumanAvatar(humanoid, block, names, failure))
        {
            ErrorString("The animator level's humanoid: " + failure);
            return false;
        }
        avatar->SetName("Humanoid");
        avatar->SetDefinition(block.data(), block.size(), names);

        // States in clip order: the layer's clip slots follow them.
        ControllerLayer layer;
        layer.name = "Base Layer";
        layer.ikPass = true;
        // The fifth value is foot IK, on for the first pair and off for the second. The entries of
        // objects and xs follow this order as well, because the loop index picks a state, a name
        // and a position together.
        layer.states = {{"StandIK", 1.0f, 1.0f, true, true, {}, {}}, {"CrouchIK", 1.0f, 1.0f, true, true, {}, {}},
                        {"Stand", 1.0f, 1.0f, true, false, {}, {}}, {"Crouch", 1.0f, 1.0f, true, false, {}, {}}};
        const char* objects[4] = {"HumanStandIK", "HumanCrouchIK", "HumanStand", "HumanCrouch"};
        const float xs[4] = {-6, -4, 4, 6};
        for (uint32_t i = 0; i < 4; ++i)
        {
            ControllerDescription description;
            description.defaultState = 0;
            // Set before the layer is copied into the description, which would otherwise get the
            // previous round's state. With i = 2, HumanStand is placed at x = 4 and starts in
            // "Stand", whose clip is in slot 2.
            layer.defaultState = i;
            description.layers = {layer};
            AnimatorController* controller = builder.CreateObject<AnimatorController>(shared);
            if (controller == nullptr)
                return false;
            if (!BuildControllerConstant(description, block, failure))
            {
                ErrorString("The animator level's humanoid controller: " + failure);
                return false;
            }
            controller->SetName(objects[i]);
            controller->SetDefinition(block.data(), block.size(),
                                      {PPtr<AnimationClip>(stand), PPtr<AnimationClip>(crouch), PPtr<AnimationClip>(stand),
                                       PPtr<AnimationClip>(crouch)});

            GameObject* root = Placed(builder, level, objects[i], Vector3f(xs[i], 0, 10));
            Animator* animator = builder.CreateObject<Animator>(level);
            if (root == nullptr || animator == nullptr)
                return false;
            // This list runs parallel to humanoid.nodes, with the root object standing in for node
            // 0. The lookup by node.parent therefore needs parents listed before their children,
            // and an index of at least 0 from node 1 on, as a negative one would become a huge
            // size_t.
            std::vector<GameObject*> made = {root};
            for (size_t n = 1; n < humanoid.nodes.size(); ++n)
            {
                const AvatarNode& node = humanoid.nodes[n];
                // The object takes the last part of the path, for instance "Foot" from "Leg/Foot",
                // and parenting restores the rest; a path without a slash is the name itself.
                const size_t slash = node.path.rfind('/');
                const std::string name = slash == std::string::npos ? node.path : node.path.substr(slash + 1);
                GameObject* go = Placed(builder, level, name, Vector3f(node.pose.t.x, node.pose.t.y, node.pose.t.z));
                if (go == nullptr)
                    return false;
                go->QueryComponent<Transform>()->SetParent(made[size_t(node.parent)]->QueryComponent<Transform>());
                made.push_back(go);
            }
            root->AttachComponentQuiet(*animator);
            animator->SetAvatar(avatar);
            animator->SetController(controller);
            animator->SetCullingMode(0);
            if (i == 0 && scripts.AddScriptComponent(level, *root, *counter) == nullptr)
                return false;
        }
        return true;
    }
}

bool AddAnimatorLevel(DataFolderBuilder& builder, ScriptDataBuilder& scripts, const std::string& sampleAssembly)
{
    // The shaders have to be in the builder before FindBuiltinShader looks for "Diffuse" further
    // down.
    if (!AddBuiltinResources(builder, GetBuiltinFontFile()) || !AddBuiltinShaders(builder, GetBuiltinShaderFolder()))
        return false;
    SerializedFileWriter& level = builder.GetLevelFile(0);
    SerializedFileWriter& shared = builder.GetSharedAssetsFile(0);
    // Level objects point to assets in the shared file, such as avatars and controllers, so the
    // level has to list that file among its external references.
    level.AddExternalReference(FileIdentifier(shared.GetPathName(), 0, VireoGUID()));

    GameObject* cameraObject = Placed(builder, level, "Main Camera", Vector3f(0, 0, -10));
    Camera* camera = builder.CreateObject<Camera>(level);
    MonoScript* logger = scripts.AddScript(shared, "AnimatorLogger", "", sampleAssembly);
    if (cameraObject == nullptr || camera == nullptr || logger == nullptr)
        return false;
    cameraObject->AttachComponentQuiet(*camera);

    GameObject* rig = Placed(builder, level, "Rig", Vector3f(0, 0, 0));
    GameObject* bone1 = Placed(builder, level, "Bone1", Vector3f(0, 0, 0));
    GameObject* bone2 = Placed(builder, level, "Bone2", Vector3f(0, 1, 0));
    if (rig == nullptr || bone1 == nullptr || bone2 == nullptr)
        return false;
    // The names and this nesting have to give the paths "Bone1" and "Bone1/Bone2" that the curves
    // and avatar nodes use.
    bone1->QueryComponent<Transform>()->SetParent(rig->QueryComponent<Transform>());
    bone2->QueryComponent<Transform>()->SetParent(bone1->QueryComponent<Transform>());

    AnimationClip* a = builder.CreateObject<AnimationClip>(shared);
    AnimationClip* b = builder.CreateObject<AnimationClip>(shared);
    Avatar* avatar = builder.CreateObject<Avatar>(shared);
    AnimatorController* controller = builder.CreateObject<AnimatorController>(shared);
    Animator* animator = builder.CreateObject<Animator>(level);
    if (a == nullptr || b == nullptr || avatar == nullptr || controller == nullptr || animator == nullptr)
        return false;
    a->SetName("A");
    b->SetName("B");
    for (AnimationClip* clip : {a, b})
        clip->SetAnimationType(kGenericAnimationType);
    TurnBone1(*a);
    MoveBone2(*b);

    std::string failure;
    std::vector<UInt8> block;
    Avatar::NameMap names;
    // The second value is the parent's index in this list, so Bone2 has 1, for Bone1. The poses
    // repeat the positions given to the objects above, which makes the avatar's rest pose match
    // the scene.
    const std::vector<GenericAvatarNode> nodes = {{"", -1, At(0, 0, 0)}, {"Bone1", 0, At(0, 0, 0)}, {"Bone1/Bone2", 1, At(0, 1, 0)}};
    if (!BuildGenericAvatar(nodes, -1, block, names, failure))
    {
        ErrorString("The animator level's avatar: " + failure);
        return false;
    }
    avatar->SetName("Rig");
    avatar->SetDefinition(block.data(), block.size(), names);

    ControllerDescription description;
    description.parameters = {{"Speed", motivo::kFloatType, 0.0f}};
    description.defaultState = 0;
    ControllerState stateA = {"A", 1.0f, 1.0f, false, false, {}, {}};
    // Target 1 is B's place in description.states. Speed equals the clip time in A, so the
    // greater-than test first holds just past 0.5 s; the blend takes 0.25 of A's 1 s, and B plays
    // alone from about 0.75 s. The transition is added before stateA is copied into the states, as
    // a later one would not reach the description.
    stateA.transitions.push_back({1, kAnimatorTransition, 0.0f, false,
                                  {{motivo::statemachine::kConditionGreater, "Speed", kAnimatorSpeedThreshold, 0.0f}}});
    description.states = {stateA, {"B", 1.0f, 1.0f, false, false, {}, {}}};
    if (!BuildControllerConstant(description, block, failure))
    {
        ErrorString("The animator level's controller: " + failure);
        return false;
    }
    controller->SetName("Rig");
    // Clip 0 belongs to state A and clip 1 to state B. Swapped, A would move Bone2 and leave Speed
    // undriven at 0, so B would never start.
    controller->SetDefinition(block.data(), block.size(), {PPtr<AnimationClip>(a), PPtr<AnimationClip>(b)});

    rig->AttachComponentQuiet(*animator);
    animator->SetAvatar(avatar);
    animator->SetController(controller);
    animator->SetCullingMode(0);
    if (!AddWalkers(builder, scripts, level, shared, sampleAssembly) || !AddHumanoids(builder, scripts, level, shared, sampleAssembly))
        return false;
    GameObject* sampled = Placed(builder, level, "Sampled", Vector3f(0, -3, 0));
    GameObject* arm = Placed(builder, level, "Arm", Vector3f(0, 3, 0));
    MonoScript* sampler = scripts.AddScript(shared, "ClipSampler", "", sampleAssembly);
    if (sampled == nullptr || arm == nullptr || sampler == nullptr)
        return false;
    // Arm keeps its local (0, 3, 0) under Sampled at y = -3, so it starts at the world origin.
    arm->QueryComponent<Transform>()->SetParent(sampled->QueryComponent<Transform>());
    if (scripts.AddScriptComponent(level, *sampled, *sampler) == nullptr)
        return false;
    // A copy of the rig behind the camera, culled by the cube on its Bone2 until the camera
    // turns to it.
    GameObject* culled = Placed(builder, level, "Culled", Vector3f(100, 0, -10));
    // The bones are named like the main rig's because this copy shares its avatar and controller,
    // which address them by path.
    GameObject* culledBone1 = Placed(builder, level, "Bone1", Vector3f(0, 0, 0));
    GameObject* culledBone2 = Placed(builder, level, "Bone2", Vector3f(0, 1, 0));
    Animator* culledAnimator = builder.CreateObject<Animator>(level);
    Mesh* cube = builder.CreateObject<Mesh>(shared);
    Shader* diffuse = FindBuiltinShader(builder, "Diffuse");
    if (diffuse == nullptr)
    {
        ErrorString("The animator level needs the built-in shader \"Diffuse\"");
        return false;
    }
    Vireo::Material* material = AddMaterial(builder, shared, diffuse, "Culled");
    MeshFilter* filter = builder.CreateObject<MeshFilter>(level);
    MeshRenderer* renderer = builder.CreateObject<MeshRenderer>(level);
    MonoScript* turner = scripts.AddScript(shared, "CameraTurner", "", sampleAssembly);
    if (culled == nullptr || culledBone1 == nullptr || culledBone2 == nullptr || culledAnimator == nullptr || cube == nullptr ||
        material == nullptr || filter == nullptr || renderer == nullptr || turner == nullptr)
        return false;
    culledBone1->QueryComponent<Transform>()->SetParent(culled->QueryComponent<Transform>());
    culledBone2->QueryComponent<Transform>()->SetParent(culledBone1->QueryComponent<Transform>());
    cube->SetName("CulledCube");
    BuildPrimitiveMesh(*cube, kPrimitiveCube);
    culledBone2->AttachComponentQuiet(*filter);
    culledBone2->AttachComponentQuiet(*renderer);
    filter->SetSharedMeshFromObject(cube);
    // The slot has to exist before SetMaterial fills index 0.
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(material, 0);
    culled->AttachComponentQuiet(*culledAnimator);
    culledAnimator->SetAvatar(avatar);
    culledAnimator->SetController(controller);
    // Mode 1 ties animating to whether the cube's renderer is seen, while mode 0 on the other
    // animators keeps them going out of view.
    culledAnimator->SetCullingMode(1);
    MonoBehaviour* turn = scripts.AddScriptComponent(level, *cameraObject, *turner);
    // The value is passed as text: %g turns 0.3f into "0.3", without the float's rounding digits.
    // The name has to match the script's field.
    if (turn == nullptr || !scripts.SetField(*turn, "turnAt", FormatString("%g", kAnimatorCameraTurn)))
        return false;

    MonoBehaviour* log = scripts.AddScriptComponent(level, *rig, *logger);
    // A null log ends the test before SetField dereferences it. At 3.2 s the run outlasts both the
    // camera's turn at 0.3 s and the blend to B, which is over by about 0.75 s.
    return log != nullptr && scripts.SetField(*log, "quitAfterSeconds", FormatString("%g", kAnimatorSeconds));
}
