/*
 * Carries text messages from native code on any thread to scripts on the main thread.
 * QueueScriptMessage builds an owned message and appends it to the shared queue under the mutex;
 * DeliverQueuedScriptMessages swaps the queued batch out, looks up each target object and hands
 * the argument to the scripting backend. ConvertScriptMessageArg then turns that argument into a
 * managed value, recursing through arrays. The text and argument classes own their heap memory, so
 * a message stays valid after the caller's strings are gone.
 */
#include "PlatformDependent/iOSPlayer/ScriptMessageQueue.h"

#include <cstring>
#include <utility>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Memory/MemoryMacros.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/BaseClasses/ScriptingBackend.h"

// ---- MessageText

MessageText::MessageText(const char* text)
    : m_Length(0), m_Data(nullptr)
{
    if (text != nullptr)
        Assign(text, int32_t(std::strlen(text)));
}

// The bytes need no terminator. Zero bytes inside the range are copied and counted by length(),
// though a reader of c_str() stops at the first one.
MessageText::MessageText(const char* bytes, int32_t length)
    : m_Length(0), m_Data(nullptr)
{
    Assign(bytes, length);
}

MessageText::MessageText(const MessageText& other)
    : m_Length(0), m_Data(nullptr)
{
    Assign(other.m_Data, other.m_Length);
}

// Takes over the heap copy and leaves the source as the empty text, so its destructor frees
// nothing.
MessageText::MessageText(MessageText&& other) noexcept
    : m_Length(other.m_Length), m_Data(other.m_Data)
{
    other.m_Length = 0;
    other.m_Data = nullptr;
}

MessageText& MessageText::operator=(const MessageText& other)
{
    // On self-assignment, Free would destroy the very bytes that Assign is about to copy.
    if (this != &other)
    {
        // Assign neither releases old memory nor resets the members when the source is empty, so
        // Free has to come first.
        Free();
        Assign(other.m_Data, other.m_Length);
    }
    return *this;
}

MessageText& MessageText::operator=(MessageText&& other) noexcept
{
    if (this != &other)
    {
        Free();
        m_Length = other.m_Length;
        m_Data = other.m_Data;
        other.m_Length = 0;
        other.m_Data = nullptr;
    }
    return *this;
}

MessageText::~MessageText()
{
    Free();
}

// Expects an empty object, since it overwrites m_Data without freeing it. Null bytes or a length
// of zero or less leave the text empty. For "abc" with length 3 it allocates 4 bytes and puts the
// terminator at index 3.
void MessageText::Assign(const char* bytes, int32_t length)
{
    if (bytes == nullptr || length <= 0)
        return;
    m_Data = static_cast<char*>(VIREO_MALLOC(kMemString, size_t(length) + 1));
    if (m_Data == nullptr)
        return; // the memory manager has reported it; the text stays empty
    std::memcpy(m_Data, bytes, size_t(length));
    m_Data[length] = '\0';
    m_Length = length;
}

void MessageText::Free()
{
    if (m_Data != nullptr)
        VIREO_FREE(kMemString, m_Data);
    m_Data = nullptr;
    m_Length = 0;
}

// ---- ScriptMessageArg

ScriptMessageArg::ScriptMessageArg()
    : type(kScriptMessageArgNone), intValue(0), floatValue(0.0f), arrayCount(0), arrayValue(nullptr)
{
}

// The array members start empty because CopyArrayFrom reaches FreeArray, which would otherwise
// delete an uninitialised pointer.
ScriptMessageArg::ScriptMessageArg(const ScriptMessageArg& other)
    : type(other.type), intValue(other.intValue), floatValue(other.floatValue), textValue(other.textValue)
    , arrayCount(0), arrayValue(nullptr)
{
    CopyArrayFrom(other);
}

ScriptMessageArg::ScriptMessageArg(ScriptMessageArg&& other) noexcept
    : type(other.type), intValue(other.intValue), floatValue(other.floatValue), textValue(std::move(other.textValue))
    , arrayCount(other.arrayCount), arrayValue(other.arrayValue)
{
    // The array now has a new owner; clearing the source prevents a double delete. The source
    // keeps its type, so a moved-from array argument reads as an array of no elements.
    other.arrayCount = 0;
    other.arrayValue = nullptr;
}

ScriptMessageArg& ScriptMessageArg::operator=(const ScriptMessageArg& other)
{
    if (this != &other)
    {
        type = other.type;
        intValue = other.intValue;
        floatValue = other.floatValue;
        textValue = other.textValue;
        FreeArray();
        CopyArrayFrom(other);
    }
    return *this;
}

ScriptMessageArg& ScriptMessageArg::operator=(ScriptMessageArg&& other) noexcept
{
    if (this != &other)
    {
        type = other.type;
        intValue = other.intValue;
        floatValue = other.floatValue;
        textValue = std::move(other.textValue);
        FreeArray();
        arrayCount = other.arrayCount;
        arrayValue = other.arrayValue;
        other.arrayCount = 0;
        other.arrayValue = nullptr;
    }
    return *this;
}

ScriptMessageArg::~ScriptMessageArg()
{
    FreeArray();
}

