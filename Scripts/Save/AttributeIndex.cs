using System;
using System.Collections.Generic;
using System.Reflection;

namespace Serialization
{
    // Every loaded type that declares a given attribute, kept per attribute until cleared.
    public static class AttributeIndex
    {
        static Dictionary<Type, List<Type>> typesByAttribute = new Dictionary<Type, List<Type>>();
        static readonly Dictionary<Assembly, bool> registeredAssemblies = new Dictionary<Assembly, bool>();

        public static List<Type> GetTypesWithAttribute(Type attribute)
        {
            List<Type> types;
            if (typesByAttribute.TryGetValue(attribute, out types))
                return types;
            types = new List<Type>();
            foreach (Assembly assembly in AppDomain.CurrentDomain.GetAssemblies())
                foreach (Type type in assembly.GetTypes())
                    if (type.IsDefined(attribute, false))
                        types.Add(type);
            typesByAttribute[attribute] = types;
            return types;
        }

        public static void RegisterAssembly(Assembly assembly)
        {
            registeredAssemblies[assembly] = true;
            ClearCache();
        }

        public static void ClearCache()
        {
            typesByAttribute = new Dictionary<Type, List<Type>>();
        }
    }

    // One attribute of a kind from a member, a parameter or an object; a fresh default one
    // when there is none.
    public static class AttributeLookup
    {
        public static T GetTypeAttribute<T>(Type type) where T : Attribute
        {
            if (type == null)
                throw new ArgumentNullException("type");
            object[] found = type.GetCustomAttributes(typeof(T), true);
            if (found.Length == 0)
                return null;
            if (found.Length > 1)
                throw new AmbiguousMatchException(type.FullName + " carries more than one " + typeof(T).Name);
            return (T)found[0];
        }

        public static T GetAttribute<T>(object target) where T : Attribute, new()
        {
            if (target == null)
                throw new NullReferenceException("there is no object to look at");
            MemberInfo member = target as MemberInfo;
            if (member != null)
            {
                object[] found = member.GetCustomAttributes(typeof(T), false);
                return found.Length > 0 ? (T)found[0] : new T();
            }
            ParameterInfo parameter = target as ParameterInfo;
            if (parameter != null)
            {
                object[] found = parameter.GetCustomAttributes(typeof(T), false);
                return found.Length > 0 ? (T)found[0] : new T();
            }
            return GetTypeAttribute<T>(target.GetType()) ?? new T();
        }
    }
}
