using System;
using System.Collections.Generic;
using System.Reflection;
using VireoEngine;

namespace ScriptUtilities
{
    // Weakly held source-listener pairs: a send from a source calls the named method on each of
    // its live listeners. Reclaimed pairs are dropped at the next operation.
    public static class Broadcaster
    {
        sealed class Pair
        {
            public WeakReference source;
            public WeakReference listener;
        }

        static readonly List<Pair> pairs = new List<Pair>();

        public static int Count { get { return pairs.Count; } }

        public static void Cleanup()
        {
            List<Pair> dead = new List<Pair>();
            foreach (Pair pair in pairs)
                if (!pair.source.IsAlive || !pair.listener.IsAlive)
                    dead.Add(pair);
            foreach (Pair pair in dead)
                pairs.Remove(pair);
        }

        public static void Connect(object source, object listener)
        {
            Cleanup();
            pairs.Add(new Pair { source = new WeakReference(source), listener = new WeakReference(listener) });
        }

        // Nothing happens when no pair matches.
        public static void Disconnect(object source, object listener)
        {
            Cleanup();
            Pair found = pairs.Find(p => ReferenceEquals(p.source.Target, source) && ReferenceEquals(p.listener.Target, listener));
            if (found != null)
                pairs.Remove(found);
        }

        // A live listener without a method of that name is passed over.
        public static void Send(object source, string methodName)
        {
            Cleanup();
            List<WeakReference> snapshot = new List<WeakReference>();
            foreach (Pair pair in pairs)
                if (ReferenceEquals(pair.source.Target, source) && pair.listener.IsAlive)
                    snapshot.Add(pair.listener);
            foreach (WeakReference reference in snapshot)
            {
                object target = reference.Target;
                if (target == null)
                    continue;
                MethodInfo method = target.GetType().GetMethod(methodName, BindingFlags.Instance | BindingFlags.Public | BindingFlags.NonPublic);
                if (method == null)
                    continue;
                if (method.GetParameters().Length == 1)
                    method.Invoke(target, new[] { source });
                else
                    method.Invoke(target, null);
            }
        }
    }

    public static class RemoteCall
    {
        public static bool ForwardIfNotMine(NetworkView view, string name, params object[] args)
        {
            if (!view.isMine)
                view.RPC(name, (RPCMode)1, args);
            return !view.isMine;
        }

        public static bool SendToServer(NetworkView view, string name, params object[] args)
        {
            view.RPC(name, (RPCMode)0, args);
            return Network.isServer;
        }
    }
}
