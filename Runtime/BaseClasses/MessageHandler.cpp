/*
 * Decides which class receives which engine message and sends messages accordingly. Create numbers
 * the messages, the two register functions then collect handlers per class in pending tables, and
 * Initialize adds inherited handlers and turns the result into the final tables plus one support
 * bit per class and message. Silence and Unsilence flip such bits later without touching the
 * handlers. A shared stamp moves with these changes and is set back when a silence is cleanly
 * undone.
 */
#include "Runtime/BaseClasses/MessageHandler.h"
#include <algorithm>
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

MessageTable* MessageTableInternal::gTable = nullptr;
std::atomic<uint32_t> MessageTableInternal::gReceiverStamp{1};
std::atomic<uint32_t> MessageTableInternal::gLastStamp{1};

namespace
{
    // Gives the stamp a value it had for the table's present state, unless another thread
    // moved it meanwhile.
    bool ReturnStamp(uint32_t expected, uint32_t stamp)
    {
        // When the exchange fails, the callers go on to InvalidateMessageReceivers, so a change
        // made by another thread is not hidden behind an old stamp.
        return MessageTableInternal::gReceiverStamp.compare_exchange_strong(expected, stamp, std::memory_order_relaxed);
    }
}

MessageTable::MessageTable()
    : m_ClassCount(0), m_MessageCount(0), m_MaxClassID(-1)
{
}

void MessageTable::Create()
{
    if (MessageTableInternal::gTable != nullptr)
        return;
    MessageTableInternal::gTable = new MessageTable();
    // Numbering has to come before any handler is registered, because RegisterMessageTable files
    // handlers under message.messageID and drops those with a negative one.
    MessageTableInternal::gTable->BuildMessageList();
    InvalidateMessageReceivers();
}

void MessageTable::Cleanup()
{
    delete MessageTableInternal::gTable;
    MessageTableInternal::gTable = nullptr;
    InvalidateMessageReceivers();
}

// IDs follow the sorted order of the names, not the order of the list, because the map is walked
// in key order. Definitions listed as "B", "A", "B" give "A" the ID 0 and both "B" definitions the
// ID 1.
void MessageTable::BuildMessageList()
{
    // The first definition of a name stands; later ones must agree with it.
    std::map<std::string, EngineMessage*> byName;
    for (EngineMessage* m = EngineMessage::GetList(); m != nullptr; m = m->next)
    {
        if (m->options & kExcludeFromMessageTable)
            continue;
        std::map<std::string, EngineMessage*>::iterator found = byName.find(m->name);
        if (found == byName.end())
        {
            byName.insert(std::make_pair(std::string(m->name), m));
            continue;
        }
        const EngineMessage& first = *found->second;
        const std::string conflict = std::string("There are conflicting definitions of the message: ") + m->name +
                                     ". The parameter of one message has to be the same across all definitions of that message.";
        // Conflicts are only reported: the later definition still gets the shared ID, while the
        // table goes on using the parameter type and options of the first.
        if (first.parameterClassID != m->parameterClassID)
            ErrorString(conflict);
        // A missing type name counts as equal to an empty one.
        const char* a = first.scriptParameterTypeName != nullptr ? first.scriptParameterTypeName : "";
        const char* b = m->scriptParameterTypeName != nullptr ? m->scriptParameterTypeName : "";
        if (std::strcmp(a, b) != 0)
            ErrorString(conflict);
        if (first.options != m->options)
            ErrorString(std::string("There are conflicting options of the message: ") + m->name);
    }

    m_Messages.clear();
    m_Messages.reserve(byName.size());
    m_NameToID.clear();
    int id = 0;
    for (std::map<std::string, EngineMessage*>::iterator i = byName.begin(); i != byName.end(); ++i, ++id)
    {
        // The table holds copies, placed so that m_Messages[id] has the ID id. Initialize and
        // CanHandle read options from these copies, not from the listed definitions.
        m_Messages.push_back(*i->second);
        m_Messages.back().messageID = id;
        m_NameToID.insert(std::make_pair(i->first, id));
    }
    m_MessageCount = int(m_Messages.size());

    // Writes the ID back into each listed definition, duplicates included, so a sender or a
    // registration may use whichever one it has at hand.
    for (EngineMessage* m = EngineMessage::GetList(); m != nullptr; m = m->next)
    {
        if (m->options & kExcludeFromMessageTable)
        {
            m->messageID = -1;
            continue;
        }
        std::map<std::string, int>::iterator found = m_NameToID.find(m->name);
        m->messageID = found != m_NameToID.end() ? found->second : -1;
    }
}

int MessageTable::GetMessageID(const std::string& name) const
{
    std::map<std::string, int>::const_iterator found = m_NameToID.find(name);
    return found != m_NameToID.end() ? found->second : -1;
}

