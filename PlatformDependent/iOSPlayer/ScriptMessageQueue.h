#pragma once

#include <cstdint>
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/dynamic_array.h"

namespace Vireo { class GameObject; }
struct ScriptingObject;

// Native plug-ins answer the scripts by naming a game object, a method and a text. The
// messages are queued from any thread and delivered on the main thread once per frame, in
// queuing order.

// An owned copy of a text: its byte length and a NUL-terminated heap copy. Null with length 0
// is the empty text.
class MessageText
{
public:
    MessageText() : m_Length(0), m_Data(nullptr) {}
    // A null text is taken as the empty text.
    explicit MessageText(const char* text);
    MessageText(const char* bytes, int32_t length);
    MessageText(const MessageText& other);
    MessageText(MessageText&& other) noexcept;
    MessageText& operator=(const MessageText& other);
    MessageText& operator=(MessageText&& other) noexcept;
    ~MessageText();

    int32_t length() const { return m_Length; }
    const char* c_str() const { return m_Data != nullptr ? m_Data : ""; }

private:
    void Assign(const char* bytes, int32_t length);
    void Free();

    int32_t m_Length;
    char* m_Data;
};

enum ScriptMessageArgType
{
    kScriptMessageArgNone = 1,
    kScriptMessageArgInt = 2,
    kScriptMessageArgFloat = 3,
    kScriptMessageArgText = 4,
    kScriptMessageArgArray = 5
};

// The argument of a message; an array holds further arguments, copied deeply. Any type code
// outside 1 to 5 reads as none.
struct ScriptMessageArg
{
    ScriptMessageArg();
    ScriptMessageArg(const ScriptMessageArg& other);
    ScriptMessageArg(ScriptMessageArg&& other) noexcept;
    ScriptMessageArg& operator=(const ScriptMessageArg& other);
    ScriptMessageArg& operator=(ScriptMessageArg&& other) noexcept;
    ~ScriptMessageArg();

    // Replaces the array with count default (none) arguments.
    void ResizeArray(int32_t count);

    int32_t type;
    int32_t intValue;
    float floatValue;
    MessageText textValue;
    int32_t arrayCount;
    ScriptMessageArg* arrayValue;

private:
    void CopyArrayFrom(const ScriptMessageArg& other);
    void FreeArray();
};

struct ScriptMessage
{
    MessageText objectName;
    MessageText methodName;
    ScriptMessageArg argument;
};

// One per process, created on first use and never destroyed.
struct ScriptMessageQueue
{
    ScriptMessageQueue() : messages(kMemDefault) {}

    Mutex mutex;
    dynamic_array<ScriptMessage> messages;
};

// Any thread. Null names and a null text are taken as empty.
void QueueScriptMessage(const char* objectName, const char* methodName, const char* text);
ScriptMessageQueue& GetScriptMessageQueue();
// Main thread, once per frame. Each message goes to the active game object of its name; one
// that no active object has, or that no script on the object receives, leaves a console line
// and is dropped. Messages queued during the pass (by the scripts or by other threads) are
// delivered in the same pass.
void DeliverQueuedScriptMessages(ScriptMessageQueue& queue);

// Each message goes to the scripting backend's SendScriptMessage, which converts the argument
// with ConvertScriptMessageArg; without a backend there are no scripts and nothing receives it.

// Makes managed values for ConvertScriptMessageArg; the scripting bridge provides one.
struct ScriptMessageValueFactory
{
    ScriptingObject* (*newInt32)(int32_t value);                  // boxed "System" "Int32"
    ScriptingObject* (*newSingle)(float value);                   // boxed "System" "Single"
    ScriptingObject* (*newString)(const char* bytes, int32_t length); // UTF-8; the empty string on failure
    ScriptingObject* (*newObjectArray)(int32_t count);            // "System" "Object"[count]
    void (*setArrayElement)(ScriptingObject* array, int32_t index, ScriptingObject* element);
};

// The managed value of an argument: null for none and unknown types, and for arrays nested
// deeper than 10 levels (the outermost argument is the first level). Main thread only.
ScriptingObject* ConvertScriptMessageArg(const ScriptMessageArg& argument, const ScriptMessageValueFactory& factory);
