/*
 * Transfers the list of always included shaders and ties the render manager's lifetime to this
 * class's start-up and clean-up callbacks.
 */
#include "Runtime/Camera/GraphicsSettings.h"

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Shaders/Shader.h"

IMPLEMENT_CLASS(GraphicsSettings)
IMPLEMENT_OBJECT_SERIALIZE(GraphicsSettings)

GraphicsSettings::GraphicsSettings(MemLabelId label) : GlobalGameManager(label) {}

GraphicsSettings::~GraphicsSettings() {}

template<class TransferFunction>
void GraphicsSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_AlwaysIncludedShaders, "m_AlwaysIncludedShaders");
}

// Must stay paired with CleanupClass, which frees what is made here.
void GraphicsSettings::InitializeClass()
{
    InitializeRenderManager();
}

void GraphicsSettings::CleanupClass()
{
    CleanupRenderManager();
}
