/*
 * Drives several NetworkManager objects in one process by putting one at a time into the manager
 * table, and records what scripts would notice as text lines in one shared log. Engine messages
 * reach the log through HandleMessage, remote calls through Invoke and instantiation through
 * Instantiated, so tests compare strings rather than hook callbacks. Pump advances the shared
 * clock and gives each manager its turn under its own side name, which HandleMessage uses to
 * filter. SetUp must install the class model and the scripting services before objects are made,
 * and TearDown destroys the objects before the managers they joined.
 */
#include "Tests/Runtime/Network/NetworkTestSupport.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Network/BitstreamPacker.h"
#include "Runtime/Utilities/Word.h"
#include "Tests/Support/EngineClassModel.h"

IMPLEMENT_CLASS(NetworkProbe)

double NetworkPairTest::s_Clock = 0;

namespace
{
    // Gives null for a component that is not a probe, which is how IsScript tells them apart. The
    // other callbacks that use it dereference the result, so they expect a component IsScript has
    // accepted.
    NetworkProbe* AsProbe(Component& component)
    {
        return dynamic_cast<NetworkProbe*>(&component);
    }

    std::string SideOf(Component& component)
    {
        return component.GetGameObjectPtr() != nullptr ? component.GetGameObject().GetName() : "";
    }

    void HandleMessage(Object* receiver, int messageID, MessageData& data)
    {
        NetworkProbe* probe = static_cast<NetworkProbe*>(receiver);
        const std::string side = SideOf(*probe);
        // The object's name must begin with the current side: while the server is pumped, "server
        // cube" passes and "client cube" is dropped. An empty current side matches any name.
        if (side.compare(0, CurrentSide().size(), CurrentSide()) != 0)
            return;
        // The line starts with the side, not the object's name, so two probes on one side log the
        // same message as two equal lines. Invoke logs the full object name instead.
        std::string line = CurrentSide() + " " + GetMessageTable().GetMessageName(messageID);
        // Other parameter types leave the bare message name, as in "client OnConnectedToServer";
        // an int is appended, as in "server OnPlayerConnected 1".
        if (data.type == kMessageParameterInt)
            line += FormatString(" %d", data.GetInt());
        NetworkLog().push_back(line);
    }

    bool IsScript(Component& component) { return AsProbe(component) != nullptr; }
    bool HasInstance(Component& component) { return AsProbe(component)->loaded; }

    int FindMethod(Component& component, const char* name, RPCMethodInfo* info)
    {
        // An unloaded probe answers before info is touched, whatever the method name.
        if (!AsProbe(component)->loaded)
            return kRPCScriptNotLoaded;
        info->className = "NetworkProbe";
        const std::string method = name;
        if (method == "Hit")
        {
            info->kinds = {kRPCInt, kRPCString, kRPCVector3, kRPCMessageInfo};
            info->typeNames = {"System.Int32", "System.String", "VireoEngine.Vector3", "VireoEngine.NetworkMessageInfo"};
            return kRPCMethodFound;
        }
        // Both methods fill in the same declaration and differ in the result: Plain is found but
        // reported as lacking the attribute. An unknown name falls through to the end with just
        // the class name set.
        if (method == "Count" || method == "Plain")
        {
            info->kinds = {kRPCInt};
            info->typeNames = {"System.Int32"};
            return method == "Count" ? kRPCMethodFound : kRPCNoAttribute;
        }
        if (method == "Flag")
        {
            info->kinds = {kRPCBool, kRPCMessageInfo};
            info->typeNames = {"System.Boolean", "VireoEngine.NetworkMessageInfo"};
            return kRPCMethodFound;
        }
        return kRPCMethodMissing;
    }

    bool Invoke(Component& component, const char* name, const std::vector<RPCValue>& values)
    {
        // Builds the exact text that tests look for. Hit with 7, "seven" and (1,2,3) from sender
        // -1 on "server box" gives "server box Hit 7 'seven' (1,2,3) sender -1" followed by the
        // view; %g prints 1.0 as 1.
        std::string line = SideOf(component) + " " + name;
        for (const RPCValue& v : values)
        {
            switch (v.kind)
            {
            case kRPCInt: line += FormatString(" %d", v.integer); break;
            case kRPCBool: line += v.boolean ? " true" : " false"; break;
            case kRPCString: line += " '" + v.text + "'"; break;
            case kRPCVector3: line += FormatString(" (%g,%g,%g)", v.vector.x, v.vector.y, v.vector.z); break;
            case kRPCMessageInfo: line += FormatString(" sender %d view %s", v.info.sender, v.info.viewID.ToString().c_str()); break;
            default: break;
            }
        }
        NetworkLog().push_back(line);
        return true;
    }

    bool HasSerialize(Component& component) { return AsProbe(component)->observes; }

