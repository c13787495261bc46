#pragma once

#include "Runtime/Animation/Animation.h"
#include "Runtime/BaseClasses/GameManager.h"

// Advances every listed Animation once per frame, or once per fixed step for the components
// that animate physics.
class AnimationManager : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(AnimationManager, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE()
public:
    typedef IntrusiveList<Animation> AnimationList;

    explicit AnimationManager(MemLabelId label);
    ~AnimationManager() override;

    void SetName(const char*) override {}

    // The fixed list during a fixed step, otherwise the frame list, with the time manager's
    // current time. Components added meanwhile wait for the next pass.
    virtual void Update();

    void AddToUpdateList(Animation& animation) { m_UpdateList.push_back(animation.GetManagerNode()); }
    void AddToFixedUpdateList(Animation& animation) { m_FixedUpdateList.push_back(animation.GetManagerNode()); }
    AnimationList& GetUpdateList() { return m_UpdateList; }
    AnimationList& GetFixedUpdateList() { return m_FixedUpdateList; }

private:
    AnimationList m_UpdateList;
    AnimationList m_FixedUpdateList;
};

// Null before the global managers exist.
AnimationManager* GetAnimationManagerPtr();
