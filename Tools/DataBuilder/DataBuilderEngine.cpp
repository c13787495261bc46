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
    // The class initializers install their message handlers into the table: it must exist
    // and number the messages first, as in the player's start-up.
    MessageTable::Create();
    InitManagerTableClassIDs();
    Object::RunClassInitializers();
    GetMessageTable().Initialize();
    TagManager::RegisterDefaultTags();
}