    void Serialize(Component& component, BitstreamPacker& packer, const NetworkMessageInfo&)
    {
        // One call covers both directions: when writing, the packer takes the counter's value, and
        // when reading it replaces the local copy, which is then stored back.
        SInt32 value = AsProbe(component)->counter;
        packer.Serialize(value);
        if (packer.IsReading())
            AsProbe(component)->counter = value;
    }

    void Instantiated(Component& component, const NetworkMessageInfo& info)
    {
        NetworkLog().push_back(SideOf(component) + FormatString(" OnNetworkInstantiate sender %d", info.sender));
    }

    bool Attached() { return true; }
}

void NetworkProbe::InitializeClass()
{
    // One handler serves all of these messages, because HandleMessage recovers the name from the
    // message ID. A message left out of this list is not logged by the probe.
    const EngineMessage* messages[] = {&kOnServerInitialized, &kOnPlayerConnected, &kOnConnectedToServer,
                                       &kOnPlayerDisconnected, &kOnDisconnectedFromServer, &kOnFailedToConnect,
                                       &kOnMasterServerEvent, &kOnFailedToConnectToMasterServer, &kOnDisconnectedFromMasterServer};
    for (const EngineMessage* m : messages)
        RegisterMessageTable(ClassID_NetworkProbe, *m, &HandleMessage, m->parameterClassID);
}

std::vector<std::string>& NetworkLog()
{
    static std::vector<std::string> log;
    return log;
}

std::string& CurrentSide()
{
    static std::string side;
    return side;
}

const NetworkScriptingServices& ProbeScriptingServices()
{
    // Entries are matched by position, so a change in the order of the members of
    // NetworkScriptingServices has to be repeated here.
    static const NetworkScriptingServices services = {&IsScript, &HasInstance, &FindMethod, &Invoke,
                                                      &HasSerialize, &Serialize, &Instantiated, &Attached};
    return services;
}

void EnsureNetworkTestModel()
{
    static bool done = false;
    if (done)
        return;
    // Set before the model starts, so that a call made during the start returns at once instead of
    // starting it again.
    done = true;
    StartEngineClassModel([] { NetworkProbe::RegisterClass(); }, [] { NetworkProbe::InitializeClass(); });
}

void NetworkPairTest::SetUp()
{
    EnsureNetworkTestModel();
    // These settings belong to the process, not to the fixture, so they are set before a manager
    // exists and TearDown puts default ones back.
    NetworkKit::GetKitSettings().connectAttempts = 4;
    NetworkKit::GetKitSettings().connectIntervalMs = 250;
    NetworkKit::GetKitSettings().connectionTimeoutMs = 3000;
    SetNetworkScriptingServices(&ProbeScriptingServices());
    NetworkLog().clear();
    s_Clock = 1000.0;
    server = static_cast<NetworkManager*>(Object::CreateObjectOfClass(ClassID_NetworkManager, 0, kMemManager, kCreateObjectDefault));
    client = static_cast<NetworkManager*>(Object::CreateObjectOfClass(ClassID_NetworkManager, 0, kMemManager, kCreateObjectDefault));
    for (NetworkManager* m : {server, client})
    {
        m->Reset();
        m->AwakeAfterLoad(kDefaultAwakeFromLoad);
        // The clock is static so that this lambda needs no capture; the managers therefore read
        // the same time, which moves when Pump adds to it.
        m->SetClockForTests([] { return s_Clock; });
    }
    Use(server);
}

void NetworkPairTest::TearDown()
{
    // IDs are kept instead of pointers because a test may already have destroyed an object; such
    // an ID finds nothing and is skipped.
    for (int id : made)
        if (Object* o = Object::FindLoadedObject(id))
            DestroyObjectHighLevel(o, true);
    made.clear();
    // No manager stays current while they are destroyed, and the check further down confirms that
    // destroying them leaves the table empty. The game objects must be gone by then.
    SetManagerInTable(ManagerContext::kNetworkManager, nullptr);
    CurrentSide().clear();
    Object::DestroyObject(client);
    if (other != nullptr)
        Object::DestroyObject(other);
    other = nullptr;
    Object::DestroyObject(server);
    EXPECT_EQ(nullptr, GetNetworkManagerInterface());
    SetNetworkScriptingServices(nullptr);
    NetworkKit::GetKitSettings() = NetworkKit::KitSettings();
}

void NetworkPairTest::Use(NetworkManager* side)
{
    SetManagerInTable(ManagerContext::kNetworkManager, side);
    // The null test on other matters: without it, Use(nullptr) would name the side "other" while
    // no third manager exists.
    CurrentSide() = side == server ? "server" : side == client ? "client" : side == other && other != nullptr ? "other" : "";
}

GameObject& NetworkPairTest::Make(NetworkManager* side, const char* name)
{
    // The side stays current after the return. The name should begin with the side's name, or the
    // object's probe logs no engine messages.
    Use(side);
    GameObject* go = CreateGameObject(name, "Transform", nullptr);
    made.push_back(go->GetInstanceID());
    return *go;
}

