#pragma once

// What the player loop uses of the network manager and the master-server interface (global
// manager slots 14 and 15). Each installs itself while it exists; until networking lands there
// is neither and the loop's network step does nothing.
class INetworkManager
{
public:
    virtual void NetworkUpdate() = 0;
    // At player clean-up.
    virtual void ResetConnectionState() = 0;

protected:
    ~INetworkManager() {}
};

// Null while no network manager exists.
INetworkManager* GetNetworkManagerInterface();
void SetNetworkManagerInterface(INetworkManager* manager);
// Null while no master-server interface exists.
INetworkManager* GetMasterServerInterface();
void SetMasterServerInterface(INetworkManager* masterServer);
