/*
 * Builds the object model that the game-object tests run on, and holds their helpers for making
 * objects, dumping type trees and turning objects into bytes and back. A global gtest environment
 * sets the model up before the first test runs, and a file-level flag makes later requests for it
 * return at once. Message handlers are installed separately, by rebuilding the process-wide table,
 * so that step can be repeated. The byte helpers are a pair: what one writes the other reads back
 * with the same options.
 */
#include "Tests/Runtime/BaseClasses/GameObjectTestSupport.h"

#include <gtest/gtest.h>
#include <cstdio>
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"

namespace
{
    bool gModelReady = false;

    void RegisterOwnClasses()
    {
        GameObject::RegisterClass();
        Component::RegisterClass();
        Behaviour::RegisterClass();
        Transform::RegisterClass();
        NamedObject::RegisterClass();
        TagManager::RegisterClass();
    }

    // Registers the classes before any other test builds the object model: the first
    // registration of a class ID stays in force. A death-test child runs from a fresh process
    // of its own and is left untouched.
    class GameObjectModelEnvironment : public ::testing::Environment
    {
    public:
        void SetUp() override
        {
            if (GTEST_FLAG_GET(internal_run_death_test).empty())
                EnsureGameObjectTestModel();
        }
    };
    ::testing::Environment* const sEnvironment = ::testing::AddGlobalTestEnvironment(new GameObjectModelEnvironment);

    void Dump(const TypeTree& node, int depth, std::string& out)
    {
        // A line longer than 255 characters is cut off here. The version and the newline are
        // appended to out separately, so even a cut line ends properly.
        char line[256];
        // The "%*s" with an empty string pads by depth * 2, so a node at depth 2 starts after four
        // spaces.
        std::snprintf(line, sizeof(line), "%*s%s %s 0x%x %d", depth * 2, "", node.m_Name.c_str(), node.m_Type.c_str(),
                      unsigned(node.m_MetaFlag), int(node.m_ByteSize));
        out += line;
        if (node.m_Version != 1)
            out += " v" + std::to_string(node.m_Version);
        out += "\n";
        for (const TypeTree& child : node.m_Children)
            Dump(child, depth + 1, out);
    }
}

void EnsureGameObjectTestModel()
{
    if (gModelReady)
        return;
    // Set before the work starts, so a call arriving from one of the steps below returns instead
    // of starting over.
    gModelReady = true;
    ExecuteRuntimeInitializations();
    RegisterOwnClasses();
    EnsureObjectModel();
    GameObject::InitializeClass();
    if (GetMessageTablePtr() == nullptr)
    {
        MessageTable::Create();
        GetMessageTable().Initialize();
    }
}

void RebuildMessageTable(void (*registerHandlers)())
{
    // The order matters: the old table goes first, and handlers are registered on the new table
    // before Initialize runs.
    MessageTable::Cleanup();
    MessageTable::Create();
    if (registerHandlers != nullptr)
        registerHandlers();
    GetMessageTable().Initialize();
}

std::string DumpTypeTree(Object& object, int options)
{
    TypeTree tree;
    const ClassRecord* record = Object::GetClassRecord(object.GetClassID());
    TypeTreeTransfer transfer(tree, options, &object, record != nullptr ? int(record->size) : 0);
    object.TransferTypeTree(transfer);
    std::string out;
    Dump(tree, 0, out);
    return out;
}

std::vector<UInt8> WriteObjectBytes(Object& object, int options)
{
    dynamic_array<UInt8> bytes;
    MemoryCacheWriter writer(bytes);
    BinaryWriteTransfer transfer(options);
    transfer.GetCachedWriter().InitWrite(writer);
    object.TransferWrite(transfer);
    // Writing is completed before the bytes are copied out, since the writer works through a
    // cache.
    EXPECT_TRUE(transfer.GetCachedWriter().CompleteWriting());
    return std::vector<UInt8>(bytes.begin(), bytes.end());
}

void ReadObjectBytes(Object& object, const std::vector<UInt8>& bytes, int options)
{
    MemoryCacheReader reader(bytes.data(), bytes.size());
    BinaryReadTransfer transfer(options);
    transfer.GetCachedReader().InitRead(reader, 0, bytes.size());
    object.TransferRead(transfer);
    // Catches a read that consumes fewer bytes than were written, which comparing field values
    // alone could miss.
    EXPECT_EQ(bytes.size(), transfer.GetCachedReader().End()) << "the whole stream is read";
}

GameObject& NewGameObject(const char* name)
{
    GameObject* go = CreateGameObject(name, "Transform", nullptr);
    EXPECT_NE(nullptr, go);
    return *go;
}

void DestroyGameObject(GameObject& go)
{
    DestroyObjectHighLevel(&go, true);
}
