#pragma once

#include "Runtime/BaseClasses/BaseObject.h"

// One row of the generated class list. The first rows are the registration wrappers in the
// order RegisterEngineClassList runs them; the rows after them are the bases that have no wrapper
// and register only when a derived class registers them.
struct EngineClassInfo
{
    int classID;
    const char* name;
    int baseClassID;    // -1 for Object
    bool isAbstract;
    bool hasWrapper;
    ClassCallback* registerClass;
    ClassCallback* initialize;
    ClassCallback* postInitialize;
    ClassCallback* cleanup;
};

enum
{
    kEngineClassWrapperCount = 80,
    kEngineClassCount = 83
};

// The whole list, kEngineClassCount rows.
const EngineClassInfo* GetEngineClassList();

// Some rows name classes whose types live in a library the object model does not link (input,
// the settings managers, the scripting bridge). That library fills in their register function
// and start-up callbacks here, from its own registration function, before
// RegisterEngineClassList runs; the row keeps its place, name and base. False for a
// class ID without a row; filling a row again replaces its callbacks.
bool SetEngineClassCallbacks(int classID, ClassCallback* registerClass, ClassCallback* initialize,
                             ClassCallback* postInitialize, ClassCallback* cleanup);

// Hands every wrapper row to the class registry, in list order (RegisterClassCallbacks).
void RegisterEngineClassList();
