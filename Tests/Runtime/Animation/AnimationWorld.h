#pragma once

#include <string>
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Animation/AnimationEntryPoints.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Tests/Runtime/Animation/AnimationTestSupport.h"

// A time manager on an injected clock, an animation manager, and one active game object with
// an Animation and a script stand-in. Clips made here are destroyed with the world.
struct AnimationWorld : ::testing::Test
{
    static double s_Clock;
    static double Clock() { return s_Clock; }

    void SetUp() override
    {
        EnsureAnimationModel();
        s_Clock = 0.0;
        TimeManager::SetClock(&Clock);
        time = NewObject<TimeManager>();
        SetManagerInTable(ManagerContext::kTimeManager, time);
        manager = NewObject<AnimationManager>();
        SetManagerInTable(ManagerContext::kAnimationManager, manager);
        go = CreateGameObject("Hero", "Transform", "Animation", nullptr);
        animation = go->QueryComponent<Animation>();
        // Adding a script component by class asks for a script; the stand-in is attached as is.
        script = static_cast<FakeScriptBehaviour*>(Object::CreateObjectOfClass(ClassID_FakeScriptBehaviour, 0, kMemBaseObject, kCreateObjectDefault));
        go->AttachComponent(*script);
    }
    void TearDown() override
    {
        DestroyObjectHighLevel(go, true);
        for (AnimationClip* clip : clips)
            Object::DestroyObject(clip);
        SetManagerInTable(ManagerContext::kAnimationManager, nullptr);
        Object::DestroyObject(manager);
        SetManagerInTable(ManagerContext::kTimeManager, nullptr);
        Object::DestroyObject(time);
        TimeManager::SetClock(nullptr);
    }

    // A legacy clip whose curve runs from 0 to length.
    AnimationClip* MakeClip(const std::string& name, float length, int wrapMode = 0)
    {
        AnimationClip* clip = NewObject<AnimationClip>();
        clip->SetName(name.c_str());
        AnimationCurve curve;
        curve.AddKey(Keyframe(0, 0));
        curve.AddKey(Keyframe(length, 1));
        clip->SetCurve("", 23, PPtr<Object>(), "m_Value", &curve);
        clip->SetWrapMode(wrapMode);
        clips.push_back(clip);
        return clip;
    }
    AnimationClip* Add(const std::string& name, float length, int wrapMode = 0)
    {
        AnimationClip* clip = MakeClip(name, length, wrapMode);
        animation->AddClip(clip);
        return clip;
    }
    // Sets the game time and runs the frame list once.
    void Frame(double t)
    {
        time->SetTime(t);
        manager->Update();
    }

    TimeManager* time = nullptr;
    AnimationManager* manager = nullptr;
    GameObject* go = nullptr;
    Animation* animation = nullptr;
    FakeScriptBehaviour* script = nullptr;
    std::vector<AnimationClip*> clips;
};
