/*
 * Runs the Animator end to end on small rigs: assets are built as data blocks, handed over through
 * SetDefinition or a file, bound to a hierarchy by Prepare and stepped by UpdateAnimators, and the
 * tests then read transforms, parameters and packed memory. The fixtures do this set-up and end it
 * with AwakeAfterLoad, once avatar and controller are set. Replacing or destroying an asset drops
 * the animator's memory, and the next pass builds it again if it can. Log messages are gathered in
 * gReports while a Reports object lives, so one should live at a time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animator/Animator.h"
#include "Runtime/Animator/AnimatorController.h"
#include "Runtime/Animator/AnimatorEntryPoints.h"
#include "Runtime/Animator/Avatar.h"
#include "Runtime/Animator/SampleAnimationClip.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Motivo/GraphPorts.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/PlayerLoop/RegisterAllClasses.h"
#include "Runtime/Serialize/SerializedStateUtility.h"
#include "Runtime/Threads/JobScheduler.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Tools/DataBuilder/ControllerConstantBuilder.h"
#include "Tools/DataBuilder/MuscleClipBuilder.h"
#include "Tools/DataBuilder/HumanoidContent.h"

// The animator with the real classes and no player: its assets through their files, the
// preparation against a hierarchy, the two passes stepping the state machine and writing the
// bones, and what happens when an asset changes or goes first.

namespace
{
    void EnsureModel()
    {
        static bool done = false;
        if (done)
            return;
        // Set before the start-up runs, so a nested call falls through. New calls this function as
        // well, which lets a test create objects without starting the model by itself.
        done = true;
        ExecuteRuntimeInitializations();
        RegisterAllClasses();
        Object::RunClassRegistration();
        if (GetMessageTablePtr() == nullptr)
            MessageTable::Create();
        Object::RunClassInitializers();
        GetMessageTable().Initialize();
        InitManagerTableClassIDs();
    }

    template<class T>
    T* New()
    {
        EnsureModel();
        return static_cast<T*>(Object::CreateObjectOfClass(T::GetClassIDStatic(), 0, kMemAnimation, kCreateObjectDefault));
    }

    // At file level because the log callback is a plain function with no object to write to. The
    // list keeps its contents after the Reports object is gone, until the next one is made.
    std::vector<std::pair<std::string, int>> gReports;
    void Record(const std::string& message, std::string&, std::string&, int, std::string&, int&, int mode, int)
    {
        gReports.push_back({message, mode});
    }
    struct Reports
    {
        Reports() { gReports.clear(); SetLogMessageRewriteCallback(&Record); }
        ~Reports() { SetLogMessageRewriteCallback(nullptr); }
        // Counts messages that contain the text anywhere, so a test can name just the part that
        // matters. An empty text would match every message.
        size_t Count(const std::string& text) const
        {
            size_t n = 0;
            for (const auto& r : gReports)
                n += r.first.find(text) != std::string::npos;
            return n;
        }
        bool Has(const std::string& text) const
        {
            for (const auto& r : gReports)
                if (r.first.find(text) != std::string::npos)
                    return true;
            return false;
        }
    };

    template<class T>
    void Reread(T& object)
    {
        // The object is read back into itself, so what a test sees afterwards has come through the
        // bytes. AwakeAfterLoad follows the read because reading alone is not a finished load.
        dynamic_array<UInt8> bytes(kMemSerializationTemp);
        WriteObjectToVector(object, &bytes);
        ReadObjectFromVector(&object, bytes);
        object.AwakeAfterLoad(kDefaultAwakeFromLoad);
    }

    // Holds for rotations about z alone, where z and w are the sine and cosine of half the angle.
    // Bone1 after 0.3 s has a half angle of 0.2356, so the result is 2 * 0.2356 * 180 / pi = 27.
    double Degrees(const Quaternionf& q) { return 2.0 * std::atan2(q.z, q.w) * 180.0 / 3.14159265358979; }

    // The level's rig: Rig / Bone1 / Bone2, state A turning Bone1 and driving Speed, state B
    // moving Bone2, A to B when Speed > 0.5 over a quarter of A.
    struct Rig : ::testing::Test
    {
        GameObject* rig = nullptr;
        Transform* bone1 = nullptr;
        Transform* bone2 = nullptr;
        AnimationClip* a = nullptr;
        AnimationClip* b = nullptr;
        Avatar* avatar = nullptr;
        AnimatorController* controller = nullptr;
        Animator* animator = nullptr;
        // What a case of the preparation test adds to the rig. TearDown does not know these two
        // lists; that test empties them after each case.
        std::vector<Object*> extra;
        std::vector<Object*> extraObjects;

        void SetUp() override
        {
            // The order follows the dependencies: bones, then clips with their curves, then the
            // muscle data built from those curves, then the avatar and the controller, and the
            // animator last. AwakeAfterLoad closes the set-up, so it finds avatar, controller and
            // culling mode in place and can prepare and list the animator.
            EnsureModel();
            rig = CreateGameObject("Rig", "Transform", nullptr);
            GameObject* g1 = CreateGameObject("Bone1", "Transform", nullptr);
            GameObject* g2 = CreateGameObject("Bone2", "Transform", nullptr);
            bone1 = g1->QueryComponent<Transform>();
            bone2 = g2->QueryComponent<Transform>();
            bone1->SetParent(rig->QueryComponent<Transform>());
            bone2->SetParent(bone1);
            bone2->SetLocalPosition(Vector3f(0, 1, 0));

            a = New<AnimationClip>();
            b = New<AnimationClip>();
            a->SetName("A");
            b->SetName("B");
            // A quarter pi per second is the half angle a quaternion stores, so the bone turns by
            // 90 degrees a second: 9 per step of 0.1 s, which the angle checks below count on.
            const float rate = 3.14159265f / 4.0f;
            QuaternionCurve turn;
            turn.path = "Bone1";
            for (int i = 0; i <= 10; ++i)
            {
                const float t = float(i) / 10.0f;
                AnimationCurveQuat::Keyframe key(t, Quaternionf(0, 0, std::sin(rate * t), std::cos(rate * t)));
                // The slopes are the exact derivatives of the sine and cosine, which keeps the
                // curve close to the true arc between the eleven keys; with flat slopes the turn
                // would slow down at each key.
                key.inSlope = key.outSlope = Quaternionf(0, 0, rate * std::cos(rate * t), -rate * std::sin(rate * t));
                turn.curve.AddKey(key);
            }
            a->GetRotationCurves().push_back(turn);
            FloatCurve speed;
            // A float curve on the Animator class whose attribute is a parameter's name drives
            // that parameter. The value equals the time, so Speed reads 0.3 after 0.3 s of A and
            // is past 0.5 on the sixth step.
            speed.classID = ClassID_Animator;
            speed.attribute = "Speed";
            for (float t : {0.0f, 1.0f})
            {
                Keyframe key(t, t);
                key.inSlope = key.outSlope = 1.0f;
                speed.curve.AddKey(key);
            }
            a->GetFloatCurves().push_back(speed);
            Vector3Curve move;
            // B leaves y at 1 and moves x from 0 to 1 in its second, so Bone2's x is B's time
            // multiplied by its weight in the blend.
            move.path = "Bone1/Bone2";
            for (float t : {0.0f, 1.0f})
            {
                AnimationCurveVec3::Keyframe key(t, Vector3f(t, 1, 0));
                key.inSlope = key.outSlope = Vector3f(1, 0, 0);
                move.curve.AddKey(key);
            }
            b->GetPositionCurves().push_back(move);
            // The animator plays the data built here, not the curves, so the curves must be
            // complete first. A clip without this step is reported as failing to load.
            BuildMuscleClip(*a, false);
            BuildMuscleClip(*b, false);

            std::string failure;
            std::vector<UInt8> block;
            Avatar::NameMap names;
            motivo::xform zero = motivo::IdentityXForm(), up = motivo::IdentityXForm();
            up.t = motivo::Float4(0, 1, 0, 0);
            // A node is its path, its parent's index in this list and its default pose, with
            // parents before children and -1 for the first. The -1 after the list says that no
            // node carries root motion; RootRig passes 0 there instead.
            ASSERT_TRUE(BuildGenericAvatar({{"", -1, zero}, {"Bone1", 0, zero}, {"Bone1/Bone2", 1, up}}, -1, block, names, failure));
            avatar = New<Avatar>();
            avatar->SetName("Rig");
            ASSERT_TRUE(avatar->SetDefinition(block.data(), block.size(), names));

            ControllerDescription d;
            d.parameters = {{"Speed", motivo::kFloatType, 0.0f}};
            d.defaultState = 0;
            ControllerState stateA = {"A", 1.0f, 1.0f, false, false, {}, {}};
            // Destination 1 is the index of B in d.states, so the order of the states is part of
            // the transition. The blend grows by 0.1 / 0.25 = 0.4 per step of 0.1 s and is
            // complete in the third step after the one that starts it.
            stateA.transitions.push_back({1, 0.25f, 0.0f, false, {{motivo::statemachine::kConditionGreater, "Speed", 0.5f, 0.0f}}});
            d.states = {stateA, {"B", 1.0f, 1.0f, false, false, {}, {}}};
            ASSERT_TRUE(BuildControllerConstant(d, block, failure)) << failure;
            controller = New<AnimatorController>();
            controller->SetName("Rig");
            ASSERT_TRUE(controller->SetDefinition(block.data(), block.size(), {PPtr<AnimationClip>(a), PPtr<AnimationClip>(b)}));

            animator = static_cast<Animator*>(AddComponent(*rig, ClassID_Animator));
            ASSERT_NE(nullptr, animator);
            animator->SetAvatar(avatar);
            animator->SetController(controller);
            animator->SetCullingMode(0);
            animator->AwakeAfterLoad(kDefaultAwakeFromLoad);
        }

        void TearDown() override
        {
            // By instance ID, taken before anything goes: destroying the rig frees its bones.
            std::vector<SInt32> ids;
            // The bones' game objects are reached through the bone pointers, so a test may not
            // destroy a bone itself. A test that destroys the controller or a clip sets the member
            // to null, which keeps it out of this list.
            for (Object* o : std::vector<Object*>{rig, bone1 ? &bone1->GetGameObject() : nullptr, bone2 ? &bone2->GetGameObject() : nullptr,
                                                  controller, avatar, a, b})
                if (o != nullptr)
                    ids.push_back(o->GetInstanceID());
            for (SInt32 id : ids)
                if (Object* o = Object::FindLoadedObject(id))
                    DestroyObjectHighLevel(o);
        }

        void Step(float dt, int times = 1)
        {
            Animator* self = animator;
            for (int i = 0; i < times; ++i)
                Animator::UpdateAnimators(&self, 1, dt, true, true);
        }
        float Speed()
        {
            float v = -1;
            EXPECT_TRUE(animator->GetFloatParameter(motivo::NameToID("Speed"), v));
            return v;
        }
    };
}

TEST(AnimatorAssets, AvatarAndControllerKeepTheirBlocksNamesAndClipsThroughTheirFiles)
{
    EnsureModel();
    Avatar* avatar = New<Avatar>();
    std::vector<UInt8> block;
    Avatar::NameMap names;
    std::string failure;
    motivo::xform at = motivo::IdentityXForm();
    ASSERT_TRUE(BuildGenericAvatar({{"", -1, at}, {"Hips", 0, at}}, 0, block, names, failure));
    avatar->SetDefinition(block.data(), block.size(), names);
    Reread(*avatar);
    ASSERT_NE(nullptr, avatar->GetDefinition());
    EXPECT_EQ(2u, avatar->GetDefinition()->m_AvatarSkeleton->m_Count);
    EXPECT_EQ(0, avatar->GetDefinition()->m_RootMotionBoneIndex);
    EXPECT_EQ("Hips", avatar->GetNodeName(motivo::NameToID("Hips")));
    // Compared byte for byte: the block has to come back from the file exactly as it was built.
    EXPECT_EQ(block, avatar->GetDefinitionBytes());

    AnimatorController* controller = New<AnimatorController>();
    ControllerDescription d;
    d.states = {{"Idle", 1.0f, 1.0f, true, false, {}, {}}};
    d.defaultState = 0;
    ASSERT_TRUE(BuildControllerConstant(d, block, failure));
    AnimationClip* clip = New<AnimationClip>();
    controller->SetDefinition(block.data(), block.size(), {PPtr<AnimationClip>(clip)});
    Reread(*controller);
    ASSERT_NE(nullptr, controller->GetDefinition());
    EXPECT_EQ(1u, controller->GetDefinition()->m_LayerCount);
    ASSERT_EQ(1u, controller->GetClips().size());
    EXPECT_EQ(clip->GetInstanceID(), controller->GetClips()[0].GetInstanceID());

    TypeTree tree;
    GenerateTypeTree(*avatar, tree, 0, int(sizeof(Avatar)));
    std::vector<std::string> fields;
    for (const TypeTree& child : tree.m_Children)
        fields.push_back(child.m_Name);
    // The order of the names is the order of the fields in a file, so a field that is moved,
    // renamed or added changes the layout and fails here.
    EXPECT_EQ((std::vector<std::string>{"m_Name", "m_AvatarSize", "m_Avatar", "m_TOS"}), fields);
    TypeTree controllerTree;
    GenerateTypeTree(*controller, controllerTree, 0, int(sizeof(AnimatorController)));
    fields.clear();
    for (const TypeTree& child : controllerTree.m_Children)
        fields.push_back(child.m_Name);
    EXPECT_EQ((std::vector<std::string>{"m_Name", "m_ControllerSize", "m_Controller", "m_AnimationClips"}), fields);
    for (Object* o : std::vector<Object*>{controller, clip, avatar})
        DestroyObjectHighLevel(o);
}

TEST(AnimatorAssets, ADamagedBlockFromAFileIsRefusedWithTheAssetsName)
{
    EnsureModel();
    Avatar* avatar = New<Avatar>();
    avatar->SetName("Broken");
    std::vector<UInt8> block;
    Avatar::NameMap names;
    std::string failure;
    motivo::xform at = motivo::IdentityXForm();
    ASSERT_TRUE(BuildGenericAvatar({{"", -1, at}, {"Hips", 0, at}}, -1, block, names, failure));
    // The skeleton's node array offset now points far past the block.
    motivo::AvatarDefinition& definition = *reinterpret_cast<motivo::AvatarDefinition*>(block.data());
    const int32_t far = 1 << 20;
    // Written as raw bytes over the offset, which counts from the field's own place: 1 << 20 sends
    // it 1048576 bytes on, while the block holds a skeleton of two nodes.
    std::memcpy(static_cast<void*>(&definition.m_AvatarSkeleton->m_Node), &far, 4);
    Reports reports;
    EXPECT_FALSE(avatar->SetDefinition(block.data(), block.size(), names));
    EXPECT_EQ(nullptr, avatar->GetDefinition());
    EXPECT_TRUE(reports.Has("The Avatar 'Broken' could not be loaded because its data holds an offset past the block."));
    DestroyObjectHighLevel(avatar);
}

namespace
{
    // The file's size field: the 32-bit word right before the block's own length, which equals it.
    void SetSizeField(dynamic_array<UInt8>& bytes, UInt32 blockSize, UInt32 value)
    {
        // The field is found by its value: the file stores the size and then the block's length,
        // so two equal words in a row mark the place. With a block of 400 bytes, the pair 400, 400
        // becomes 416, 400 when 416 is asked for. The first match is taken, so the size must not
        // stand twice in a row any earlier in the file.
        for (size_t at = 0; at + 8 <= bytes.size(); at += 4)
        {
            UInt32 words[2];
            std::memcpy(words, bytes.data() + at, 8);
            if (words[0] == blockSize && words[1] == blockSize)
            {
                std::memcpy(bytes.data() + at, &value, 4);
                return;
            }
        }
        // A scan that finds nothing would leave the file whole, and the case would then be testing
        // an undamaged load.
        ADD_FAILURE() << "no size field";
    }

    // Writes the asset, lets damage change the bytes or the asset before it is read back, and
    // answers the reports of the read and load alone.
    template<class T>
    std::vector<std::string> LoadDamaged(T& asset, const std::function<void(dynamic_array<UInt8>&)>& damage)
    {
        dynamic_array<UInt8> bytes(kMemSerializationTemp);
        WriteObjectToVector(asset, &bytes);
        damage(bytes);
        // Made after the write and the damage, so messages from building the asset do not count.
        // The texts are copied out because the next Reports object empties gReports.
        Reports reports;
        ReadObjectFromVector(&asset, bytes);
        asset.AwakeAfterLoad(kDefaultAwakeFromLoad);
        std::vector<std::string> messages;
        for (const auto& r : gReports)
            messages.push_back(r.first);
        return messages;
    }
}

// Each damage refuses the block at load with one report naming the asset and the reason, and
// leaves no definition behind.
TEST(AnimatorAssets, BlocksDamagedInTheirFilesAreRefusedAtLoadWithTheAssetAndTheReasonOnce)
{
    EnsureModel();
    std::vector<UInt8> avatarBlock, controllerBlock;
    Avatar::NameMap names;
    std::string failure;
    motivo::xform at = motivo::IdentityXForm();
    ASSERT_TRUE(BuildGenericAvatar({{"", -1, at}, {"Hips", 0, at}}, -1, avatarBlock, names, failure));
    ControllerDescription d;
    d.states = {{"Idle", 1.0f, 1.0f, true, false, {}, {}}};
    d.defaultState = 0;
    ASSERT_TRUE(BuildControllerConstant(d, controllerBlock, failure));
    const UInt32 avatarSize = UInt32(avatarBlock.size()), controllerSize = UInt32(controllerBlock.size());

    // The damages capture the sizes by reference, which holds because both live until the end of
    // the test. The expected text is built from the same sizes, so a block that grows with its
    // layout does not break the comparison.
    const struct
    {
        const char* what;
        bool avatar;
        std::function<void(dynamic_array<UInt8>&)> damage;
        std::string message;
    } cases[] = {
        {"an avatar's size field larger than its block", true,
         [&](dynamic_array<UInt8>& b) { SetSizeField(b, avatarSize, avatarSize + 16); },
         "The Avatar 'Walker' could not be loaded because its data holds a block of " + std::to_string(avatarSize) +
             " bytes where its size field says " + std::to_string(avatarSize + 16) + "."},
        {"an avatar's size field of 0", true, [&](dynamic_array<UInt8>& b) { SetSizeField(b, avatarSize, 0); },
         "The Avatar 'Walker' could not be loaded because its data holds a block of " + std::to_string(avatarSize) +
             " bytes where its size field says 0."},
        {"a controller's size field smaller than its block", false,
         [&](dynamic_array<UInt8>& b) { SetSizeField(b, controllerSize, controllerSize - 4); },
         "The AnimatorController 'Moves' could not be loaded because its data holds a block of " + std::to_string(controllerSize) +
             " bytes where its size field says " + std::to_string(controllerSize - 4) + "."},
    };
    // Both assets are made afresh for each case and the good block has to be accepted first, so
    // the refusal can come from the damage alone. Just the asset the case names goes through
    // LoadDamaged.
    for (const auto& c : cases)
    {
        Avatar* avatar = New<Avatar>();
        avatar->SetName("Walker");
        ASSERT_TRUE(avatar->SetDefinition(avatarBlock.data(), avatarBlock.size(), names));
        AnimatorController* controller = New<AnimatorController>();
        controller->SetName("Moves");
        AnimationClip* clip = New<AnimationClip>();
        ASSERT_TRUE(controller->SetDefinition(controllerBlock.data(), controllerBlock.size(), {PPtr<AnimationClip>(clip)}));
        const std::vector<std::string> messages =
            c.avatar ? LoadDamaged(*avatar, c.damage) : LoadDamaged(*controller, c.damage);
        // Exactly one message: the load must not report the same damage twice, and messages[0] may
        // be read after this.
        ASSERT_EQ(1u, messages.size()) << c.what << ": " << ::testing::PrintToString(messages);
        EXPECT_EQ(c.message, messages[0]) << c.what;
        if (c.avatar)
            EXPECT_EQ(nullptr, avatar->GetDefinition()) << c.what;
        else
            EXPECT_EQ(nullptr, controller->GetDefinition()) << c.what;
        for (Object* o : std::vector<Object*>{controller, clip, avatar})
            DestroyObjectHighLevel(o);
    }

    // Names and clips the block needs, missing from the file: refused at its load as well.
    Avatar* avatar = New<Avatar>();
    avatar->SetName("Walker");
    Avatar::NameMap unnamed = names;
    // The block is whole here and the name table is short by one. SetDefinition refuses it, but
    // the asset still writes the block and the names it was given, which is why reading them back
    // gives a refusal again.
    unnamed.erase(motivo::NameToID("Hips"));
    {
        // Catches the report of the direct call. It ends with this scope, before LoadDamaged makes
        // its own, since the end of either one removes the callback.
        Reports quiet;
        EXPECT_FALSE(avatar->SetDefinition(avatarBlock.data(), avatarBlock.size(), unnamed));
    }
    const std::vector<std::string> avatarMessages = LoadDamaged(*avatar, [](dynamic_array<UInt8>&) {});
    EXPECT_EQ(std::vector<std::string>{"The Avatar 'Walker' could not be loaded because its data holds a skeleton node without a name."},
              avatarMessages);
    EXPECT_EQ(nullptr, avatar->GetDefinition());
    AnimatorController* controller = New<AnimatorController>();
    controller->SetName("Moves");
    {
        Reports quiet;
        // The layer's one state needs one clip, so an empty list is refused: 0 given where 1 is
        // played.
        EXPECT_FALSE(controller->SetDefinition(controllerBlock.data(), controllerBlock.size(), {}));
    }
    const std::vector<std::string> controllerMessages = LoadDamaged(*controller, [](dynamic_array<UInt8>&) {});
    EXPECT_EQ(std::vector<std::string>{"The AnimatorController 'Moves' could not be loaded because its data holds a clip list of 0 "
                                       "where its layers play 1."},
              controllerMessages);
    EXPECT_EQ(nullptr, controller->GetDefinition());
    for (Object* o : std::vector<Object*>{controller, avatar})
        DestroyObjectHighLevel(o);
}

TEST(AnimatorAssets, TheAnimatorWritesItsFiveFieldsInOrderAndReadsThemBack)
{
    EnsureModel();
    Animator* animator = New<Animator>();
    EXPECT_EQ(1, animator->GetCullingMode());
    EXPECT_TRUE(animator->GetApplyRootMotion());
    EXPECT_FALSE(animator->GetAnimatePhysics());
    Avatar* avatar = New<Avatar>();
    AnimatorController* controller = New<AnimatorController>();
    animator->SetAvatar(avatar);
    animator->SetController(controller);
    // The three settings start at 1, true and false and are set to 0, false and true, so a field
    // that is not written or not read back shows up as its default in the copy.
    animator->SetCullingMode(0);
    animator->SetApplyRootMotion(false);
    animator->SetAnimatePhysics(true);
    dynamic_array<UInt8> bytes(kMemSerializationTemp);
    WriteObjectToVector(*animator, &bytes);
    Animator* copy = New<Animator>();
    ReadObjectFromVector(copy, bytes);
    EXPECT_EQ(avatar, copy->GetAvatar());
    EXPECT_EQ(controller, copy->GetController());
    EXPECT_EQ(0, copy->GetCullingMode());
    EXPECT_FALSE(copy->GetApplyRootMotion());
    EXPECT_TRUE(copy->GetAnimatePhysics());

    TypeTree tree;
    GenerateTypeTree(*animator, tree, 0, int(sizeof(Animator)));
    std::vector<std::string> fields;
    for (const TypeTree& child : tree.m_Children)
        fields.push_back(child.m_Name);
    EXPECT_EQ((std::vector<std::string>{"m_GameObject", "m_Enabled", "m_Avatar", "m_Controller", "m_CullingMode", "m_ApplyRootMotion",
                                        "m_AnimatePhysics"}),
              fields);
    for (Object* o : std::vector<Object*>{animator, copy, avatar, controller})
        DestroyObjectHighLevel(o);
}

TEST_F(Rig, PreparesAgainstTheHierarchyAndListsItselfWithTheManager)
{
    ASSERT_TRUE(animator->IsPrepared());
    EXPECT_NE(nullptr, GetAnimatorManager());
    EXPECT_EQ(0, animator->GetUpdateListIndex());
    // One entry per avatar node, in the avatar's order: the rig itself at 0, Bone1 at 1, Bone2 at
    // 2. The preparation test relies on these positions too.
    ASSERT_EQ(3u, animator->GetBoundTransforms().size());
    EXPECT_EQ(bone1->GetInstanceID(), animator->GetBoundTransforms()[1]);
    EXPECT_EQ(bone2->GetInstanceID(), animator->GetBoundTransforms()[2]);
    EXPECT_GT(animator->GetPackedMemorySize(), sizeof(motivo::AvatarState));
    EXPECT_EQ(0u, animator->GetPackedMemorySize() % 4);
}

TEST_F(Rig, StateATurnsBone1AndDrivesSpeedThenTheTransitionHandsOverToB)
{
    // Three steps of 0.1 s at 90 degrees a second give 27 degrees, and Speed equals the 0.3 s
    // played. Bone2 stays at its default because A has no curve for it.
    Step(0.1f, 3);
    EXPECT_NEAR(27.0, Degrees(bone1->GetLocalRotation()), 0.5);
    EXPECT_NEAR(0.3f, Speed(), 1e-4f);
    EXPECT_NEAR(0.0f, bone2->GetLocalPosition().x, 1e-5f);
    EXPECT_NEAR(1.0f, bone2->GetLocalPosition().y, 1e-5f);
    Step(0.1f, 3);  // Speed 0.6 after the sixth step
    EXPECT_NEAR(54.0, Degrees(bone1->GetLocalRotation()), 0.5);
    // The seventh step starts the transition at blend 0; the next ones blend by 0.1 / 0.25.
    Step(0.1f);
    EXPECT_NEAR(63.0, Degrees(bone1->GetLocalRotation()), 0.5);
    Step(0.1f);
    // One step into the blend its weight is 0.1 / 0.25 = 0.4, and B has played for 0.2 s, having
    // begun in the step that started the transition. A leaves x at 0, so the result is 0.4 * 0.2 =
    // 0.08.
    EXPECT_NEAR(0.4f * 0.2f, bone2->GetLocalPosition().x, 1e-4f);
    Step(0.1f);
    const double lastBlend = Degrees(bone1->GetLocalRotation());
    Step(0.1f);  // the transition completes: B alone
    // B drives no channel of Bone1: this update writes none, so Bone1 holds its last pose.
    EXPECT_NEAR(lastBlend, Degrees(bone1->GetLocalRotation()), 1e-4);
    // B is in its fourth step, so this is 0.4 s of play at full weight. A blend weight left below
    // 1 would show up here.
    EXPECT_NEAR(0.4f, bone2->GetLocalPosition().x, 1e-4f);
    EXPECT_NEAR(0.0f, Speed(), 1e-6f) << "no clip drives Speed: back to its default";
}

TEST_F(Rig, AControllerChangeClearsTheAnimatorWhichPreparesAgainAtTheNextPass)
{
    ASSERT_TRUE(animator->IsPrepared());
    Step(0.1f, 2);
    // The notice throws away the animator's packed memory and with it the current state and its
    // time. Without a fresh start the third step would give 27 degrees instead of 9.
    controller->NotifyModified();
    EXPECT_EQ(nullptr, animator->GetAvatarMemory());
    Step(0.1f);
    ASSERT_NE(nullptr, animator->GetAvatarMemory());
    // A fresh state machine: one step of A.
    EXPECT_NEAR(9.0, Degrees(bone1->GetLocalRotation()), 0.5);
}

TEST_F(Rig, DestroyingAClipOrTheControllerFirstLeavesNoDanglingState)
{
    ASSERT_TRUE(animator->IsPrepared());
    DestroyObjectHighLevel(a);
    a = nullptr;
    EXPECT_EQ(nullptr, animator->GetAvatarMemory());
    Step(0.1f, 2);  // prepares again with slot A empty
    EXPECT_NE(nullptr, animator->GetAvatarMemory());
    DestroyObjectHighLevel(controller);
    controller = nullptr;
    EXPECT_EQ(nullptr, animator->GetAvatarMemory());
    // Without a controller there is nothing to prepare on, so the pass leaves the animator without
    // memory instead of building it again.
    Step(0.1f);
    EXPECT_EQ(nullptr, animator->GetAvatarMemory());
}

TEST_F(Rig, AnAnimatorWithoutItsAvatarIsNeitherListedNorPrepared)
{
    // SetUp has already listed the animator, so it is taken out first; AwakeAfterLoad then gets
    // the chance to list it again and must decline without an avatar.
    animator->RemoveFromManager();
    animator->SetAvatar(nullptr);
    animator->AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(-1, animator->GetUpdateListIndex());
    EXPECT_FALSE(animator->IsPrepared());
}

TEST_F(Rig, TheManagerRunsNoPassForATimeStepOfZero)
{
    AnimatorManagerImpl* manager = GetAnimatorManagerImpl();
    ASSERT_NE(nullptr, manager);
    ASSERT_EQ(1u, manager->updateList.size());
    manager->Run(manager->updateList, 0.1f, true, true);
    const Quaternionf before = bone1->GetLocalRotation();
    EXPECT_NEAR(9.0, Degrees(before), 0.5);
    manager->Run(manager->updateList, 0.0f, true, true);
    // Compared without a tolerance, since a pass that is not run cannot change a bit. Speed stays
    // at the 0.1 of the first run.
    EXPECT_EQ(before.z, bone1->GetLocalRotation().z);
    EXPECT_NEAR(0.1f, Speed(), 1e-4f);
}

TEST_F(Rig, ACulledAnimatorKeepsRunningItsStatesButWritesNoPose)
{
    // Visibility depends on the renderers below the animator, so one is added and Prepare is
    // called again to find it. Nothing is drawn in this test, which leaves the renderer out of
    // view and the animator culled in mode 1.
    ASSERT_NE(nullptr, AddComponent(bone2->GetGameObject(), ClassID_MeshRenderer));
    animator->SetCullingMode(1);
    animator->Prepare();
    ASSERT_TRUE(animator->IsPrepared());
    EXPECT_FALSE(animator->IsVisible()) << "its only renderer is not in view";
    Step(0.1f, 3);
    EXPECT_NEAR(0.0, Degrees(bone1->GetLocalRotation()), 1e-4);
    EXPECT_NEAR(0.3f, Speed(), 1e-4f) << "pass 1 still advances the state";
    // Always animating, the next pass writes the current pose.
    animator->SetCullingMode(0);
    animator->UpdateCulling();
    EXPECT_TRUE(animator->IsVisible());
    Step(0.1f);
    // 0.4 s at 90 degrees a second: the three culled steps count as well. Had the state stood
    // still, the first visible step would show 9 degrees.
    EXPECT_NEAR(36.0, Degrees(bone1->GetLocalRotation()), 0.5);
}

namespace
{
    // A rig whose looping one-second clip moves the root 1 m along x by its root curves; the
    // avatar's root-motion node is the animator's own.
    struct RootRig : ::testing::Test
    {
        GameObject* rig = nullptr;
        AnimationClip* walk = nullptr;
        Avatar* avatar = nullptr;
        AnimatorController* controller = nullptr;
        Animator* animator = nullptr;

        void SetUp() override
        {
            EnsureModel();
            rig = CreateGameObject("Walker", "Transform", nullptr);
            // Starting at 2 and not at the origin shows that the root motion is added to where the
            // object stands.
            rig->QueryComponent<Transform>()->SetPosition(Vector3f(2, 0, 0));
            walk = New<AnimationClip>();
            walk->SetName("Walk");
            walk->SetWrapMode(2);
            FloatCurve x;
            x.classID = ClassID_Animator;
            // A float curve under this name moves the root instead of a parameter. The value runs
            // from 0 to 1 in one second with slope 1, so the speed is an even 1 m per second.
            x.attribute = "RootT.x";
            for (float t : {0.0f, 1.0f})
            {
                Keyframe key(t, t);
                key.inSlope = key.outSlope = 1.0f;
                x.curve.AddKey(key);
            }
            walk->GetFloatCurves().push_back(x);
            BuildMuscleClip(*walk, false);

            std::string failure;
            std::vector<UInt8> block;
            Avatar::NameMap names;
            // The lone node is also the root motion node, index 0, so the avatar's motion goes to
            // the animator's own transform.
            ASSERT_TRUE(BuildGenericAvatar({{"", -1, motivo::IdentityXForm()}}, 0, block, names, failure)) << failure;
            avatar = New<Avatar>();
            ASSERT_TRUE(avatar->SetDefinition(block.data(), block.size(), names));
            ControllerDescription d;
            d.defaultState = 0;
            d.states = {{"Walk", 1.0f, 1.0f, true, false, {}, {}}};
            ASSERT_TRUE(BuildControllerConstant(d, block, failure)) << failure;
            controller = New<AnimatorController>();
            ASSERT_TRUE(controller->SetDefinition(block.data(), block.size(), {PPtr<AnimationClip>(walk)}));
            animator = static_cast<Animator*>(AddComponent(*rig, ClassID_Animator));
            ASSERT_NE(nullptr, animator);
            animator->SetAvatar(avatar);
            animator->SetController(controller);
            animator->SetCullingMode(0);
            animator->AwakeAfterLoad(kDefaultAwakeFromLoad);
        }

        void TearDown() override
        {
            for (Object* o : std::vector<Object*>{rig, controller, avatar, walk})
                if (o != nullptr && Object::FindLoadedObject(o->GetInstanceID()) == o)
                    DestroyObjectHighLevel(o);
        }

        void Step(float dt, int times = 1)
        {
            Animator* self = animator;
            for (int i = 0; i < times; ++i)
                Animator::UpdateAnimators(&self, 1, dt, true, true);
        }
        float X() { return rig->QueryComponent<Transform>()->GetPosition().x; }
    };
}

TEST_F(RootRig, RootCurvesMoveTheTransformOneMetreASecondAcrossLoopCrossings)
{
    ASSERT_TRUE(animator->IsPrepared());
    // 30 steps of 1/60 s are 0.5 s, so x goes from 2 to 2.5, and a single step moves 0.5 / 30 =
    // 1/60.
    Step(1.0f / 60.0f, 30);
    EXPECT_NEAR(2.5f, X(), 0.005f);
    EXPECT_NEAR(0.5f / 30.0f, animator->GetRootDeltaPosition().x, 1e-4f);
    // At a loop crossing the curve falls from 1 back to 0. The delta of that step has to include
    // the distance of the finished loop; a plain difference of two samples would carry the object
    // back by almost 1 m, and it would end well short of 5.
    Step(1.0f / 60.0f, 150);  // three seconds in all, two loop crossings
    EXPECT_NEAR(5.0f, X(), 0.03f);
    EXPECT_NEAR(0.0f, rig->QueryComponent<Transform>()->GetPosition().y, 1e-5f);
}

TEST_F(RootRig, WithoutApplyRootMotionTheTransformStaysAndTheAvatarFollowsIt)
{
    animator->SetApplyRootMotion(false);
    // Five steps of motion are evaluated and 0.1 a step is reported, yet neither the transform nor
    // the avatar's own root may drift. If the avatar kept a sum of its own, its x would be 2.5.
    Step(0.1f, 5);
    EXPECT_NEAR(2.0f, X(), 1e-6f);
    EXPECT_NEAR(2.0f, animator->GetAvatarMemory()->m_AvatarX.t.x, 1e-6f) << "read back from the transform";
    EXPECT_NEAR(0.1f, animator->GetRootDeltaPosition().x, 1e-4f) << "the motion is still evaluated";
}

TEST_F(RootRig, AKinematicBodyTakesTheRootMotionThroughItsRecord)
{
    Rigidbody* body = static_cast<Rigidbody*>(AddComponent(*rig, ClassID_Rigidbody));
    ASSERT_NE(nullptr, body);
    // With a kinematic body the root motion goes to the body, so the position is read from there
    // and not from the transform: 2 plus five steps of 0.1.
    body->SetIsKinematic(true);
    Step(0.1f, 5);
    EXPECT_NEAR(2.5f, body->GetPosition().x, 1e-3f);
}

TEST_F(RootRig, TheRecorderKeepsARingOfImagesAndPlaysThemBack)
{
    AnimatorRecorder& recorder = animator->GetRecorder();
    // Recording is on but no capacity has been set, so the first step has no frame to write into
    // and reports it.
    animator->SetRecorderMode(Animator::kRecorderRecording);
    {
        Reports reports;
        Step(0.1f);
        EXPECT_TRUE(reports.Has("Could not record Animator. Frame allocation has failed."));
    }
    recorder.SetCapacity(3);
    Step(0.1f);
    EXPECT_FLOAT_EQ(0.0f, recorder.GetFrame(0).time) << "the first recorded frame has time 0";
    // Four recorded steps go into three places, at times 0, 0.1, 0.2 and 0.3. The fourth
    // overwrites place 0, which leaves 0.1 at place 1 as the oldest and 0.3 at place 0 as the
    // newest.
    Step(0.1f, 3);
    // The first image went to make room: the ring starts at 1 and the fourth frame sits at 0.
    EXPECT_EQ(1, recorder.GetFirst());
    EXPECT_EQ(0, recorder.GetLast());
    EXPECT_EQ(0, recorder.GetCurrent());
    EXPECT_FLOAT_EQ(0.3f, recorder.GetFrame(0).time);
    EXPECT_FLOAT_EQ(0.1f, recorder.GetFrame(1).time);
    EXPECT_EQ(animator->GetPackedMemorySize(), recorder.GetFrame(0).size);

    // Backwards: the frame at or before the time is installed, the rest is a pending step.
    const float recordedX = recorder.GetFrame(2).image->m_AvatarX.t.x;
    // With a negative speed the step plays back: from 0.3 by 0.1 to 0.2, the time held in place 2.
    // The recorded root was copied out before this, and the transform must land on it.
    animator->SetSpeed(-1.0f);
    Step(0.1f);
    EXPECT_FLOAT_EQ(0.2f, animator->GetPlaybackTime());
    EXPECT_NEAR(recordedX, X(), 1e-5f) << "playback places the transform at the recorded root";
    // The pending step is the sought time less the time of the frame used: -1 - 0.1 = -1.1 with
    // the oldest frame, and 5 - 0.3 = 4.7 with the newest.
    animator->PlaybackSeek(-1.0f);
    EXPECT_FLOAT_EQ(-1.1f, animator->GetPendingDeltaTime()) << "before the first frame: the first, and a negative step";
    animator->PlaybackSeek(5.0f);
    EXPECT_FLOAT_EQ(5.0f - 0.3f, animator->GetPendingDeltaTime());

    recorder.Clear();
    Reports reports;
    animator->PlaybackSeek(0.0f);
    EXPECT_TRUE(reports.Has("Can't playback from recorder, no recorded data found"));
    EXPECT_EQ(0.0f, animator->GetPendingDeltaTime());
}

namespace
{
    AnimationCurve Line(float from, float to)
    {
        // Keys at 0 and 1 with both slopes equal to the difference make the curve straight, so its
        // middle is the mean of the ends. With equal ends it is a constant, which the bool and
        // material cases use.
        AnimationCurve curve;
        for (int i = 0; i < 2; ++i)
        {
            Keyframe key(float(i), i == 0 ? from : to);
            key.inSlope = key.outSlope = to - from;
            curve.AddKey(key);
        }
        return curve;
    }
}

TEST(SampleAnimationClip, PosesTheHierarchyAtTheWrappedTimeWithoutAnAnimationComponent)
{
    EnsureModel();
    GameObject* root = CreateGameObject("Root", "Transform", nullptr);
    GameObject* child = CreateGameObject("Child", "Transform", "MeshRenderer", nullptr);
    Transform& t = *child->QueryComponent<Transform>();
    t.SetParent(root->QueryComponent<Transform>());
    AnimationClip* clip = New<AnimationClip>();
    Vector3Curve move;
    move.path = "Child";
    for (int i = 0; i < 2; ++i)
    {
        AnimationCurveVec3::Keyframe key(float(i), Vector3f(float(i), 2, 0));
        key.inSlope = key.outSlope = Vector3f(1, 0, 0);
        move.curve.AddKey(key);
    }
    clip->GetPositionCurves().push_back(move);
    move.path = "Nobody";  // names no object below the root: skipped
    clip->GetPositionCurves().push_back(move);

    // Mode 1 clamps (1.5 to 1, -0.5 to 0), mode 2 loops (1.25 to 0.25) and mode 4 runs back (1.25
    // to 2 - 1.25 = 0.75). The curve's x equals the time, so x shows the wrapped time directly.
    struct Case
    {
        int wrapMode;
        float time, x;
    } cases[] = {{1, 1.5f, 1.0f}, {2, 1.25f, 0.25f}, {4, 1.25f, 0.75f}, {1, -0.5f, 0.0f}, {2, 0.5f, 0.5f}};
    for (const Case& c : cases)
    {
        SampleAnimationClip(*root, *clip, c.time, c.wrapMode);
        EXPECT_NEAR(c.x, t.GetLocalPosition().x, 1e-4f) << "wrap " << c.wrapMode << " at " << c.time;
        EXPECT_NEAR(2.0f, t.GetLocalPosition().y, 1e-5f);
        EXPECT_NEAR(c.x, t.GetPosition().x, 1e-4f) << "the transform refreshed after the write";
    }

    // A rotation too short to normalise is the identity.
    clip->GetPositionCurves().clear();
    QuaternionCurve turn;
    turn.path = "Child";
    for (float k : {0.0f, 1.0f})
        turn.curve.AddKey(AnimationCurveQuat::Keyframe(k, Quaternionf(0, 0, 1e-6f, 0)));
    clip->GetRotationCurves().push_back(turn);
    // Not the identity beforehand, so the checks would notice a rotation that was skipped instead
    // of written.
    t.SetLocalRotation(Quaternionf(0, 0.6f, 0, 0.8f));
    SampleAnimationClip(*root, *clip, 0.5f, 1);
    EXPECT_FLOAT_EQ(1.0f, t.GetLocalRotation().w);
    EXPECT_FLOAT_EQ(0.0f, t.GetLocalRotation().y);

    // A bool property: true beyond ±0.001.
    clip->GetRotationCurves().clear();
    Renderer* renderer = static_cast<Renderer*>(child->FindComponentDerivedFrom(ClassID_Renderer));
    ASSERT_NE(nullptr, renderer);
    // The expected values alternate, so each case after the first has to switch the renderer and
    // cannot pass on what the last one left. The sign does not matter: -0.002 is beyond the limit
    // just as 1 is, while 0.0005 is not.
    for (const auto& c : std::vector<std::pair<float, bool>>{{0.0005f, false}, {-0.002f, true}, {0.0f, false}, {1.0f, true}})
    {
        clip->GetFloatCurves().clear();
        FloatCurve enabled;
        enabled.path = "Child";
        enabled.classID = ClassID_MeshRenderer;
        enabled.attribute = "m_Enabled";
        enabled.curve = Line(c.first, c.first);
        clip->GetFloatCurves().push_back(enabled);
        SampleAnimationClip(*root, *clip, 0.5f, 1);
        EXPECT_EQ(c.second, renderer->GetEnabled()) << c.first;
    }
    DestroyObjectHighLevel(root);
    DestroyObjectHighLevel(clip);
}

namespace
{
    // What an animator left after a run: its packed memory and its bones' local transforms.
    struct Snapshot
    {
        std::vector<UInt8> memory;
        std::vector<float> bones;
        bool operator==(const Snapshot& o) const { return memory == o.memory && bones == o.bones; }
    };
}

TEST_F(Rig, AHundredAnimatorsGiveTheSameMemoriesAndBonesOnWorkersAsInline)
{
    // Another test may have left a scheduler running; just the one made here is destroyed at the
    // end.
    const bool ownScheduler = GetJobSchedulerIfCreated() == nullptr;
    if (ownScheduler)
        CreateJobScheduler(8);  // 7 workers
    ASSERT_GE(GetJobScheduler().GetThreadCount(), 1);

    std::vector<GameObject*> rigs = {rig};
    std::vector<Animator*> animators = {animator};
    // Ninety-nine more animators share the fixture's avatar and controller, so the workers read
    // the same assets at the same time while each animator has its own memory and bones.
    for (int i = 1; i < 100; ++i)
    {
        GameObject* r = CreateGameObject("Rig", "Transform", nullptr);
        GameObject* g1 = CreateGameObject("Bone1", "Transform", nullptr);
        GameObject* g2 = CreateGameObject("Bone2", "Transform", nullptr);
        g1->QueryComponent<Transform>()->SetParent(r->QueryComponent<Transform>());
        g2->QueryComponent<Transform>()->SetParent(g1->QueryComponent<Transform>());
        Animator* an = static_cast<Animator*>(AddComponent(*r, ClassID_Animator));
        an->SetAvatar(avatar);
        an->SetController(controller);
        an->SetCullingMode(0);
        an->AwakeAfterLoad(kDefaultAwakeFromLoad);
        rigs.push_back(r);
        animators.push_back(an);
    }
    auto run = [&](bool inline_) {
        // Both runs have to start alike: the bones go back to the default pose and Prepare starts
        // the state machine again, since the run before left B at its end.
        for (size_t i = 0; i < animators.size(); ++i)
        {
            Transform& t = *rigs[i]->QueryComponent<Transform>();
            t.GetChild(0).SetLocalTRS(Vector3f(0, 0, 0), Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1));
            t.GetChild(0).GetChild(0).SetLocalTRS(Vector3f(0, 1, 0), Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1));
            animators[i]->Prepare();
        }
        std::vector<JobScheduler::JobGroupID> taken;
        // Takes job groups until the scheduler answers -1. With none left, UpdateAnimators cannot
        // hand its work out and does it on this thread, which gives the result to compare with.
        // The groups are given back by waiting on them, so the second run finds them free.
        if (inline_)
            for (JobScheduler::JobGroupID g; (g = GetJobScheduler().BeginGroup(1)) != -1;)
                taken.push_back(g);
        for (int frame = 0; frame < 300; ++frame)
            Animator::UpdateAnimators(animators.data(), animators.size(), 1.0f / 60.0f, true, true);
        for (JobScheduler::JobGroupID g : taken)
            GetJobScheduler().WaitForGroup(g);
        std::vector<Snapshot> out;
        for (size_t i = 0; i < animators.size(); ++i)
        {
            Snapshot s;
            const UInt8* m = reinterpret_cast<const UInt8*>(animators[i]->GetAvatarMemory());
            // Copied out, because the next Prepare starts the memory over.
            s.memory.assign(m, m + animators[i]->GetPackedMemorySize());
            Transform& t = *rigs[i]->QueryComponent<Transform>();
            for (Transform* b : {&t.GetChild(0), &t.GetChild(0).GetChild(0)})
            {
                const Quaternionf q = b->GetLocalRotation();
                const Vector3f p = b->GetLocalPosition();
                s.bones.insert(s.bones.end(), {q.x, q.y, q.z, q.w, p.x, p.y, p.z});
            }
            out.push_back(s);
        }
        return out;
    };
    const std::vector<Snapshot> inlined = run(true);
    const std::vector<Snapshot> threaded = run(false);
    ASSERT_EQ(inlined.size(), threaded.size());
    for (size_t i = 0; i < inlined.size(); ++i)
        EXPECT_TRUE(inlined[i] == threaded[i]) << "animator " << i;
    // 300 steps of 1/60 s are 5 s, well past the change to B and the one second B lasts, so x
    // rests at 1. This shows that the two equal runs did move something.
    EXPECT_NEAR(1.0f, rigs[57]->QueryComponent<Transform>()->GetChild(0).GetChild(0).GetLocalPosition().x, 1e-3f) << "B played to its end";
    for (size_t i = 1; i < rigs.size(); ++i)
        DestroyObjectHighLevel(rigs[i]);
    if (ownScheduler)
        DestroyJobScheduler();
}

TEST_F(Rig, ALaterLayerBlendsOverTheBaseOrAddsToItByItsWeight)
{
    // Five steps of B bring its x to 0.5. In mode 0 that is mixed with the base's 0, so weight 0.5
    // gives 0.25. In mode 1 a difference is added, again 0.5 times the weight; y must stay 1,
    // since adding B's whole position at full weight would give 2.
    struct Case
    {
        uint32_t mode;  // 0 override, 1 additive
        float weight;
        float bone2X;   // after half a second of B on layer 1
    } cases[] = {{0, 1.0f, 0.5f}, {0, 0.5f, 0.25f}, {0, 0.0f, 0.0f}, {1, 1.0f, 0.5f}, {1, 0.5f, 0.25f}};
    for (const Case& c : cases)
    {
        ControllerDescription d;
        d.parameters = {{"Speed", motivo::kFloatType, 0.0f}};
        ControllerLayer base;
        base.name = "Base Layer";
        ControllerState stateA = {"A", 1.0f, 1.0f, false, false, {}, {}};
        stateA.transitions.push_back({1, 0.25f, 0.0f, false, {{motivo::statemachine::kConditionGreater, "Speed", 0.5f, 0.0f}}});
        base.states = {stateA, {"B", 1.0f, 1.0f, false, false, {}, {}}};
        ControllerLayer upper;
        upper.name = "Upper";
        upper.states = {{"B", 1.0f, 1.0f, false, false, {}, {}}};
        upper.blendingMode = c.mode;
        upper.defaultWeight = c.weight;
        // The clip list has one slot per state, layer by layer: A and B of the base, then the B of
        // the upper layer. That is why b is passed twice below.
        d.layers = {base, upper};
        std::string failure;
        std::vector<UInt8> block;
        ASSERT_TRUE(BuildControllerConstant(d, block, failure)) << failure;
        // The change clears the animator; the next pass prepares it on the new layers.
        ASSERT_TRUE(controller->SetDefinition(block.data(), block.size(), {PPtr<AnimationClip>(a), PPtr<AnimationClip>(b), PPtr<AnimationClip>(b)}));
        // The last case left the bones posed, and a channel that no layer writes keeps its value,
        // so both are put back.
        bone1->SetLocalRotation(Quaternionf(0, 0, 0, 1));
        bone2->SetLocalPosition(Vector3f(0, 1, 0));
        Step(0.1f, 5);
        EXPECT_NEAR(c.bone2X, bone2->GetLocalPosition().x, 1e-4f) << "mode " << c.mode << " weight " << c.weight;
        EXPECT_NEAR(1.0f, bone2->GetLocalPosition().y, 1e-4f);
        EXPECT_NEAR(45.0, Degrees(bone1->GetLocalRotation()), 0.5) << "the base layer keeps Bone1";
    }
}

TEST_F(Rig, TheManagerKeepsEveryIndexEqualToItsPositionAndPicksTheListWhenAdding)
{
    AnimatorManagerImpl& manager = *GetAnimatorManagerImpl();
    std::vector<GameObject*> extra;
    std::vector<Animator*> listed = {animator};
    for (int i = 0; i < 3; ++i)
    {
        GameObject* go = CreateGameObject("Other", "Transform", nullptr);
        Animator* other = static_cast<Animator*>(AddComponent(*go, ClassID_Animator));
        other->SetAvatar(avatar);
        other->SetController(controller);
        other->AwakeAfterLoad(kDefaultAwakeFromLoad);
        extra.push_back(go);
        listed.push_back(other);
    }
    ASSERT_EQ(4u, manager.updateList.size());
    // The index an animator stores must name its own place after every change to either list; a
    // stale one would point at another animator.
    auto consistent = [&] {
        for (size_t i = 0; i < manager.updateList.size(); ++i)
            EXPECT_EQ(int(i), manager.updateList[i]->GetUpdateListIndex());
        for (size_t i = 0; i < manager.fixedList.size(); ++i)
            EXPECT_EQ(int(i), manager.fixedList[i]->GetFixedListIndex());
    };
    listed[1]->RemoveFromManager();  // from the middle
    EXPECT_EQ(-1, listed[1]->GetUpdateListIndex());
    consistent();
    listed[2]->RemoveFromManager();  // now the last
    consistent();
    EXPECT_EQ(2u, manager.updateList.size());
    // The fixed-step flag takes effect when the animator is added again.
    listed[3]->SetAnimatePhysics(true);
    EXPECT_NE(-1, listed[3]->GetUpdateListIndex());
    listed[3]->RemoveFromManager();
    listed[3]->AddToManager();
    EXPECT_EQ(-1, listed[3]->GetUpdateListIndex());
    EXPECT_EQ(0, listed[3]->GetFixedListIndex());
    consistent();
    for (GameObject* go : extra)
        DestroyObjectHighLevel(go);
    EXPECT_EQ(1u, manager.updateList.size());
    EXPECT_TRUE(manager.fixedList.empty());
    consistent();
}

TEST_F(Rig, PreparationReportsWhatItCannotBindAndGoesOnWhereItCan)
{
    struct Case
    {
        const char* name;
        std::function<void(Rig&)> damage;
        const char* message;  // null: no report
        bool prepared;
        // How many of the three nodes got a transform. It is 3 with prepared false in the case of
        // the short clip list, where the avatar is good and the controller is refused.
        size_t boundTransforms;
    };
    // The table separates two outcomes: a problem with one node or one clip is reported and the
    // rest still prepares, while a refused asset leaves the animator unprepared. The last case
    // reports nothing: it parents a second Bone2 directly to the rig and expects the original one
    // to stay bound.
    const Case cases[] = {
        {"a node without a transform", [](Rig& r) { r.bone2->GetGameObject().SetName("Elsewhere"); },
         "[motivo]: BindSkeleton: cannot find Transform 'Bone2'", true, 2},
        {"a node without a name",
         [](Rig& r) {
             Avatar::NameMap names = r.avatar->GetNames();
             names.erase(names.begin());
             r.avatar->SetDefinition(r.avatar->GetDefinitionBytes().data(), r.avatar->GetDefinitionBytes().size(), names);
         },
         "The Avatar 'Rig' could not be loaded because its data holds a skeleton node without a name.", false, 0},
        {"a clip without muscle data",
         [](Rig& r) {
             AnimationClip* bare = New<AnimationClip>();
             bare->SetName("Bare");
             r.extra.push_back(bare);
             r.controller->SetDefinition(r.controller->GetDefinitionBytes().data(), r.controller->GetDefinitionBytes().size(),
                                         {PPtr<AnimationClip>(r.a), PPtr<AnimationClip>(bare)});
         },
         "Animatorcontroller failed to load AnimationClip Bare", true, 3},
        {"a human clip on a generic avatar",
         [](Rig& r) {
             r.b->SetAnimationType(AnimationClip::kHumanoidAnimationType);
             r.controller->NotifyModified();
         },
         "Generic Animator [Rig] has a human AnimationClip [B] that cannot be applied on non-human Animator", true, 3},
        {"a clip list shorter than the layer's slots",
         [](Rig& r) {
             r.controller->SetDefinition(r.controller->GetDefinitionBytes().data(), r.controller->GetDefinitionBytes().size(),
                                         {PPtr<AnimationClip>(r.a)});
         },
         "The AnimatorController 'Rig' could not be loaded because its data holds a clip list of 1 where its layers play 2.", false, 3},
        {"a second transform of the same name later in the search", [](Rig& r) {
             GameObject* twin = CreateGameObject("Bone2", "Transform", nullptr);
             twin->QueryComponent<Transform>()->SetParent(r.rig->QueryComponent<Transform>());
             r.extraObjects.push_back(twin);
         },
         nullptr, true, 3},
    };
    for (const Case& c : cases)
    {
        // Each case damages a rig of its own, so the fixture is torn down and built again. Reports
        // starts after SetUp, which keeps messages from the set-up out of the count.
        TearDown();
        SetUp();
        Reports reports;
        c.damage(*this);
        animator->Prepare();
        // An animator that cannot prepare asks again each pass; the asset's refusal stays one report.
        for (int pass = 0; pass < 3; ++pass)
            animator->IsPrepared();
        if (c.message != nullptr)
        {
            EXPECT_EQ(1u, reports.Count(c.message)) << c.name;
        }
        else
        {
            EXPECT_TRUE(gReports.empty()) << c.name << ": " << (gReports.empty() ? "" : gReports[0].first);
        }
        EXPECT_EQ(c.prepared, animator->IsPrepared()) << c.name;
        EXPECT_EQ(c.boundTransforms, animator->GetBoundTransforms().size()) << c.name;
        if (c.boundTransforms == 3)
        {
            EXPECT_EQ(bone2->GetInstanceID(), animator->GetBoundTransforms()[2]) << c.name << ": the first in the search is bound";
        }
        if (c.prepared)
        {
            Step(0.1f, 3);
            EXPECT_NEAR(27.0, Degrees(bone1->GetLocalRotation()), 0.5) << c.name << ": A still plays";
        }
        for (Object* o : extra)
            DestroyObjectHighLevel(o);
        for (Object* o : extraObjects)
            DestroyObjectHighLevel(o);
        extra.clear();
        extraObjects.clear();
    }
}

TEST(SampleAnimationClip, MaterialCurvesWriteTheRenderersOwnMaterialThroughTheInstalledTargets)
{
    EnsureModel();
    // The device is static so that it outlives the objects made here, and it is unset at the end
    // so that a later test does not find it by chance.
    static GfxDeviceNull device;
    SetGfxDevice(&device);
    GameObject* go = CreateGameObject("Lamp", "Transform", "MeshRenderer", nullptr);
    Renderer* renderer = static_cast<Renderer*>(go->FindComponentDerivedFrom(ClassID_Renderer));
    renderer->SetMaterialCount(2);
    Vireo::Material* shared[2];
    for (int k = 0; k < 2; ++k)
    {
        shared[k] = Vireo::Material::CreateMaterial(static_cast<Shader*>(nullptr), 0);
        shared[k]->SetColor(FastPropertyName("_Color"), ColorRGBAf(1, 1, 1, 1));
        shared[k]->SetFloat(FastPropertyName("_Glow"), 0.0f);
        shared[k]->SetTextureOffset(FastPropertyName("_MainTex"), Vector2f(0, 0));
        renderer->SetMaterial(shared[k], k);
    }
    AnimationClip* clip = New<AnimationClip>();
    // The names without an index are checked on material 0, and [1]. in front picks material 1.
    // The part after the last dot picks one component, so _Color.g must leave r at 1.
    const std::pair<const char*, float> curves[] = {{"_Color.g", 0.25f}, {"_Glow", 0.75f}, {"[1]._MainTex.offset.y", 0.5f}};
    for (const auto& c : curves)
    {
        AnimationCurve curve = Line(c.second, c.second);
        clip->SetCurve("", ClassID_Material, PPtr<Object>(), c.first, &curve);
    }
    SampleAnimationClip(*go, *clip, 0.5f, 1);
    Vireo::Material* first = renderer->GetMaterial(0).Get();
    Vireo::Material* second = renderer->GetMaterial(1).Get();
    ASSERT_NE(shared[0], first) << "the renderer's own copy";
    EXPECT_FLOAT_EQ(0.25f, first->GetColor(FastPropertyName("_Color")).g);
    EXPECT_FLOAT_EQ(1.0f, first->GetColor(FastPropertyName("_Color")).r);
    EXPECT_FLOAT_EQ(0.75f, first->GetFloat(FastPropertyName("_Glow")));
    EXPECT_FLOAT_EQ(0.5f, second->GetTextureOffset(FastPropertyName("_MainTex")).y);
    EXPECT_FLOAT_EQ(1.0f, shared[0]->GetColor(FastPropertyName("_Color")).g) << "the shared material is untouched";
    // The copies do not go with the renderer, so they are noted before it is destroyed and freed
    // one by one, like the shared ones.
    std::vector<Object*> instances = {first, second};
    DestroyObjectHighLevel(go);
    DestroyObjectHighLevel(clip);
    for (Object* o : instances)
        Object::DestroyObject(o);
    for (Vireo::Material* m : shared)
        Object::DestroyObject(m);
    SetGfxDevice(nullptr);
}

TEST_F(Rig, WithoutARootMotionNodeTheBodyStartsFromTheDefaultPoseAndThenFollowsTheTransform)
{
    Transform& t = *rig->QueryComponent<Transform>();
    // The object stands at 3 when it is prepared, yet the first step puts x at 0: the default
    // pose's first node is at the origin, and there is no root motion node to say otherwise. From
    // the second update on the body follows the transform, so 5 is kept.
    t.SetPosition(Vector3f(3, 0, 0));
    animator->Prepare();
    Step(0.1f);
    EXPECT_NEAR(0.0f, t.GetPosition().x, 1e-5f) << "first update takes the default pose's first node";
    t.SetPosition(Vector3f(5, 0, 0));
    Step(0.1f, 3);
    EXPECT_NEAR(5.0f, t.GetPosition().x, 1e-5f) << "an unanimated first node keeps the body where it is";
    EXPECT_NEAR(5.0f, animator->GetAvatarMemory()->m_AvatarX.t.x, 1e-5f);
}

TEST_F(RootRig, TheRootDeltaOfAGenericAvatarIsTurnedIntoWorldSpaceAndNotScaled)
{
    Transform& t = *rig->QueryComponent<Transform>();
    // A quarter turn about y sends local x to world -z, so 0.1 a step becomes -0.1 on z and five
    // steps reach -0.5. The scale of 2 is there to show that it does not double the step to -0.2.
    t.SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), 3.14159265f / 2));
    t.SetLocalScale(Vector3f(2, 2, 2));
    animator->Prepare();
    Step(0.1f, 5);
    EXPECT_NEAR(0.0f, animator->GetRootDeltaPosition().x, 1e-4f);
    EXPECT_NEAR(-0.1f, animator->GetRootDeltaPosition().z, 1e-4f) << "local x turned a quarter about y";
    EXPECT_NEAR(2.0f, t.GetPosition().x, 1e-4f);
    EXPECT_NEAR(-0.5f, t.GetPosition().z, 1e-3f);
}

namespace
{
    // The level's humanoid four times, each playing one state of a one-layer controller with
    // the IK pass: the standing and the crouching clip (they differ only in the knees), each
    // under foot IK and without it.
    struct HumanRig : ::testing::Test
    {
        // One animator per state of the layer below, with matching indices: 0 stands and 1
        // crouches under foot IK, 2 stands and 3 crouches without it. The tests pick animators by
        // these numbers.
        static const int kCount = 4;
        GameObject* roots[kCount] = {};
        Transform* ankles[kCount] = {};
        Animator* animators[kCount] = {};
        AnimatorController* controllers[kCount] = {};
        AnimationClip* stand = nullptr;
        AnimationClip* crouch = nullptr;
        Avatar* avatar = nullptr;
        // IDs rather than pointers, because destroying one object can free others. The avatar and
        // the clips come first, so they go while the animators still use them.
        std::vector<SInt32> ids;

        void SetUp() override
        {
            EnsureModel();
            AvatarDescription humanoid;
            AnimatorHumanoid(humanoid);
            std::string failure;
            std::vector<UInt8> block;
            Avatar::NameMap names;
            ASSERT_TRUE(BuildHumanAvatar(humanoid, block, names, failure)) << failure;
            avatar = New<Avatar>();
            avatar->SetName("Humanoid");
            ASSERT_TRUE(avatar->SetDefinition(block.data(), block.size(), names));
            stand = New<AnimationClip>();
            crouch = New<AnimationClip>();
            FillHumanoidClip(*stand, kAnimatorStandKnees);
            FillHumanoidClip(*crouch, kAnimatorCrouchKnees);
            BuildMuscleClip(*stand, false);
            BuildMuscleClip(*crouch, false);
            ids = {avatar->GetInstanceID(), stand->GetInstanceID(), crouch->GetInstanceID()};

            ControllerLayer layer;
            layer.ikPass = true;
            layer.states = {{"StandIK", 1, 1, true, true, {}, {}}, {"CrouchIK", 1, 1, true, true, {}, {}},
                            {"Stand", 1, 1, true, false, {}, {}}, {"Crouch", 1, 1, true, false, {}, {}}};
            for (int i = 0; i < kCount; ++i)
            {
                ControllerDescription d;
                d.defaultState = 0;
                // The four controllers differ in this value alone, so differences between the
                // animators come from the state they play.
                layer.defaultState = uint32_t(i);
                d.layers = {layer};
                ASSERT_TRUE(BuildControllerConstant(d, block, failure)) << failure;
                controllers[i] = New<AnimatorController>();
                ASSERT_TRUE(controllers[i]->SetDefinition(block.data(), block.size(),
                                                          {PPtr<AnimationClip>(stand), PPtr<AnimationClip>(crouch), PPtr<AnimationClip>(stand),
                                                           PPtr<AnimationClip>(crouch)}));
                roots[i] = CreateGameObject("Human", "Transform", nullptr);
                roots[i]->QueryComponent<Transform>()->SetPosition(Vector3f(3.0f * i, 0, 1));
                roots[i]->QueryComponent<Transform>()->SetRotation(Quaternionf(0, std::sin(0.3f), 0, std::cos(0.3f)));
                ids.push_back(controllers[i]->GetInstanceID());
                ids.push_back(roots[i]->GetInstanceID());
                std::vector<Transform*> made = {roots[i]->QueryComponent<Transform>()};
                // Node 0 is the root made above, so the loop begins at 1. A parent has to stand
                // before its children in the list, otherwise made[node.parent] would not exist
                // yet.
                for (size_t n = 1; n < humanoid.nodes.size(); ++n)
                {
                    const AvatarNode& node = humanoid.nodes[n];
                    const std::string name = node.path.substr(node.path.rfind('/') == std::string::npos ? 0 : node.path.rfind('/') + 1);
                    GameObject* go = CreateGameObject(name, "Transform", nullptr);
                    Transform* t = go->QueryComponent<Transform>();
                    t->SetParent(made[size_t(node.parent)]);
                    t->SetLocalPosition(Vector3f(node.pose.t.x, node.pose.t.y, node.pose.t.z));
                    made.push_back(t);
                    if (name == "LeftFoot")
                        ankles[i] = t;
                }
                animators[i] = static_cast<Animator*>(AddComponent(*roots[i], ClassID_Animator));
                animators[i]->SetAvatar(avatar);
                animators[i]->SetController(controllers[i]);
                animators[i]->SetCullingMode(0);
                animators[i]->AwakeAfterLoad(kDefaultAwakeFromLoad);
                ASSERT_TRUE(animators[i]->IsPrepared());
            }
        }
        void TearDown() override
        {
            for (SInt32 id : ids)
                if (Object* o = Object::FindLoadedObject(id))
                    DestroyObjectHighLevel(o);
        }
        void Step(float dt, int times = 1)
        {
            for (int k = 0; k < times; ++k)
                Animator::UpdateAnimators(animators, kCount, dt, true, true);
        }
        // The left ankle in the humanoid's own frame.
        Vector3f Ankle(int i)
        {
            Transform* root = roots[i]->QueryComponent<Transform>();
            // Undoes the root's place and turn, so the four ankles can be compared with one
            // another and with fixed numbers.
            return root->InverseTransformPoint(ankles[i]->GetPosition());
        }
    };
}

TEST_F(HumanRig, FootIKLandsTheLeftAnkleOnItsGoalWithEitherClipAndWithoutItTheKneesDecide)
{
    for (int frame = 0; frame < 5; ++frame)
    {
        Step(1.0f / 30.0f);
        // The goal of the clips' left foot, moved back along the foot by its length.
        for (int i : {0, 1})
        {
            // Animators 0 and 1 play different knees but must end at the same point, because foot
            // IK moves the ankle to the goal both clips share.
            EXPECT_NEAR(-0.2f, Ankle(i).x, 1e-3f) << i;
            EXPECT_NEAR(0.25f, Ankle(i).y, 1e-3f) << i;
            EXPECT_NEAR(0.15f, Ankle(i).z, 1e-3f) << i;
        }
        // Without IK the ankle follows the knees, so stand and crouch lie apart. IK also has to
        // move the standing ankle, which shows that the goal is not simply where that clip puts
        // it.
        EXPECT_GT(Magnitude(Ankle(2) - Ankle(3)), 0.02f);
        EXPECT_GT(Magnitude(Ankle(0) - Ankle(2)), 0.02f);
    }
    // The body stays where the clips hold it: no root curves, no root motion.
    EXPECT_NEAR(0.0f, animators[0]->GetRootDeltaPosition().x, 1e-5f);
    EXPECT_NEAR(3.0f, roots[1]->QueryComponent<Transform>()->GetPosition().x, 1e-5f);
}

namespace
{
    float StateTime(Animator& animator)
    {
        // Reads layer 0 of the packed memory, so the animator has to be prepared. After a step it
        // gives the time the current state has reached, which the match below is compared with.
        const motivo::StateMachineMemory& machine = *animator.GetAvatarMemory()->m_ControllerMemory->m_StateMachineMemory[0].Get();
        return machine.m_StateMemoryArray[machine.m_CurrentStateIndex]->m_PreviousTime;
    }
}

TEST_F(HumanRig, ATargetMatchWaitsForItsStartTimeAndEndsInTheStepThatReachesIt)
{
    Animator& animator = *animators[2];
    // Start and end are both 0.35, so there is no span over which the correction could be spread:
    // it has to come whole in the step that reaches 0.35.
    animator.MatchTarget(Vector3f(1, 0, 2), Quaternionf(0, 0, 0, 1), 1, Vector3f(1, 1, 1), 1.0f, 0.35f, 0.35f);
    ASSERT_TRUE(animator.IsMatchingTarget());
    bool ended = false;
    for (int k = 0; k < 8 && !ended; ++k)
    {
        Step(0.1f);
        // The match must end in the step in which the state first reaches 0.35, not one step
        // before or after. The limit of eight steps keeps a match that does not end from looping
        // on.
        const bool reached = StateTime(animator) >= 0.35f;
        ended = !animator.IsMatchingTarget();
        EXPECT_EQ(reached, ended) << "step " << k;
        if (!ended)
        {
            EXPECT_EQ(0.0f, Magnitude(animator.GetRootDeltaPosition())) << "step " << k << ": waiting, no correction";
            EXPECT_EQ(1.0f, animator.GetRootDeltaRotation().w);
        }
    }
    EXPECT_TRUE(ended);
    EXPECT_GT(Magnitude(animator.GetRootDeltaPosition()), 0.1f);
}

TEST_F(HumanRig, FinishingAMatchPutsTheBodyOnTheRequestByTheWeightsAndEndsIt)
{
    Step(0.1f);
    struct Case
    {
        const char* name;
        Vector3f offset;          // of the requested position from the body
        float turn;               // of the requested rotation from the body's, about y
        Vector3f positionWeight;
        float rotationWeight;
    };
    const Case cases[] = {
        {"full weights, the body's rotation", Vector3f(0.5f, 0.2f, -0.3f), 0.0f, Vector3f(1, 1, 1), 1.0f},
        {"no weight on y", Vector3f(0.5f, 0.2f, -0.3f), 0.0f, Vector3f(1, 0, 1), 0.0f},
        {"rotation only", Vector3f(0.5f, 0.2f, -0.3f), 0.8f, Vector3f(0, 0, 0), 1.0f},
        {"no rotation weight", Vector3f(0, 0, 0), 0.8f, Vector3f(1, 1, 1), 0.0f},
    };
    int i = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case takes an animator of its own, so earlier matches do not matter. There are as
        // many cases as kCount; a fifth would run past the array.
        Animator& animator = *animators[i++];
        const motivo::xform body = animator.GetAvatarOutput()->m_HumanPose[1].m_RootX;
        const Quaternionf bodyRotation(body.q.x, body.q.y, body.q.z, body.q.w);
        // Half the angle goes into a quaternion: 0.8 rad gives sin 0.4 and cos 0.4. Multiplied
        // from the left, the turn is about the world's y axis.
        const Quaternionf turn(0, std::sin(c.turn * 0.5f), 0, std::cos(c.turn * 0.5f));
        const Vector3f position = Vector3f(body.t.x, body.t.y, body.t.z) + c.offset;
        const Quaternionf rotation = turn * bodyRotation;
        animator.MatchTarget(position, rotation, 1, c.positionWeight, c.rotationWeight, 0.0f, 1.0f);
        // The window runs from 0 to 1 and the states are still early in it; finishing makes the
        // next step cover the whole distance instead of a part of it.
        animator.FinishTargetMatching();
        Animator* self = &animator;
        Animator::UpdateAnimators(&self, 1, 0.1f, true, true);
        EXPECT_FALSE(animator.IsMatchingTarget());
        const motivo::xform after = animator.GetAvatarOutput()->m_HumanPose[1].m_RootX;
        // Each axis lands by its weight; without rotation weight the delta turns nothing.
        EXPECT_NEAR(c.positionWeight.x > 0 ? position.x : body.t.x, after.t.x, 1e-4f);
        EXPECT_NEAR(c.positionWeight.y > 0 ? position.y : body.t.y, after.t.y, 1e-4f);
        EXPECT_NEAR(c.positionWeight.z > 0 ? position.z : body.t.z, after.t.z, 1e-4f);
        if (c.positionWeight.y == 0)
        {
            EXPECT_NEAR(0.0f, animator.GetRootDeltaPosition().y, 1e-6f);
        }
        const Quaternionf expected = c.rotationWeight > 0 ? rotation : bodyRotation;
        // q and -q are the same rotation, so the size of the dot product is compared with 1.
        EXPECT_NEAR(1.0f, std::fabs(expected.x * after.q.x + expected.y * after.q.y + expected.z * after.q.z + expected.w * after.q.w), 1e-5f);
        if (c.rotationWeight == 0)
        {
            EXPECT_NEAR(1.0f, std::fabs(animator.GetRootDeltaRotation().w), 1e-6f);
        }
    }
}

TEST_F(Rig, ALayersSkeletonMaskKeepsItOffTheNodesItWeighsAtZero)
{
    // Layer 0 plays B (Bone2), the upper layer A (Bone1), each maybe masked.
    struct Case
    {
        const char* name;
        std::vector<std::pair<std::string, float>> baseMask, upperMask;
        double bone1Degrees;
        float bone2X;
        int upperPairs;  // of the prepared mask, -1 for none
    };
    // A weight of 0 shuts a node out, while 0.5 still drives it fully: Bone1 reaches 45 degrees.
    // The prepared mask is dropped, shown as -1, when it holds all three nodes at 1; with one of
    // them at 0.5 its three pairs stay. In the last case the root's entry is second, so it is
    // dropped like the unknown path and one pair is left.
    const Case cases[] = {
        {"no masks", {}, {}, 45.0, 0.5f, -1},
        {"Bone1 at 0 on the upper layer", {}, {{"Bone1", 0.0f}}, 0.0, 0.5f, 1},
        {"Bone1 at 0.5: still driven", {}, {{"Bone1", 0.5f}}, 45.0, 0.5f, 1},
        {"Bone2 at 0 on the base layer", {{"Bone1/Bone2", 0.0f}}, {}, 45.0, 0.0f, -1},
        {"every node at 1: dropped", {}, {{"", 1.0f}, {"Bone1", 1.0f}, {"Bone1/Bone2", 1.0f}}, 45.0, 0.5f, -1},
        {"every node, one at 0.5: kept whole", {}, {{"", 1.0f}, {"Bone1", 0.5f}, {"Bone1/Bone2", 1.0f}}, 45.0, 0.5f, 3},
        {"the root only first, unknown paths dropped", {}, {{"Bone1", 1.0f}, {"", 0.0f}, {"Nowhere", 0.0f}}, 45.0, 0.5f, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ControllerDescription d;
        d.parameters = {{"Speed", motivo::kFloatType, 0.0f}};
        ControllerLayer base, upper;
        base.states = {{"B", 1.0f, 1.0f, false, false, {}, {}}};
        base.skeletonMask = c.baseMask;
        upper.states = {{"A", 1.0f, 1.0f, false, false, {}, {}}};
        upper.skeletonMask = c.upperMask;
        d.layers = {base, upper};
        std::string failure;
        std::vector<UInt8> block;
        ASSERT_TRUE(BuildControllerConstant(d, block, failure)) << failure;
        ASSERT_TRUE(controller->SetDefinition(block.data(), block.size(), {PPtr<AnimationClip>(b), PPtr<AnimationClip>(a)}));
        bone1->SetLocalRotation(Quaternionf(0, 0, 0, 1));
        bone2->SetLocalPosition(Vector3f(0, 1, 0));
        Step(0.1f, 5);
        EXPECT_NEAR(c.bone1Degrees, Degrees(bone1->GetLocalRotation()), 0.5);
        EXPECT_NEAR(c.bone2X, bone2->GetLocalPosition().x, 1e-4f);
        const motivo::SkeletonNodeWeights* mask = animator->GetAvatarMemory()->m_ControllerMemory->m_LayerSkeletonMask[1].Get();
        EXPECT_EQ(c.upperPairs, mask != nullptr ? int(mask->m_Count) : -1);
        if (c.upperPairs == 1)
        {
            EXPECT_EQ(1, mask->m_Data[0].m_Index) << "only Bone1 is kept";
        }
    }
    // A first element of the root's identifier 0 gives the root node.
    ControllerDescription d;
    ControllerLayer only;
    only.states = {{"B", 1.0f, 1.0f, false, false, {}, {}}};
    // Here the root's entry comes first, so it is kept, as index 0 with its weight unchanged. The
    // last case above had it in second place.
    only.skeletonMask = {{"", 0.25f}};
    d.layers = {only};
    std::string failure;
    std::vector<UInt8> block;
    ASSERT_TRUE(BuildControllerConstant(d, block, failure)) << failure;
    ASSERT_TRUE(controller->SetDefinition(block.data(), block.size(), {PPtr<AnimationClip>(b)}));
    ASSERT_TRUE(animator->IsPrepared());
    const motivo::SkeletonNodeWeights* mask = animator->GetAvatarMemory()->m_ControllerMemory->m_LayerSkeletonMask[0].Get();
    ASSERT_NE(nullptr, mask);
    ASSERT_EQ(1u, mask->m_Count);
    EXPECT_EQ(0, mask->m_Data[0].m_Index);
    EXPECT_EQ(0.25f, mask->m_Data[0].m_Weight);
}

TEST_F(HumanRig, AHumanLayerMaskPicksThePartsOfThePoseALaterLayerBlends)
{
    // Layer 0 stands, the upper layer crouches at full weight under its mask.
    auto without = [](std::initializer_list<int> bits) {
        // Clears the given bits from a full mask: bit >> 5 picks the 32-bit word and bit & 31 the
        // place in it. For 1 + 29 = 30 that is word 0, bit 30.
        motivo::HumanPoseMask m = motivo::HumanPoseMask::Full();
        for (int bit : bits)
            m.m_Words[bit >> 5] &= ~(1u << (bit & 31));
        return m;
    };
    struct Case
    {
        const char* name;
        motivo::HumanPoseMask mask;
        float firstKnee, secondKnee;
    };
    // Bit 0 stands for the body and the joint values start at bit 1, so joints 21 and 29, the
    // knees, are at bits 22 and 30. Without the body bit the first pose keeps the standing knees
    // while the second still crouches, which shows that the mask acts on the two poses
    // differently.
    const Case cases[] = {
        {"the whole pose", motivo::HumanPoseMask::Full(), kAnimatorCrouchKnees, kAnimatorCrouchKnees},
        {"without the body: the first pose stays", without({0}), kAnimatorStandKnees, kAnimatorCrouchKnees},
        {"without the knees", without({1 + 21, 1 + 29}), kAnimatorStandKnees, kAnimatorStandKnees},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ControllerDescription d;
        ControllerLayer base, upper;
        base.states = {{"Stand", 1, 1, true, false, {}, {}}};
        upper.states = {{"Crouch", 1, 1, true, false, {}, {}}};
        upper.humanMask = c.mask;
        d.layers = {base, upper};
        std::string failure;
        std::vector<UInt8> block;
        ASSERT_TRUE(BuildControllerConstant(d, block, failure)) << failure;
        ASSERT_TRUE(controllers[0]->SetDefinition(block.data(), block.size(), {PPtr<AnimationClip>(stand), PPtr<AnimationClip>(crouch)}));
        Animator::UpdateAnimators(animators, 1, 0.1f, true, false);
        const motivo::AvatarStepResult& out = *animators[0]->GetAvatarOutput();
        EXPECT_NEAR(c.firstKnee, out.m_HumanPose[0].m_DoFArray[21], 1e-5f);
        EXPECT_NEAR(c.secondKnee, out.m_HumanPose[1].m_DoFArray[21], 1e-5f);
        EXPECT_NEAR(c.secondKnee, out.m_HumanPose[1].m_DoFArray[29], 1e-5f);
    }
}

TEST_F(HumanRig, TheHumanStepsGiveTheSameMemoriesAndBonesOnWorkersAsInline)
{
    const bool ownScheduler = GetJobSchedulerIfCreated() == nullptr;
    if (ownScheduler)
        CreateJobScheduler(8);
    auto run = [&](bool inline_) {
        for (Animator* animator : animators)
            animator->Prepare();
        std::vector<JobScheduler::JobGroupID> taken;
        if (inline_)
            for (JobScheduler::JobGroupID g; (g = GetJobScheduler().BeginGroup(1)) != -1;)
                taken.push_back(g);
        Step(1.0f / 60.0f, 60);
        for (JobScheduler::JobGroupID g : taken)
            GetJobScheduler().WaitForGroup(g);
        std::vector<float> out;
        for (int i = 0; i < kCount; ++i)
        {
            const UInt8* m = reinterpret_cast<const UInt8*>(animators[i]->GetAvatarMemory());
            // A byte from 0 to 255 is exact as a float, so memory and ankle positions fit in one
            // list without loss and are compared without a tolerance.
            for (UInt32 b = 0; b < animators[i]->GetPackedMemorySize(); ++b)
                out.push_back(m[b]);
            const Vector3f ankle = ankles[i]->GetPosition();
            out.insert(out.end(), {ankle.x, ankle.y, ankle.z});
        }
        return out;
    };
    const std::vector<float> inlined = run(true);
    const std::vector<float> threaded = run(false);
    EXPECT_TRUE(inlined == threaded);
    if (ownScheduler)
        DestroyJobScheduler();
}
