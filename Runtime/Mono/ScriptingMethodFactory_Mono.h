/*
 * Declares how ScriptingMethod records are produced, from a class and name or from a runtime
 * method, and released again.
 */
#pragma once

#include "Runtime/Scripting/ScriptingMethod.h"

// Method records of the Mono runtime.
class ScriptingMethodFactory_Mono : public IScriptingMethodFactory
{
public:
    ScriptingMethod* ProduceByName(ScriptingClass* klass, const char* name, int searchFlags) override;
    ScriptingMethod* ProduceFromRuntimeMethod(ScriptingRuntimeMethod* method) override;
    void Release(ScriptingMethod* method) override;
};
