#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/MessageIdentifier.h"

class Object;

// The parameter of one send, built by the sender. The value word holds an object pointer, an
// integer, a boolean or a float's bits; it is pointer-sized so that an object fits.
struct MessageData
{
    int type;                    // class ID, pseudo class ID or 0 for none
    intptr_t data;
    intptr_t scriptParameter;    // the managed hit object of a controller hit

    MessageData() : type(0), data(0), scriptParameter(0) {}

    void SetInt(int value) { type = kMessageParameterInt; data = value; }
    void SetBool(bool value) { type = kMessageParameterBool; data = value ? 1 : 0; }
    void SetFloat(float value)
    {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof(bits));
        type = kMessageParameterFloat;
        data = intptr_t(bits);
    }
    void SetObject(Object* object, int classID) { type = classID; data = reinterpret_cast<intptr_t>(object); }

    int GetInt() const { return int(data); }
    bool GetBool() const { return data != 0; }
    float GetFloat() const
    {
        uint32_t bits = uint32_t(data);
        float value;
        std::memcpy(&value, &bits, sizeof(value));
        return value;
    }
    template<class T> T* GetObject() const { return reinterpret_cast<T*>(data); }
};

// A handler receives (receiver, message ID, data); the can-handle test tells whether the
// generic handler would do anything for this receiver.
typedef void (*MessageHandlerFunction)(Object* receiver, int messageID, MessageData& data);
typedef bool (*CanHandleMessageFunction)(Object* receiver, int messageID, MessageData& data);

struct ClassMessageTables
{
    std::vector<MessageHandlerFunction> handlers;   // by message ID; null = none
    std::vector<int> parameterTypes;                // declared parameter class ID; 0 = any
    MessageHandlerFunction genericHandler;
    CanHandleMessageFunction canHandle;

    ClassMessageTables() : genericHandler(nullptr), canHandle(nullptr) {}
};

namespace MessageTableInternal
{
    extern std::atomic<uint32_t> gReceiverStamp;
    // The last stamp handed out: every new one is fresh, even after a stamp was given back
    // (MessageTable::Unsilence).
    extern std::atomic<uint32_t> gLastStamp;
}

// Moves on whenever something that decides who receives a message changes: a game object's
// component list, a class's bit in the table, or the table itself. What a sender remembers
// of its receivers (MessageReceiverCache) holds while the stamp stands still. Never 0.
// Objects read on the loading thread move it too, hence the atomic.
inline uint32_t GetMessageReceiverStamp()
{
    return MessageTableInternal::gReceiverStamp.load(std::memory_order_relaxed);
}
// Answers the stamp it set.
inline uint32_t InvalidateMessageReceivers()
{
    uint32_t stamp = MessageTableInternal::gLastStamp.fetch_add(1, std::memory_order_relaxed) + 1;
    if (stamp == 0)
        stamp = MessageTableInternal::gLastStamp.fetch_add(1, std::memory_order_relaxed) + 1;
    MessageTableInternal::gReceiverStamp.store(stamp, std::memory_order_relaxed);
    return stamp;
}

// Some classes' bits for one message, switched off around a piece of work done again and again
// (the physics write-back silences the colliders' transform messages at every fixed step). The
// receivers remembered while silenced hold the next time, and those remembered before hold
// again after, as long as nothing else that decides receivers changed in between.
struct MessageSilence
{
    std::vector<int> classIDs;
    int messageID = -1;
    // The stamps of the table before and while silenced, when the last silence was clean.
    uint32_t outside = 0;
    uint32_t inside = 0;   // 0: none
};

class MessageTable
{
public:
    // Engine initialisation, right after the class registry is built: numbers the messages.
    static void Create();
    // Graphics-side initialisation, after the class post-initialize callbacks: inheritance of
    // the handlers and the supported matrix. Read-only afterwards.
    void Initialize();
    // Player clean-up (the GameObject class's cleanup callback): frees the table and the
    // class-table array.
    static void Cleanup();

    // The largest registered class ID derived from Component, computed once per table.
    int GetMaxClassID();

