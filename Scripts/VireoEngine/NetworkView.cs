using System.Runtime.CompilerServices;

namespace VireoEngine
{
    // Makes its game object take part in a networked game: remote procedure calls go through it.
    public sealed class NetworkView : Behaviour
    {
        public void RPC(string name, RPCMode mode, params object[] args)
        {
            Internal_RPC(this, name, mode, args);
        }

        public void RPC(string name, NetworkPlayer target, params object[] args)
        {
            Internal_RPC_Target(this, name, target, args);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_RPC(NetworkView view, string name, RPCMode mode, object[] args);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_RPC_Target(NetworkView view, string name, NetworkPlayer target, object[] args);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Internal_GetViewID(out NetworkViewID viewID);

        public NetworkViewID viewID
        {
            get
            {
                NetworkViewID id;
                Internal_GetViewID(out id);
                return id;
            }
        }

        public bool isMine { get { return viewID.isMine; } }
    }
}
