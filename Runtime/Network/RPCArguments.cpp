/*
 * Converts call arguments to and from bits, and finds the byte that identifies a packet. The kind
 * is not written with a value, so the reader must ask for the same kinds in the same order as the
 * writer, or later arguments are read from the wrong bits.
 */
#include "Runtime/Network/RPCArguments.h"

using NetworkKit::BitStream;

void WriteRPCValue(BitStream& stream, const RPCValue& value)
{
    switch (value.kind)
    {
    case kRPCBool: stream.WriteBit(value.boolean); break;
    case kRPCInt:
    case kRPCNetworkPlayer: stream.WriteInt32(value.integer); break;
    case kRPCFloat: stream.WriteFloat(value.single); break;
    case kRPCString: stream.WriteString(value.text); break;
    // An ID that is not encodable adds no bits here, so it has to be tested beforehand.
    case kRPCViewID: value.viewID.Write(stream); break;
    case kRPCVector3:
        stream.WriteFloat(value.vector.x);
        stream.WriteFloat(value.vector.y);
        stream.WriteFloat(value.vector.z);
        break;
    case kRPCQuaternion:
        stream.WriteFloat(value.rotation.x);
        stream.WriteFloat(value.rotation.y);
        stream.WriteFloat(value.rotation.z);
        stream.WriteFloat(value.rotation.w);
        break;
    case kRPCByteArray:
        stream.WriteInt32(SInt32(value.bytes.size()));
        stream.WriteBytes(value.bytes.data(), value.bytes.size());
        break;
    default: break;
    }
}

bool ReadRPCValue(BitStream& stream, int kind, RPCValue& value)
{
    value.kind = kind;
    switch (kind)
    {
    case kRPCBool: return stream.ReadBit(value.boolean);
    case kRPCInt:
    case kRPCNetworkPlayer: return stream.ReadInt32(value.integer);
    case kRPCFloat: return stream.ReadFloat(value.single);
    case kRPCString:
        if (!stream.ReadString(value.text))
            value.textIsNull = true;
        // Pass in a fresh value: a textIsNull left set from earlier use makes even a decoded
        // string return false.
        return !value.textIsNull;
    case kRPCViewID: return value.viewID.Read(stream);
    case kRPCVector3:
        return stream.ReadFloat(value.vector.x) && stream.ReadFloat(value.vector.y) && stream.ReadFloat(value.vector.z);
    case kRPCQuaternion:
        return stream.ReadFloat(value.rotation.x) && stream.ReadFloat(value.rotation.y) &&
               stream.ReadFloat(value.rotation.z) && stream.ReadFloat(value.rotation.w);
    case kRPCByteArray:
    {
        SInt32 length = 0;
        // The length is checked against the bytes present before anything is allocated.
        if (!stream.ReadInt32(length) || length < 0 || size_t(length) > stream.GetNumberOfUnreadBits() / 8)
            return false;
        value.bytes.resize(size_t(length));
        return stream.ReadBytes(value.bytes.data(), size_t(length));
    }
    default: return false;
    }
}

int EngineMessageIdentifier(const uint8_t* data, size_t length)
{
    if (length == 0)
        return -1;
    // The timestamp prefix takes bytes 0 to 8, which puts the real identifier at 9. A packet of 9
    // bytes or fewer yields the timestamp identifier itself.
    if (data[0] == NetworkKit::kIDTimestamp && length > 9)
        return data[9];
    return data[0];
}

int RelayedMessageIdentifier(const uint8_t* data, size_t length)
{
    if (length < 8)
        return -1;
    // The same nine-byte prefix starts at 7 here, and 7 + 9 = 16, so 17 bytes are needed. Unlike
    // the function above, a shorter timestamped packet gives -1.
    if (data[7] == NetworkKit::kIDTimestamp)
        return length > 16 ? data[16] : -1;
    return data[7];
}
