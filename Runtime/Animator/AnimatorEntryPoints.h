#pragma once

// What the player loop uses of state-machine animation: the animator manager's passes
// around the legacy animation update. The manager exists only while an animator does.
//
// Not built yet: the state-machine animation code replaces this pair of files. Until then
// no animator manager exists.

class AnimatorManager
{
public:
    virtual void FixedUpdatePass1() = 0;
    virtual void FixedUpdatePass2() = 0;
    virtual void UpdatePass1() = 0;
    virtual void UpdatePass2() = 0;
protected:
    ~AnimatorManager() {}
};

// Null when no animator exists.
AnimatorManager* GetAnimatorManager();
