#pragma once

// What the player loop uses of state-machine animation: the animator manager's passes
// around the legacy animation update. The manager answers only while an animator exists.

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

// Hands the animator classes to the engine's class list.
void RegisterAnimatorClasses();
