using System;
using System.Runtime.CompilerServices;

namespace VireoEngine
{
    // Base of script objects that live without a game object.
    public class ScriptableObject : Object
    {
        // Made with new, the object is still bound to a native script object, with a warning
        // that CreateInstance is the way.
        public ScriptableObject()
        {
            Internal_CreateScriptableObject(this);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_CreateScriptableObject(ScriptableObject self);

        // Null for a null type or one without a usable script; the latter is logged.
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern ScriptableObject CreateInstanceFromType(Type type);

        public static ScriptableObject CreateInstance(Type type)
        {
            return CreateInstanceFromType(type);
        }

        public static T CreateInstance<T>() where T : ScriptableObject
        {
            return (T)CreateInstance(typeof(T));
        }
    }
}
