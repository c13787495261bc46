#pragma once

#include "Runtime/BaseClasses/BaseObject.h"

// Base of every settings and service singleton. Managers that the player loop drives each
// frame (physics, networking) do so through their areas' own interfaces.
class GameManager : public Object
{
    REGISTER_DERIVED_ABSTRACT_CLASS(GameManager, Object)
public:
    explicit GameManager(MemLabelId label) : Object(label) {}
    // Clears every manager-table slot that holds this manager, so no slot points at a
    // destroyed object.
    ~GameManager() override;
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
