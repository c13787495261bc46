using System;
using System.Reflection;

namespace VireoEngine
{
    // Calls by name through the runtime's own argument conversions, for arguments that do not
    // pass the engine's direct type check.
    class SetupCoroutine
    {
        const BindingFlags kInstanceCall = BindingFlags.InvokeMethod | BindingFlags.NonPublic | BindingFlags.Public | BindingFlags.Instance;
        const BindingFlags kStaticCall = BindingFlags.InvokeMethod | BindingFlags.NonPublic | BindingFlags.Public | BindingFlags.Static;

        static object InvokeMember(object behaviour, string name, object variable)
        {
            object[] args = null;
            if (variable != null)
            {
                args = new object[1];
                args[0] = variable;
            }
            return behaviour.GetType().InvokeMember(name, kInstanceCall, null, behaviour, args, null, null, null);
        }

        static object InvokeStatic(Type klass, string name, object variable)
        {
            object[] args = null;
            if (variable != null)
            {
                args = new object[1];
                args[0] = variable;
            }
            return klass.InvokeMember(name, kStaticCall, null, null, args, null, null, null);
        }
    }
}
