using System;
using System.Collections.Generic;
using System.Reflection;
using System.Threading;

namespace Serialization
{
    // Reads and writes one property or field of objects of a class.
    public class GetSet
    {
        // The interface whose implementers store their private fields too (member discovery).
        public const string MarkerInterfaceName = "IKeepsPrivateState";

        public PropertyInfo propertyInfo;
        public string name;
        public FieldInfo fieldInfo;
        public object defaultValue;
        public Func<object, object> get;
        public Action<object, object> set;
        public int priority;
        public bool hasMarkerInterface;
        public bool isStatic;

        public MemberInfo Info
        {
            get { return propertyInfo != null ? (MemberInfo)propertyInfo : fieldInfo; }
        }

        protected static bool HasMarker(Type type)
        {
            return type != null && type.GetInterface(MarkerInterfaceName, true) != null;
        }
    }

    public class ReflectedGetSet : GetSet
    {
        // A converter class no one registered is made once and registered on first use.
        static IMemberConverter ConverterOf(MemberConverterAttribute attribute)
        {
            lock (VireoSerializer.MemberConverters)
            {
                IMemberConverter converter;
                if (!VireoSerializer.MemberConverters.TryGetValue(attribute.converterType, out converter))
                {
                    converter = (IMemberConverter)Activator.CreateInstance(attribute.converterType);
                    VireoSerializer.MemberConverters[attribute.converterType] = converter;
                }
                return converter;
            }
        }

        public ReflectedGetSet(PropertyInfo p)
        {
            priority = 100;
            name = p.Name;
            propertyInfo = p;
            hasMarkerInterface = HasMarker(p.PropertyType);
            object[] converters = p.GetCustomAttributes(typeof(MemberConverterAttribute), true);
            if (converters.Length > 0)
            {
                MemberConverterAttribute attribute = (MemberConverterAttribute)converters[0];
                get = o => ConverterOf(attribute).ConvertOut(p.GetValue(o, null));
                set = (o, v) => p.SetValue(o, ConverterOf(attribute).ConvertIn(v), null);
                return;
            }
            MethodInfo getter = p.GetGetMethod(true);
            MethodInfo setter = p.GetSetMethod(true);
            if (getter == null)
            {
                get = o => p.GetValue(o, null);
                set = (o, v) => p.SetValue(o, v, null);
                return;
            }
            isStatic = getter.IsStatic;
            get = o => FastInvoker.Invoke(getter, o, null);
            set = (o, v) => FastInvoker.Invoke(setter, o, new[] { v });
        }

        public ReflectedGetSet(FieldInfo f)
        {
            priority = 100;
            name = f.Name;
            fieldInfo = f;
            object[] converters = f.GetCustomAttributes(typeof(MemberConverterAttribute), true);
            if (converters.Length > 0)
            {
                MemberConverterAttribute attribute = (MemberConverterAttribute)converters[0];
                get = o => ConverterOf(attribute).ConvertOut(f.GetValue(o));
                set = (o, v) => f.SetValue(o, ConverterOf(attribute).ConvertIn(v));
            }
            else
            {
                get = f.GetValue;
                set = f.SetValue;
            }
            isStatic = f.IsStatic;
            hasMarkerInterface = HasMarker(f.FieldType);
        }

        public ReflectedGetSet(Type type, string memberName)
        {
            priority = 100;
            name = memberName;
            PropertyInfo p = type.GetProperty(memberName, BindingFlags.Instance | BindingFlags.Static | BindingFlags.Public);
            if (p == null)
            {
                FieldInfo f = type.GetField(memberName, BindingFlags.Instance | BindingFlags.Public | BindingFlags.NonPublic);
                if (f == null)
                    throw new ArgumentException(type.FullName + " has no member " + memberName);
                fieldInfo = f;
                get = f.GetValue;
                set = f.SetValue;
                isStatic = f.IsStatic;
                hasMarkerInterface = HasMarker(f.FieldType);
                return;
            }
            propertyInfo = p;
            hasMarkerInterface = HasMarker(p.PropertyType);
            MethodInfo getter = p.GetGetMethod(true);
            MethodInfo setter = p.GetSetMethod(true);
            if (getter == null)
                throw new ArgumentException(type.FullName + "." + memberName + " cannot be read");
            isStatic = getter.IsStatic;
            bool staticMember = isStatic;
            get = o => FastInvoker.Invoke(getter, staticMember ? null : o, null);
            set = (o, v) => FastInvoker.Invoke(setter, staticMember ? null : o, new[] { v });
        }
    }

    // The accessors of each type's stored members, per selection mode, and one default instance
    // per type. The serializer's write path takes an object's member entries from here.
    public static class GetSetCache
    {
        // A property of this name is never stored through the cache.
        public const string ExcludedMemberName = "hideFlags";

        static readonly Dictionary<Type, GetSet[][][]> accessorsByType = new Dictionary<Type, GetSet[][][]>();
        static readonly Dictionary<Type, object> defaultsByType = new Dictionary<Type, object>();

