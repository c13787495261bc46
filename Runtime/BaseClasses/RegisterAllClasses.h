#pragma once

#include "Runtime/BaseClasses/BaseObject.h"

// One row of the generated class list. The first rows are the registration wrappers in the
// order RegisterAllClasses runs them; the rows after them are the bases that have no wrapper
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
    kEngineClassWrapperCount = 78,
    kEngineClassCount = 81
};

// The whole list, kEngineClassCount rows.
const EngineClassInfo* GetEngineClassList();
