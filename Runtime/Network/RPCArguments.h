#pragma once

#include <cstddef>
#include <cstdint>
#include "Platform/NetworkKit/NetworkKit.h"
#include "Runtime/Network/NetworkScripting.h"

// One call argument in its wire form (the declared parameter's kind decides).
void WriteRPCValue(NetworkKit::BitStream& stream, const RPCValue& value);
// False when the stream runs out or holds a length past its end; a string that cannot be
// decoded is marked as null.
bool ReadRPCValue(NetworkKit::BitStream& stream, int kind, RPCValue& value);

// The identifier a packet is dispatched on: its first byte, or byte 9 behind a timestamp
// prefix when the packet is longer than 9 bytes; -1 for an empty packet.
int EngineMessageIdentifier(const uint8_t* data, size_t length);
// The identifier of a message relayed by the proxy (135): byte 7, or byte 16 behind a
// timestamp prefix; -1 when the packet is too short.
int RelayedMessageIdentifier(const uint8_t* data, size_t length);
