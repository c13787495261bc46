#include "Runtime/Network/NetworkManagerInterface.h"

namespace
{
    INetworkManager* gNetworkManager = nullptr;
    INetworkManager* gMasterServer = nullptr;
}

INetworkManager* GetNetworkManagerInterface() { return gNetworkManager; }
void SetNetworkManagerInterface(INetworkManager* manager) { gNetworkManager = manager; }
INetworkManager* GetMasterServerInterface() { return gMasterServer; }
void SetMasterServerInterface(INetworkManager* masterServer) { gMasterServer = masterServer; }
