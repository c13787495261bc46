#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"
#include "Runtime/Serialize/SerializeTypes.h"

struct CoreScriptingClasses;
class BinaryReadTransfer;
class BinaryWriteTransfer;
class PPtrRemapTransfer;
class TypeTreeTransfer;

// One level of the walk over a managed object's serialized fields: one managed class over
// one managed object. The object is held through a GC handle because the runtime's
// collector moves objects while managed code (constructors) runs during the walk.
struct ScriptFieldLevel
{
    UInt32 instanceHandle;              // 0: no object (element description of arrays)
    ScriptingClass* klass;
    bool privateFields;                 // the class carries SerializePrivateVariables
    const CoreScriptingClasses* coreClasses;
    int depth;
};

// Walks the level (base classes first, then the class's own fields) with the transfer.
void TransferScriptFields(const ScriptFieldLevel& level, BinaryWriteTransfer& transfer);
void TransferScriptFields(const ScriptFieldLevel& level, BinaryReadTransfer& transfer);
void TransferScriptFields(const ScriptFieldLevel& level, TypeTreeTransfer& transfer);
void TransferScriptFields(const ScriptFieldLevel& level, PPtrRemapTransfer& transfer);

// The top level over instance of klass at depth 0, with the scripting manager's core classes.
// Does nothing when either is null or no scripting manager exists.
void TransferScriptInstance(ScriptingObject* instance, ScriptingClass* klass, BinaryWriteTransfer& transfer);
void TransferScriptInstance(ScriptingObject* instance, ScriptingClass* klass, BinaryReadTransfer& transfer);
void TransferScriptInstance(ScriptingObject* instance, ScriptingClass* klass, TypeTreeTransfer& transfer);
void TransferScriptInstance(ScriptingObject* instance, ScriptingClass* klass, PPtrRemapTransfer& transfer);

// References to engine objects. The type name is "PPtr<$" + class name + ">", built in a
// buffer of kScriptPPtrTypeNameSize bytes ("PPtr<$>" without one).
enum { kScriptPPtrTypeNameSize = 128 };
const char* MakeScriptPPtrTypeName(ScriptingClass* klass, char* buffer);

bool HasSerializePrivateVariables(ScriptingClass* klass, const CoreScriptingClasses& coreClasses);
bool HasSerializeField(ScriptingClass* klass, ScriptingField* field, const CoreScriptingClasses& coreClasses);
// Whether the walk writes the field of klass: not static, read-only or marked not serialized,
// and public, or private with the class's or the field's serialize attribute.
bool IsSerializedScriptField(ScriptingClass* klass, ScriptingField* field, bool privateFields,
    const CoreScriptingClasses& coreClasses);

// False when the field's class is not a nested serializable class. Otherwise fills out
// (taking a new GC handle the caller frees) and answers whether it holds an object.
bool PrepareNestedClassField(ScriptingField* field, ScriptingClass* fieldClass, UInt32 ownerHandle,
    const ScriptFieldLevel& owner, ScriptFieldLevel& out);