int MessageTable::GetMaxClassID()
{
    if (m_MaxClassID < 0)
    {
        std::vector<int> components;
        Object::CollectDerivedClassIDs(ClassID_Component, components, false);
        // Taking the last entry as the maximum relies on the collected IDs being in ascending
        // order. The result is kept, so later calls do not collect again.
        m_MaxClassID = components.empty() ? ClassID_Component : components.back();
    }
    return m_MaxClassID;
}

void MessageTable::GrowPendingTables(int size)
{
    // Only grows, and growing may move the entries, so callers take their reference to an entry
    // after this call.
    if (int(m_PendingTables.size()) < size)
        m_PendingTables.resize(size);
}

void RegisterMessageTable(int classID, const EngineMessage& message, MessageHandlerFunction handler, int parameterClassID)
{
    // Handlers are installed by the class initialize callbacks, after MessageTable::Create.
    Assert(MessageTableInternal::gTable != nullptr);
    if (MessageTableInternal::gTable == nullptr)
        return;
    MessageTable& table = *MessageTableInternal::gTable;
    const int messageID = message.messageID;
    // A message outside the table (never numbered) cannot be dispatched through it.
    if (messageID < 0 || classID < 0)
        return;
    // Sizing for the highest component class at once avoids a resize per class: with a maximum of
    // 200, registering class 50 already makes 201 entries.
    table.GrowPendingTables(std::max(table.GetMaxClassID(), classID) + 1);
    ClassMessageTables& tables = table.m_PendingTables[classID];
    if (int(tables.handlers.size()) <= messageID)
    {
        // Both arrays grow together so that one message ID indexes either. Registering message 7
        // first gives 8 entries, with 0 to 6 null, meaning no handler.
        tables.handlers.resize(messageID + 1, nullptr);
        tables.parameterTypes.resize(messageID + 1, 0);
    }
    // Registering the same class and message again replaces the earlier handler.
    tables.handlers[messageID] = handler;
    tables.parameterTypes[messageID] = parameterClassID;
}

void RegisterScriptMessageHandler(int classID, MessageHandlerFunction handler, CanHandleMessageFunction canHandle)
{
    Assert(MessageTableInternal::gTable != nullptr);
    if (MessageTableInternal::gTable == nullptr)
        return;
    MessageTable& table = *MessageTableInternal::gTable;
    if (classID < 0)
        return;
    table.GrowPendingTables(std::max(table.GetMaxClassID(), classID) + 1);
    ClassMessageTables& tables = table.m_PendingTables[classID];
    tables.genericHandler = handler;
    tables.canHandle = canHandle;
}

// Belongs after all registrations, since it consumes the pending tables and leaves them empty.
void MessageTable::Initialize()
{
    std::vector<int> classIDs;
    Object::CollectDerivedClassIDs(ClassID_Object, classIDs, false);
    if (!classIDs.empty())
        GrowPendingTables(classIDs.back() + 1);

    // Inherit what a class lacks from its ancestors, nearest first.
    for (int classID : classIDs)
    {
        ClassMessageTables& tables = m_PendingTables[classID];
        // Only empty entries are filled, so a nearer ancestor's handler wins over a farther one.
        // The walk stops before ClassID_Object, so handlers registered for that class itself are
        // not inherited.
        for (int ancestor = Object::GetSuperClassID(classID); ancestor != ClassID_Object; ancestor = Object::GetSuperClassID(ancestor))
        {
            const ClassMessageTables& inherited = m_PendingTables[ancestor];
            for (size_t m = 0; m < inherited.handlers.size(); ++m)
            {
                if (inherited.handlers[m] == nullptr)
                    continue;
                if (tables.handlers.size() <= m)
                {
                    tables.handlers.resize(m + 1, nullptr);
                    tables.parameterTypes.resize(m + 1, 0);
                }
                if (tables.handlers[m] == nullptr)
                {
                    // The declared parameter type travels with its handler, because the check
                    // below compares it with the message's type.
                    tables.handlers[m] = inherited.handlers[m];
                    tables.parameterTypes[m] = inherited.parameterTypes[m];
                }
            }
            if (tables.genericHandler == nullptr && inherited.genericHandler != nullptr)
            {
                tables.genericHandler = inherited.genericHandler;
                tables.canHandle = inherited.canHandle;
            }
        }
    }

    m_ClassTables = m_PendingTables;
    m_ClassCount = int(m_ClassTables.size());
    // Adding 31 rounds up to whole words: 10 classes and 7 messages need 70 bits, which gives 3
    // words.
    m_Supported.assign((size_t(m_ClassCount) * size_t(m_MessageCount) + 31) / 32, 0);

    for (int c = 0; c < m_ClassCount; ++c)
    {
        const ClassMessageTables& tables = m_ClassTables[c];
        for (int m = 0; m < m_MessageCount; ++m)
        {
            const bool own = m < int(tables.handlers.size()) && tables.handlers[m] != nullptr;
            // A generic handler counts only for messages marked kSendToScripts; a handler
            // registered for the message itself needs no such option.
            bool supported = own || (tables.genericHandler != nullptr && (m_Messages[m].options & kSendToScripts));
            if (supported && own)
            {
                const int declared = tables.parameterTypes[m];
                // A declared type of 0 is not checked. A mismatch clears support for this class
                // and message even if a generic handler could have taken it.
                if (declared != 0 && declared != m_Messages[m].parameterClassID)
                {
                    ErrorString(FormatString("The message: %s in the class with classID: %d uses a parameter type that is different from the message's parameter type: %d != %d.",
                                             m_Messages[m].name, c, declared, m_Messages[m].parameterClassID));
                    supported = false;
                }
            }
            if (supported)
            {
                // Bits lie message by message, one per class: with 10 classes, class 3 and message
                // 4 give bit 43, which is bit 11 of word 1. SwitchBits uses the same formula, and
                // the two must stay alike.
                const size_t bit = size_t(c) + size_t(m_ClassCount) * size_t(m);
                m_Supported[bit >> 5] |= uint32_t(1) << (bit & 31);
            }
        }
    }

    m_PendingTables.clear();
    InvalidateMessageReceivers();
}

