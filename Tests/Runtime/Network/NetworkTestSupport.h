#pragma once

#include <functional>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "Platform/NetworkKit/NetworkKit.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "Tests/Support/ReportCapture.h"

enum
{
    ClassID_NetworkProbe = 220
};

// A test component standing in for a script: it logs the network engine messages it gets
// (only those of its own side, "server" or "client" as its game object is named) and, through
// the probe scripting services, declares the RPC methods below and serializes a counter.
//   Hit(int, string, Vector3, NetworkMessageInfo) [RPC]
//   Count(int) [RPC]
//   Flag(bool, NetworkMessageInfo) [RPC]
//   Plain(int) (no RPC attribute)
class NetworkProbe : public Component
{
    REGISTER_DERIVED_CLASS(NetworkProbe, Component)
public:
    explicit NetworkProbe(MemLabelId label) : Component(label) {}
    static void InitializeClass();

    int counter = 0;
    bool loaded = true;
    bool observes = true;
};

// One shared log of "<side> <what>" lines.
std::vector<std::string>& NetworkLog();
// The side whose manager the fixture is pumping.
std::string& CurrentSide();
const NetworkScriptingServices& ProbeScriptingServices();
void EnsureNetworkTestModel();

// A server and a client manager in one process, each on its own peer and its own port of
// 127.0.0.1, on an injected clock. Objects made for a side join that side's manager.
class NetworkPairTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes side the current manager.
    void Use(NetworkManager* side);
    GameObject& Make(NetworkManager* side, const char* name);
    NetworkView& AddView(NetworkManager* side, GameObject& go, UInt32 sceneID, int sync = kStateSyncReliableDeltaCompressed);
    NetworkView& AddViewWithID(NetworkManager* side, GameObject& go, const NetworkViewID& id, int sync);
    // A third manager, "other", a second client of the server; pumped after the first.
    NetworkManager* AddOtherClient();
    bool ConnectOther();
    NetworkProbe& AddProbe(NetworkManager* side, GameObject& go);
    // Frames of both managers (server first) until done answers true or the frames run out;
    // real time passes between frames, at most about 3 s in all.
    bool PumpUntil(const std::function<bool()>& done, int maxFrames = 600);
    void Pump(int frames);
    bool Connect(const std::string& password = std::string());
    bool HasLog(const std::string& line) const;
    int CountLog(const std::string& line) const;

    NetworkManager* server = nullptr;
    NetworkManager* client = nullptr;
    NetworkManager* other = nullptr;
    std::vector<int> made;
    static double s_Clock;
};
