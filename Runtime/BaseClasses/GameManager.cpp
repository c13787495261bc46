#include "Runtime/BaseClasses/GameManager.h"

#include "Runtime/BaseClasses/ManagerContext.h"

IMPLEMENT_CLASS(GameManager)
IMPLEMENT_CLASS(GlobalGameManager)
IMPLEMENT_CLASS(LevelGameManager)

GameManager::~GameManager()
{
    ManagerTable& table = GetManagerTable();
    for (int slot = 0; slot < ManagerContext::kManagerCount; ++slot)
        if (table.m_Managers[slot] == this)
            table.m_Managers[slot] = nullptr;
}

// The instance's own class, so the name is right before the class ID is cached.
const char* GlobalGameManager::GetName() const
{
    return Object::ClassIDToString(GetClassIDOfInstance()).c_str();
}

const char* LevelGameManager::GetName() const
{
    return Object::ClassIDToString(GetClassIDOfInstance()).c_str();
}