    bool HasMessageCallback(int classID, const EngineMessage& message) const
    {
        return HasMessageCallback(classID, message.messageID);
    }
    bool HasMessageCallback(int classID, int messageID) const
    {
        if (classID < 0 || classID >= m_ClassCount || messageID < 0 || messageID >= m_MessageCount)
            return false;
        const size_t bit = size_t(classID) + size_t(m_ClassCount) * size_t(messageID);
        return (m_Supported[bit >> 5] >> (bit & 31)) & 1;
    }
    bool CanHandle(Object* receiver, int classID, int messageID) const;
    // Switches one class's bit for a message: the physics write-back silences the colliders'
    // transform messages while it moves their transforms. Out-of-range IDs change nothing.
    void SetMessageCallbackEnabled(int classID, int messageID, bool enabled)
    {
        if (classID < 0 || classID >= m_ClassCount || messageID < 0 || messageID >= m_MessageCount)
            return;
        const size_t bit = size_t(classID) + size_t(m_ClassCount) * size_t(messageID);
        if (bool((m_Supported[bit >> 5] >> (bit & 31)) & 1) == enabled)
            return;
        InvalidateMessageReceivers();
        if (enabled)
            m_Supported[bit >> 5] |= uint32_t(1) << (bit & 31);
        else
            m_Supported[bit >> 5] &= ~(uint32_t(1) << (bit & 31));
    }

    // Switches the silence's bits off, then on again (all of them, as SetMessageCallbackEnabled
    // would one by one).
    void Silence(MessageSilence& silence);
    void Unsilence(MessageSilence& silence);

    const char* GetMessageName(int messageID) const { return m_Messages[messageID].name; }
    int GetMessageParameterType(int messageID) const { return m_Messages[messageID].parameterClassID; }
    const EngineMessage& GetMessage(int messageID) const { return m_Messages[messageID]; }
    // -1 for a name that is not in the table.
    int GetMessageID(const std::string& name) const;

    int GetClassCount() const { return m_ClassCount; }
    int GetMessageCount() const { return m_MessageCount; }
    const ClassMessageTables& GetClassTables(int classID) const { return m_ClassTables[classID]; }

    static void Dispatch(const ClassMessageTables& tables, Object* receiver, int messageID, MessageData& data)
    {
        if (messageID < int(tables.handlers.size()) && tables.handlers[messageID] != nullptr)
            tables.handlers[messageID](receiver, messageID, data);
        else if (tables.genericHandler != nullptr)
            tables.genericHandler(receiver, messageID, data);
    }

private:
    friend void RegisterMessageTable(int, const EngineMessage&, MessageHandlerFunction, int);
    friend void RegisterScriptMessageHandler(int, MessageHandlerFunction, CanHandleMessageFunction);

    MessageTable();
    void BuildMessageList();
    // Sets the bits without moving the stamp; answers whether any changed, and whether all
    // were the other way before.
    bool SwitchBits(const MessageSilence& silence, bool enabled, bool& allSwitched);
    void GrowPendingTables(int size);

    std::vector<uint32_t> m_Supported;              // bit (class ID + class count x message ID)
    std::vector<ClassMessageTables> m_ClassTables;  // by class ID
    int m_ClassCount;
    int m_MessageCount;
    std::vector<EngineMessage> m_Messages;          // copies, by message ID (name order)
    std::map<std::string, int> m_NameToID;

    // Filled by the class initialize callbacks, emptied by Initialize.
    std::vector<ClassMessageTables> m_PendingTables;
    int m_MaxClassID;
};

namespace MessageTableInternal
{
    // Read inline by the accessors below: every message send starts with it.
    extern MessageTable* gTable;
}

// Null before MessageTable::Create and after MessageTable::Cleanup.
inline MessageTable* GetMessageTablePtr()
{
    return MessageTableInternal::gTable;
}
inline MessageTable& GetMessageTable()
{
    return *MessageTableInternal::gTable;
}

// A class's native handler for a message; parameterClassID 0 accepts any parameter type.
void RegisterMessageTable(int classID, const EngineMessage& message, MessageHandlerFunction handler, int parameterClassID = 0);
// The generic handler of a class (script components).
void RegisterScriptMessageHandler(int classID, MessageHandlerFunction handler, CanHandleMessageFunction canHandle);

// Delivers the message to one object when its class handles it.
void SendEngineMessageToObject(Object* object, const EngineMessage& message, MessageData& data);
