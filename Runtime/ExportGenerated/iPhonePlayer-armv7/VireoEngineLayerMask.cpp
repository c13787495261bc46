// Internal calls of VireoEngine.LayerMask, in the order the managed class declares them.
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallRegistry.h"
#include "Runtime/Scripting/ScriptingStrings.h"

namespace
{
    // A null name is looked up as the empty one.
    int LayerMask_CUSTOM_NameToLayer(ScriptingString* layerName)
    {
        return LayerNameToIndex(ScriptingStringToStdString(layerName));
    }
}

VIREO_REGISTER_INTERNAL_CALL(VireoEngine_LayerMask__NameToLayer, LayerMask_CUSTOM_NameToLayer)