// Returns whether at least one bit changed. allSwitched stays true only if each listed class was
// in range and had the opposite value, so a class listed twice clears it.
bool MessageTable::SwitchBits(const MessageSilence& silence, bool enabled, bool& allSwitched)
{
    bool any = false;
    allSwitched = true;
    const int messageID = silence.messageID;
    for (int classID : silence.classIDs)
    {
        if (classID < 0 || classID >= m_ClassCount || messageID < 0 || messageID >= m_MessageCount)
        {
            allSwitched = false;
            continue;
        }
        const size_t bit = size_t(classID) + size_t(m_ClassCount) * size_t(messageID);
        uint32_t& word = m_Supported[bit >> 5];
        const uint32_t mask = uint32_t(1) << (bit & 31);
        if (bool(word & mask) == enabled)
        {
            allSwitched = false;
            continue;
        }
        any = true;
        word = enabled ? (word | mask) : (word & ~mask);
    }
    return any;
}

void MessageTable::Silence(MessageSilence& silence)
{
    // Read before the bits change, as this stamp stands for the unsilenced state.
    const uint32_t before = GetMessageReceiverStamp();
    bool all = false;
    if (!SwitchBits(silence, false, all))
        return;
    // From the state the last clean silence started from, silencing the same bits leads to the
    // state it was in.
    if (all && silence.inside != 0 && before == silence.outside && ReturnStamp(before, silence.inside))
        return;
    const uint32_t stamp = InvalidateMessageReceivers();
    // Remembers the stamps on both sides of the switch. If silencing moves the stamp from 5 to 6,
    // a clean Unsilence returns it to 5 and the next Silence to 6 again, with no new stamp. An
    // inside of 0 marks a partial switch and turns both shortcuts off.
    silence.outside = before;
    silence.inside = all ? stamp : 0;
}

void MessageTable::Unsilence(MessageSilence& silence)
{
    const uint32_t during = GetMessageReceiverStamp();
    bool all = false;
    if (!SwitchBits(silence, true, all))
        return;
    // Nothing changed while silenced: the table is back in the state it was in before.
    if (all && silence.inside != 0 && during == silence.inside && ReturnStamp(during, silence.outside))
        return;
    InvalidateMessageReceivers();
    // The remembered pair no longer describes the table, so the next Silence must take a new
    // stamp.
    silence.inside = 0;
}

// Looks at the handlers and not at the support bits, so silencing does not change the answer.
bool MessageTable::CanHandle(Object* receiver, int classID, int messageID) const
{
    if (classID < 0 || classID >= m_ClassCount || messageID < 0 || messageID >= m_MessageCount)
        return false;
    const ClassMessageTables& tables = m_ClassTables[classID];
    if (messageID < int(tables.handlers.size()) && tables.handlers[messageID] != nullptr)
        return true;
    if (tables.genericHandler != nullptr && (m_Messages[messageID].options & kSendToScripts) && tables.canHandle != nullptr)
    {
        // Having a generic handler does not settle the matter for a single object, so the class's
        // canHandle callback is asked about this receiver, with an empty message.
        MessageData empty;
        return tables.canHandle(receiver, messageID, empty);
    }
    return false;
}

void SendEngineMessageToObject(Object* object, const EngineMessage& message, MessageData& data)
{
    // Without an object or a table the message is dropped silently, which covers sends before
    // Create and after Cleanup.
    if (object == nullptr || MessageTableInternal::gTable == nullptr)
        return;
    const int classID = object->GetClassID();
    if (MessageTableInternal::gTable->HasMessageCallback(classID, message))
        MessageTable::Dispatch(MessageTableInternal::gTable->GetClassTables(classID), object, message.messageID, data);
}
