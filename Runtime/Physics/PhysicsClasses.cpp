/*
 * Fills the engine's class list with the entry points of the physics classes, one call per class,
 * passing a register function and, where a class has them, start-up and clean-up functions.
 */
#include "Runtime/Physics/PhysicsClasses.h"

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/EngineClassList.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SphereCollider.h"
#include "Runtime/Physics/TerrainCollider.h"

void RegisterPhysicsClasses()
{
    // This entry carries the kit's lifetime: PhysicsManager::InitializeClass creates the SDK and
    // the scenes, and its CleanupClass releases them.
    SetEngineClassCallbacks(ClassID_PhysicsManager, &PhysicsManager::RegisterClass, &PhysicsManager::InitializeClass, nullptr,
                            &PhysicsManager::CleanupClass);
    SetEngineClassCallbacks(ClassID_Rigidbody, &Rigidbody::RegisterClass, &Rigidbody::InitializeClass, nullptr,
                            &Rigidbody::CleanupClass);
    SetEngineClassCallbacks(ClassID_Collider, &Collider::RegisterClass, &Collider::InitializeClass, nullptr,
                            &Collider::CleanupClass);
    // The box, sphere and capsule entries pass null for start-up and clean-up, so they supply
    // nothing but their registration.
    SetEngineClassCallbacks(ClassID_BoxCollider, &BoxCollider::RegisterClass, nullptr, nullptr, nullptr);
    SetEngineClassCallbacks(ClassID_SphereCollider, &SphereCollider::RegisterClass, nullptr, nullptr, nullptr);
    SetEngineClassCallbacks(ClassID_CapsuleCollider, &CapsuleCollider::RegisterClass, nullptr, nullptr, nullptr);
    // The start-up function matters here: it registers the handler that drops a collider's shape
    // when its mesh is deleted. The clean-up function is empty.
    SetEngineClassCallbacks(ClassID_MeshCollider, &MeshCollider::RegisterClass, &MeshCollider::InitializeClass, nullptr,
                            &MeshCollider::CleanupClass);
    SetEngineClassCallbacks(ClassID_CharacterController, &CharacterController::RegisterClass,
                            &CharacterController::InitializeClass, nullptr, &CharacterController::CleanupClass);
    SetEngineClassCallbacks(ClassID_TerrainCollider, &TerrainCollider::RegisterClass, &TerrainCollider::InitializeClass,
                            nullptr, &TerrainCollider::CleanupClass);
}