        // Engine components are made on the main thread only: the thread that first used the
        // serializer (the player's script thread).
        internal static Thread mainThread;

        public static object GetDefaultInstance(Type type)
        {
            lock (defaultsByType)
            {
                object instance;
                if (defaultsByType.TryGetValue(type, out instance))
                    return instance;
                if (typeof(VireoEngine.Object).IsAssignableFrom(type) && Thread.CurrentThread != mainThread)
                    return null;
                try
                {
                    instance = VireoSerializer.CreateObject(type);
                }
                catch (Exception)
                {
                    instance = null;
                }
                defaultsByType[type] = instance;
                return instance;
            }
        }

        static int Priority(MemberInfo member)
        {
            object[] attributes = member.GetCustomAttributes(typeof(SerializationPriorityAttribute), false);
            return attributes.Length > 0 ? ((SerializationPriorityAttribute)attributes[0]).priority : 100;
        }

        // Stable by priority: members of equal priority keep their listed order.
        static List<T> ByPriority<T>(T[] members) where T : MemberInfo
        {
            List<KeyValuePair<int, T>> pairs = new List<KeyValuePair<int, T>>();
            foreach (T member in members)
                if (member.Name != ExcludedMemberName)
                    pairs.Add(new KeyValuePair<int, T>(Priority(member), member));
            List<T> ordered = new List<T>(pairs.Count);
            int[] keys = new int[pairs.Count];
            for (int i = 0; i < keys.Length; ++i)
                keys[i] = pairs[i].Key;
            int[] order = new int[pairs.Count];
            for (int i = 0; i < order.Length; ++i)
                order[i] = i;
            Array.Sort(order, (a, b) => keys[a] != keys[b] ? keys[a].CompareTo(keys[b]) : a.CompareTo(b));
            foreach (int i in order)
                ordered.Add(pairs[i].Value);
            return ordered;
        }

        static bool IsLive(object instance)
        {
            if (instance == null)
                return false;
            VireoEngine.Object engineObject = instance as VireoEngine.Object;
            return (object)engineObject == null || engineObject != null;
        }

        static void Split(List<GetSet> list, out GetSet[] instanceOnly, out GetSet[] all)
        {
            all = list.ToArray();
            instanceOnly = list.FindAll(a => !a.isStatic).ToArray();
        }

        public static GetSet[][] GetAccessors(Type type)
        {
            lock (accessorsByType)
            {
                int mode = VireoSerializer.FingerprintMode ? 1 : 0;
                GetSet[][][] slots;
                if (!accessorsByType.TryGetValue(type, out slots))
                {
                    slots = new GetSet[3][][];
                    accessorsByType[type] = slots;
                }
                if (slots[mode] != null)
                    return slots[mode];
                object defaults = GetDefaultInstance(type);
                bool live = IsLive(defaults);
                GetSet[][] arrays = new GetSet[4][];
                List<GetSet> working = new List<GetSet>();
                foreach (PropertyInfo p in ByPriority(VireoSerializer.GetProperties(type)))
                {
                    GetSet accessor = new ReflectedGetSet(p);
                    accessor.defaultValue = live ? SafeGet(accessor, defaults) : null;
                    working.Add(accessor);
                }
                Split(working, out arrays[0], out arrays[2]);
                working.Clear();
                foreach (FieldInfo f in ByPriority(VireoSerializer.GetFields(type)))
                {
                    GetSet accessor = new ReflectedGetSet(f);
                    accessor.defaultValue = live ? SafeGet(accessor, defaults) : null;
                    working.Add(accessor);
                }
                Split(working, out arrays[1], out arrays[3]);
                slots[mode] = arrays;
                return arrays;
            }
        }

        static object SafeGet(GetSet accessor, object instance)
        {
            try
            {
                return accessor.get(instance);
            }
            catch (Exception)
            {
                return null;
            }
        }

        static Entry[] Values(object obj, GetSet[] accessors, bool properties)
        {
            Entry[] entries = new Entry[accessors.Length];
            for (int i = 0; i < accessors.Length; ++i)
            {
                GetSet accessor = accessors[i];
                Entry entry = properties ? new Entry(accessor.propertyInfo) : new Entry(accessor.fieldInfo);
                entry.NameRequired = true;
                entry.Value = accessor.get(obj);
                entry.IsStatic = accessor.isStatic;
                entry.Accessor = accessor;
                entries[i] = entry;
            }
            return entries;
        }

        public static Entry[] GetPropertyValues(object obj, bool instanceOnly)
        {
            GetSet[][] arrays = GetAccessors(obj.GetType());
            return Values(obj, instanceOnly ? arrays[0] : arrays[2], true);
        }

        public static Entry[] GetFieldValues(object obj, bool instanceOnly)
        {
            GetSet[][] arrays = GetAccessors(obj.GetType());
            return Values(obj, instanceOnly ? arrays[1] : arrays[3], false);
        }
    }
}
