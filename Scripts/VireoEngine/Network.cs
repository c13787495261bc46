using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VireoEngine
{
    // Who receives a call: the server, everyone else, or everyone; the buffered forms are kept
    // by the server for players that connect later.
    public enum RPCMode
    {
        Server = 0,
        Others = 1,
        All = 2,
        OthersBuffered = 5,
        AllBuffered = 6
    }

    public enum NetworkConnectionError
    {
        InternalDirectConnectFailed = -5,
        EmptyConnectTarget = -4,
        IncorrectParameters = -3,
        CreateSocketOrThreadFailure = -2,
        AlreadyConnectedToAnotherServer = -1,
        NoError = 0,
        ConnectionFailed = 15,
        AlreadyConnectedToServer = 16,
        TooManyConnectedPlayers = 18,
        RSAPublicKeyMismatch = 21,
        ConnectionBanned = 22,
        InvalidPassword = 23,
        NATTargetNotConnected = 69,
        NATTargetConnectionLost = 71,
        NATPunchthroughFailed = 73
    }

    public enum NetworkDisconnection
    {
        LostConnection = 20,
        Disconnected = 19
    }

    public enum MasterServerEvent
    {
        RegistrationFailedGameType = 0,
        RegistrationFailedGameName = 1,
        RegistrationFailedNoServer = 2,
        RegistrationSucceeded = 3,
        HostListReceived = 4
    }

    // Marks a method that other peers may call through a network view.
    [AttributeUsage(AttributeTargets.Method, AllowMultiple = true)]
    public sealed class RPC : Attribute
    {
    }

    // A player of the networked game; 0 is the server.
    [StructLayout(LayoutKind.Sequential)]
    public struct NetworkPlayer
    {
        internal int index;

        public NetworkPlayer(int index) { this.index = index; }

        public override int GetHashCode() { return index; }

        public override bool Equals(object other)
        {
            if (!(other is NetworkPlayer))
                return false;
            return ((NetworkPlayer)other).index == index;
        }

        public override string ToString() { return index.ToString(); }

        public static bool operator ==(NetworkPlayer lhs, NetworkPlayer rhs) { return lhs.index == rhs.index; }
        public static bool operator !=(NetworkPlayer lhs, NetworkPlayer rhs) { return lhs.index != rhs.index; }
    }

    // Names one network view on every peer.
    [StructLayout(LayoutKind.Sequential)]
    public struct NetworkViewID
    {
        int a;
        int b;
        int c;

        public static NetworkViewID unassigned { get { return new NetworkViewID(); } }

        public bool isMine { get { return Internal_IsMine(this); } }

        internal static bool Internal_IsMine(NetworkViewID value) { return INTERNAL_CALL_Internal_IsMine(ref value); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_Internal_IsMine(ref NetworkViewID value);

        internal static string Internal_GetString(NetworkViewID value) { return INTERNAL_CALL_Internal_GetString(ref value); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern string INTERNAL_CALL_Internal_GetString(ref NetworkViewID value);

        internal static bool Internal_Compare(NetworkViewID lhs, NetworkViewID rhs)
        {
            return INTERNAL_CALL_Internal_Compare(ref lhs, ref rhs);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_Internal_Compare(ref NetworkViewID lhs, ref NetworkViewID rhs);

        public override int GetHashCode() { return a ^ b ^ c; }

        public override bool Equals(object other)
        {
            if (!(other is NetworkViewID))
                return false;
            return Internal_Compare(this, (NetworkViewID)other);
        }

        public override string ToString() { return Internal_GetString(this); }

        public static bool operator ==(NetworkViewID lhs, NetworkViewID rhs) { return Internal_Compare(lhs, rhs); }
        public static bool operator !=(NetworkViewID lhs, NetworkViewID rhs) { return !Internal_Compare(lhs, rhs); }
    }

    // What a call or a state message tells its receiver about itself.
    [StructLayout(LayoutKind.Sequential)]
    public struct NetworkMessageInfo
    {
        double m_TimeStamp;
        NetworkPlayer m_Sender;
        NetworkViewID m_ViewID;

        // The sender's time of sending, in seconds.
        public double timestamp { get { return m_TimeStamp; } }
        public NetworkPlayer sender { get { return m_Sender; } }
        public NetworkViewID viewID { get { return m_ViewID; } }
    }

    // The state of a script-observed network view, read or written in one order by both sides.
    // Valid only during the OnSerializeNetworkView call it is given to.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class BitStream
    {
        internal IntPtr m_Ptr;

        public extern bool isReading
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern bool isWriting
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Serializeb(ref bool value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Serializei(ref int value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Serializef(ref float value, float maxDelta);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Serializev(ref Vector3 value, float maxDelta);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Serializeq(ref Quaternion value, float maxDelta);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Serializen(ref NetworkViewID value);

        public void Serialize(ref bool value) { Serializeb(ref value); }
        public void Serialize(ref int value) { Serializei(ref value); }
        public void Serialize(ref float value) { Serializef(ref value, 0.00001f); }
        public void Serialize(ref float value, float maxDelta) { Serializef(ref value, maxDelta); }
        public void Serialize(ref Vector3 value) { Serializev(ref value, 0.00001f); }
        public void Serialize(ref Vector3 value, float maxDelta) { Serializev(ref value, maxDelta); }
        public void Serialize(ref Quaternion value) { Serializeq(ref value, 0.00001f); }
        public void Serialize(ref Quaternion value, float maxDelta) { Serializeq(ref value, maxDelta); }
        public void Serialize(ref NetworkViewID value) { Serializen(ref value); }
    }

    // Starting a server, and whether this peer is one.
    public sealed class Network
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern NetworkConnectionError InitializeServer(int connections, int listenPort, bool useNat);

        public static extern bool isServer
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }
    }
}
