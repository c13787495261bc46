using System;
using System.Collections.Generic;
using System.Reflection;
using VireoEngine;
using Debug = VireoEngine.Debug;

namespace Serialization
{
    // Relays a networked call to every script of its object that declares a marked method of
    // the name, inherited and non-public ones included. The arguments travel as one text: the
    // Base64 of their binary stream, written and read by the call codec.
    public class InheritableRPC : MonoBehaviour
    {
        public const string ReceiverName = "ReceiveRelayedCall";

        public class CachedRoutine
        {
            public MethodInfo method;
            public MonoBehaviour target;
        }

        // Names are cached only when they resolve: a peer's made-up names must not grow it.
        readonly Dictionary<string, List<CachedRoutine>> routines = new Dictionary<string, List<CachedRoutine>>();
        static Predicate<CachedRoutine> isMarked;

        public int CachedNames { get { return routines.Count; } }

        static string Encode(object[] arguments)
        {
            return Convert.ToBase64String(RemoteCallCodec.Encode(arguments ?? new object[0]));
        }

        public static void Send(NetworkView view, string method, RPCMode mode, params object[] arguments)
        {
            view.RPC(ReceiverName, mode, method, Encode(arguments));
        }

        public static void Send(NetworkView view, string method, NetworkPlayer target, params object[] arguments)
        {
            view.RPC(ReceiverName, target, method, Encode(arguments));
        }

        List<CachedRoutine> Resolve(string method)
        {
            if (isMarked == null)
                isMarked = routine => routine.method != null && routine.method.IsDefined(typeof(RPC), true);
            List<CachedRoutine> found = new List<CachedRoutine>();
            foreach (MonoBehaviour script in GetComponents<MonoBehaviour>())
                found.Add(new CachedRoutine
                {
                    target = script,
                    method = script.GetType().GetMethod(method, BindingFlags.Instance | BindingFlags.Public | BindingFlags.NonPublic)
                });
            return found.FindAll(isMarked);
        }

        [RPC]
        void ReceiveRelayedCall(string method, string text)
        {
            object[] arguments = RemoteCallCodec.Decode(Convert.FromBase64String(text));
            List<CachedRoutine> found;
            if (!routines.TryGetValue(method, out found))
            {
                found = Resolve(method);
                if (found.Count > 0)
                    routines[method] = found;
            }
            foreach (CachedRoutine routine in found)
            {
                try
                {
                    routine.method.Invoke(routine.target, arguments);
                }
                catch (TargetInvocationException error)
                {
                    throw error.InnerException ?? error;
                }
            }
        }
    }

    // Starts a server and sends one relayed call when its button is pressed.
    public class RemoteCallTester : MonoBehaviour
    {
        public const string ButtonLabel = "Send a relayed call";
        public const string MethodName = "ShowRelayed";
        public const string Message = "A relayed call arrived";

        public NetworkView networkView;

        void Start()
        {
            Network.InitializeServer(200, 8081, true);
        }

        void OnGUI()
        {
            if (GUILayoutControls.Button(ButtonLabel))
                SendCall();
        }

        public void SendCall()
        {
            InheritableRPC.Send(networkView, MethodName, (RPCMode)2, Message);
        }
    }

    public class RemoteCallReceiver : MonoBehaviour
    {
        [RPC]
        protected void ShowRelayed(object message)
        {
            Debug.Log(message);
        }
    }

    public class DerivedRemoteCallReceiver : RemoteCallReceiver
    {
    }

    public class PlaceholderBehaviour : MonoBehaviour
    {
    }
}
