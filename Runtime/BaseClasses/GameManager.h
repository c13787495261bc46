#pragma once

#include "Runtime/BaseClasses/BaseObject.h"

class Ray;

// Base of every settings and service singleton. The player loop and the level code call the
// hooks through the manager table on the managers that implement them.
class GameManager : public Object
{
    REGISTER_DERIVED_ABSTRACT_CLASS(GameManager, Object)
public:
    explicit GameManager(MemLabelId label) : Object(label) {}
    // Clears every manager-table slot that holds this manager, so no slot points at a
    // destroyed object.
    ~GameManager() override;

    virtual void ResetInterpolations() {}
    virtual void SimulateSecondaryScenes() {}
    virtual void FixedUpdate() {}
    virtual void Interpolate() {}
    virtual void RecreateScene() {}
    virtual bool RaycastAny(const Ray& ray, float distance, int layerMask);
    virtual void SimulateZeroTime() {}
    virtual void ResetConnectionState() {}
    virtual void NetworkUpdate() {}
};

// One per kind for the whole process, loaded from the main data file.
class GlobalGameManager : public GameManager
{
    REGISTER_DERIVED_ABSTRACT_CLASS(GlobalGameManager, GameManager)
public:
    explicit GlobalGameManager(MemLabelId label) : GameManager(label) {}
    const char* GetName() const override;
};

// One per kind for the loaded level.
class LevelGameManager : public GameManager
{
    REGISTER_DERIVED_ABSTRACT_CLASS(LevelGameManager, GameManager)
public:
    explicit LevelGameManager(MemLabelId label) : GameManager(label) {}
    const char* GetName() const override;
};
