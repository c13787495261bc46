// Feeds arbitrary bytes to what reads a peer's packets: the dispatch identifiers (behind a
// timestamp prefix and inside a proxy relay), the view-ID reader, and the receive of a named
// call with its script-call header and every kind of argument. Nothing a hostile peer sends
// may make any of it read past the packet or allocate what the packet cannot hold.
#include <cstddef>
#include <cstdint>
#include "Platform/NetworkKit/NetworkKit.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Runtime/Network/RPCArguments.h"

void LinkGlobalNewDelete() {}

namespace
{
    void ReceiveCall(NetworkKit::RPCParameters& call, void*)
    {
        NetworkKit::BitStream& in = *call.input;
        NetworkViewID view;
        uint32_t mode = 0;
        if (!view.Read(in) || !in.ReadBitsLowByteFirst(mode, 3))
            return;
        if ((mode & 3) == 3)
        {
            bool relay = false;
            int32_t target = 0;
            if (!in.ReadBit(relay) || (relay && !in.ReadInt32(target)))
                return;
        }
        for (int kind = 0; in.GetNumberOfUnreadBits() > 0; kind = (kind + 1) % kRPCMessageInfo)
        {
            RPCValue value;
            if (!ReadRPCValue(in, kind, value))
                return;
        }
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t* packet = data + 1;
    const size_t length = size - 1;
    switch (data[0] % 3)
    {
    case 0:
    {
        NetworkKit::BitStream in(packet, length);
        NetworkViewID id;
        while (id.Read(in))
            id.ToString();
        break;
    }
    case 1:
    {
        static NetworkKit::Peer* peer = nullptr;
        if (peer == nullptr)
        {
            peer = new NetworkKit::Peer;
            peer->RegisterRPC("Count", &ReceiveCall, nullptr);
        }
        peer->HandleRPCPacket(packet, length, NetworkKit::SystemAddress(127, 0, 0, 1, 1));
        break;
    }
    default:
    {
        const int identifier = EngineMessageIdentifier(packet, length);
        if (identifier == 135)
        {
            NetworkKit::BitStream in(packet, length);
            NetworkKit::SystemAddress client;
            in.IgnoreBits(8);
            if (in.ReadAddress(client))
                RelayedMessageIdentifier(packet, length);
        }
        NetworkKit::BitStream in(packet, length);
        std::string text;
        in.ReadString(text);
        break;
    }
    }
    return 0;
}