NetworkManager* NetworkPairTest::AddOtherClient()
{
    // Repeats the preparation SetUp gives the first two managers, including the shared clock, but
    // does not make the new one current.
    other = static_cast<NetworkManager*>(Object::CreateObjectOfClass(ClassID_NetworkManager, 0, kMemManager, kCreateObjectDefault));
    other->Reset();
    other->AwakeAfterLoad(kDefaultAwakeFromLoad);
    other->SetClockForTests([] { return s_Clock; });
    return other;
}

bool NetworkPairTest::ConnectOther()
{
    Use(other);
    if (other->Connect("127.0.0.1", server->GetPeer().GetLocalPort(), "") != 0)
        return false;
    // Counted before pumping, so the wait works whether or not the first client has joined: with 1
    // player before, it waits for 2.
    const size_t before = server->GetPlayers().size();
    PumpUntil([&] { return other->IsClient() && server->GetPlayers().size() == before + 1; });
    return other->IsClient();
}

NetworkView& NetworkPairTest::AddViewWithID(NetworkManager* side, GameObject& go, const NetworkViewID& id, int sync)
{
    Use(side);
    // The object is inactive while the view gets its ID and mode, so activation finds both already
    // set.
    go.Deactivate();
    std::string error;
    NetworkView* view = static_cast<NetworkView*>(AddComponent(go, ClassID_NetworkView, nullptr, &error));
    EXPECT_NE(nullptr, view) << error;
    view->SetViewIDRaw(id);
    view->SetStateSynchronization(sync);
    go.Activate();
    return *view;
}

NetworkView& NetworkPairTest::AddView(NetworkManager* side, GameObject& go, UInt32 sceneID, int sync)
{
    Use(side);
    go.Deactivate();
    std::string error;
    NetworkView* view = static_cast<NetworkView*>(AddComponent(go, ClassID_NetworkView, nullptr, &error));
    EXPECT_NE(nullptr, view) << error;
    // Views on the two sides correspond by ID, so a test passes the same scene number for the
    // server's object and the client's.
    view->SetViewIDRaw(NetworkViewID::Scene(sceneID));
    view->SetStateSynchronization(sync);
    go.Activate();
    return *view;
}

NetworkProbe& NetworkPairTest::AddProbe(NetworkManager* side, GameObject& go)
{
    Use(side);
    std::string error;
    Component* probe = AddComponent(go, ClassID_NetworkProbe, nullptr, &error);
    EXPECT_NE(nullptr, probe) << error;
    return *static_cast<NetworkProbe*>(probe);
}

bool NetworkPairTest::PumpUntil(const std::function<bool()>& done, int maxFrames)
{
    for (int frame = 0; frame < maxFrames; ++frame)
    {
        // Tested before the frame, so a condition that already holds costs nothing and leaves the
        // current side as it was. The test after the loop covers what the last frame brought.
        if (done())
            return true;
        Pump(1);
        // The injected clock does not speed up real traffic, so each frame also waits. The default
        // 600 frames allow 3 s of sleep but move the clock by 10 s.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

void NetworkPairTest::Pump(int frames)
{
    for (int i = 0; i < frames; ++i)
    {
        // Advanced once per frame, before the first update, so that all managers see the same time
        // within a frame.
        s_Clock += 1.0 / 60.0;
        Use(server);
        server->NetworkUpdate();
        Use(client);
        client->NetworkUpdate();
        if (other != nullptr)
        {
            Use(other);
            other->NetworkUpdate();
        }
    }
    // Leaves the server current, so a test must call Use again before acting as a client after
    // pumping.
    Use(server);
}

bool NetworkPairTest::Connect(const std::string& password)
{
    Use(server);
    if (server->InitializeServer(4, 0, false) != 0)
        return false;
    Use(client);
    if (client->Connect("127.0.0.1", server->GetPeer().GetLocalPort(), password) != 0)
        return false;
    // A refusal ends the wait as well, so a test that expects one need not run out all frames. The
    // 24 characters compared are exactly "client OnFailedToConnect", without the error number that
    // follows.
    PumpUntil([&] {
        return (client->IsClient() && server->GetPlayers().size() == 1) ||
               std::any_of(NetworkLog().begin(), NetworkLog().end(),
                           [](const std::string& line) { return line.compare(0, 24, "client OnFailedToConnect") == 0; });
    });
    return client->IsClient() && server->GetPlayers().size() == 1;
}

bool NetworkPairTest::HasLog(const std::string& line) const
{
    return CountLog(line) > 0;
}

int NetworkPairTest::CountLog(const std::string& line) const
{
    // Whole lines are compared: "client OnFailedToConnect" does not count a line that ends in "
    // 23".
    return int(std::count(NetworkLog().begin(), NetworkLog().end(), line));
}
