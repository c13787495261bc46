#include "Tools/DataBuilder/DataBuilderEngine.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Tags.h"

void InitializeDataBuilderEngine()
{
    static bool initialized = false;
    if (initialized)
        return;
    initialized = true;
    RegisterAllClasses();
    Object::RunClassRegistration();
    InitManagerTableClassIDs();
    Object::RunClassInitializers();
    MessageTable::Create();
    GetMessageTable().Initialize();
    TagManager::RegisterDefaultTags();
}