// The old elements are destroyed, not carried over, and a count of zero or less leaves no array.
// The type is left alone, so the caller sets it separately.
void ScriptMessageArg::ResizeArray(int32_t count)
{
    FreeArray();
    if (count <= 0)
        return;
    arrayValue = new ScriptMessageArg[size_t(count)];
    // Set only after the allocation, so a throwing new leaves the argument with a null array and
    // count 0.
    arrayCount = count;
}

void ScriptMessageArg::CopyArrayFrom(const ScriptMessageArg& other)
{
    if (other.arrayCount <= 0 || other.arrayValue == nullptr)
        return;
    ResizeArray(other.arrayCount);
    // Element assignment calls CopyArrayFrom in turn, which is how nested arrays are copied to
    // their full depth.
    for (int32_t i = 0; i < arrayCount; ++i)
        arrayValue[i] = other.arrayValue[i];
}

// Deleting the elements runs their destructors, which release nested arrays and texts. Resetting
// both members makes a second call harmless.
void ScriptMessageArg::FreeArray()
{
    delete[] arrayValue;
    arrayValue = nullptr;
    arrayCount = 0;
}

// ---- The queue

namespace
{
    // Number of ConvertScriptMessageArg calls now in progress. It has no lock because conversion
    // belongs to the main thread.
    int gConvertDepth = 0;
}

ScriptMessageQueue& GetScriptMessageQueue()
{
    // The first use may come from two plug-in threads at once before the first frame: a
    // function-local static is initialised exactly once. It is never destroyed, so a thread
    // that queues during process exit still finds it.
    static ScriptMessageQueue* queue = new ScriptMessageQueue();
    return *queue;
}

void QueueScriptMessage(const char* objectName, const char* methodName, const char* text)
{
    // The texts are copied before the lock is taken, so other threads do not wait for these
    // allocations.
    ScriptMessage message;
    message.objectName = MessageText(objectName);
    message.methodName = MessageText(methodName);
    message.argument.type = kScriptMessageArgText;
    message.argument.intValue = -1;
    message.argument.floatValue = -1.0f;
    message.argument.textValue = MessageText(text);

    ScriptMessageQueue& queue = GetScriptMessageQueue();
    AutoLock lock(queue.mutex);
    // The new element is filled by move, so under the lock the text buffers only change owner.
    queue.messages.push_back() = std::move(message);
}

// A pass ends when a round finds the queue empty. With A and B queued, and A's script queueing C,
// round one delivers A and B, round two delivers C, and round three returns.
void DeliverQueuedScriptMessages(ScriptMessageQueue& queue)
{
    // The scripts run without the queue's lock: a script that waits for a worker which is
    // queueing a message would otherwise wait for ever. Each round takes what is queued so far;
    // what arrives meanwhile, from a script or another thread, is the next round of this pass.
    dynamic_array<ScriptMessage> batch(kMemDefault);
    for (;;)
    {
        {
            AutoLock lock(queue.mutex);
            // The batch must be empty before the swap, or the messages just delivered would go
            // back into the queue.
            batch.clear();
            batch.swap(queue.messages);
        }
        if (batch.empty())
            return;

        for (const ScriptMessage& message : batch)
        {
            // The object is looked up at delivery, message by message, so an earlier message's
            // script can affect whether a later one finds its target.
            Transform* transform = FindActiveGameObjectByPath(message.objectName.c_str());
            if (transform == nullptr)
            {
                PrintConsole("SendMessage: object %s not found!\n", message.objectName.c_str());
                continue;
            }
            if (!GetScriptingBackend().SendScriptMessage(transform->GetGameObject(), message.methodName.c_str(), message.argument))
                PrintConsole("SendMessage: object %s does not have receiver for function %s!\n",
                             message.objectName.c_str(), message.methodName.c_str());
        }
    }
}


ScriptingObject* ConvertScriptMessageArg(const ScriptMessageArg& argument, const ScriptMessageValueFactory& factory)
{
    // Counts this call in and, through the destructor, out again on every return path.
    struct DepthScope
    {
        DepthScope() { ++gConvertDepth; }
        ~DepthScope() { --gConvertDepth; }
    } depth;
    // The outermost call runs at depth 1, so level 10 is still converted. At level 11 every
    // argument, even a plain integer, becomes null, which also bounds the recursion.
    if (gConvertDepth > 10)
        return nullptr;

    switch (argument.type)
    {
        case kScriptMessageArgInt:
            return factory.newInt32(argument.intValue);
        case kScriptMessageArgFloat:
            return factory.newSingle(argument.floatValue);
        case kScriptMessageArgText:
            return factory.newString(argument.textValue.c_str(), argument.textValue.length());
        case kScriptMessageArgArray:
        {
            // An array without elements still gives a managed array of length 0, not null.
            // Elements that convert to null keep their index.
            ScriptingObject* array = factory.newObjectArray(argument.arrayCount);
            for (int32_t i = 0; i < argument.arrayCount; ++i)
                factory.setArrayElement(array, i, ConvertScriptMessageArg(argument.arrayValue[i], factory));
            return array;
        }
        default:
            return nullptr;
    }
}
