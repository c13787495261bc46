#include "Runtime/Camera/SceneCulling.h"

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/CullingParameters.h"
#include "Runtime/Utilities/LogAssert.h"

void CullScene(SceneCullingState& state, CullingParameters& parameters, IntermediateRenderers* /*cameraIntermediate*/,
               VisibleNodes& visible)
{
    if (state.inProgress)
    {
        ErrorString("Recursive culling with the same camera is not possible");
        return;
    }
    state.inProgress = true;
    state.output = &visible;
    state.renderCallbackRenderers.resize_uninitialized(0);
    (void)parameters;
    state.inProgress = false;
}
