using System;

namespace VireoEngine
{
    // Serializes a private field of a script.
    [AttributeUsage(AttributeTargets.Field)]
    public sealed class SerializeField : Attribute
    {
    }

    // Keeps a serialized field out of the inspector.
    [AttributeUsage(AttributeTargets.Field)]
    public sealed class HideInInspector : Attribute
    {
    }

    // Serializes every private field of the class it marks.
    [AttributeUsage(AttributeTargets.Class)]
    public sealed class SerializePrivateVariables : Attribute
    {
    }

    // Components the engine adds before a script component of the marked class, and keeps
    // from being removed while the script is there.
    [AttributeUsage(AttributeTargets.Class, AllowMultiple = true)]
    public sealed class RequireComponent : Attribute
    {
        internal Type m_Type0;
        internal Type m_Type1;
        internal Type m_Type2;

        public RequireComponent(Type requiredComponent)
        {
            m_Type0 = requiredComponent;
        }
    }
}
