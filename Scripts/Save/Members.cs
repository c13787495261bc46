using System;
using System.Collections.Generic;
using System.Reflection;
using VireoEngine;

namespace Serialization
{
    public static partial class VireoSerializer
    {
        static readonly Dictionary<Type, PropertyInfo[]> propertyCache = new Dictionary<Type, PropertyInfo[]>();
        static readonly Dictionary<Type, PropertyInfo[]> checksumPropertyCache = new Dictionary<Type, PropertyInfo[]>();
        static readonly Dictionary<Type, FieldInfo[]> fieldCache = new Dictionary<Type, FieldInfo[]>();
        static readonly Dictionary<Type, Dictionary<string, KeyValuePair<GetSet, Type>>> accessorCache =
            new Dictionary<Type, Dictionary<string, KeyValuePair<GetSet, Type>>>();
        public static readonly List<Type> PrivateFieldTypes = new List<Type>();

        // The class library attribute that keeps a property out of stored data.
        static readonly Type ExcludedLibraryAttribute = typeof(ObsoleteAttribute);

        public static void AddPrivateFieldType(Type type)
        {
            lock (PrivateFieldTypes)
                PrivateFieldTypes.Add(type);
        }

        // The veto of CanStoreType; the last handler's answer counts. Pointer-sized integers are
        // never stored: their size differs between the devices that share saved data.
        public static bool IsTypeStorable(Type type)
        {
            Type element = type;
            while (element.IsArray)
                element = element.GetElementType();
            if (element == typeof(IntPtr) || element == typeof(UIntPtr) || element.IsPointer)
                return false;
            Func<Type, bool> handlers = canStoreType;
            if (handlers == null)
                return true;
            bool answer = true;
            foreach (Func<Type, bool> handler in handlers.GetInvocationList())
                answer = handler(type);
            return answer;
        }

        static bool Has(MemberInfo member, Type attribute)
        {
            return member.IsDefined(attribute, true);
        }

        // A declared type marked DoNotStore, or one of its bases.
        static bool TypeNeverStored(Type type)
        {
            return type.IsDefined(typeof(DoNotStoreAttribute), true);
        }

        sealed class Selection
        {
            public List<string> names;
            public bool allowValueTypes = true;
        }

        static Selection SelectionFor(Type type)
        {
            Selection selection = new Selection();
            List<string> names = new List<string>();
            foreach (KeyValuePair<Type, IProvideAttributeList> provider in AttributeListProviders)
            {
                if (provider.Value == null || !provider.Key.IsAssignableFrom(type))
                    continue;
                if (selection.allowValueTypes)
                    selection.allowValueTypes = provider.Value.AllowsValueTypes(type);
                IEnumerable<string> list = provider.Value.GetAttributeList(type);
                if (list != null)
                    names.AddRange(list);
            }
            selection.names = names.Count > 0 ? names : null;
            return selection;
        }

        static bool PassesNames(Selection selection, Type memberType, string name)
        {
            if (memberType.IsValueType && selection.allowValueTypes)
                return true;
            if (selection.names == null)
                return true;
            foreach (string listed in selection.names)
                if (listed != null && string.Equals(listed, name, StringComparison.Ordinal))
                    return true;
            return false;
        }

        static bool IsInheritedComponentMember(Type type, string name)
        {
            return typeof(Component).IsAssignableFrom(type) && type != typeof(Component) && ComponentMemberNames.ContainsKey(name);
        }

        public static PropertyInfo[] GetProperties(Type type)
        {
            lock (propertyCache)
            {
                Dictionary<Type, PropertyInfo[]> cache = FingerprintMode ? checksumPropertyCache : propertyCache;
                PropertyInfo[] cached;
                if (cache.TryGetValue(type, out cached))
                    return cached;
                Selection selection = SelectionFor(type);
                bool optIn = type.IsDefined(typeof(OptInMembersAttribute), true);
                List<PropertyInfo> kept = new List<PropertyInfo>();
                List<PropertyInfo> candidates = new List<PropertyInfo>(type.GetProperties(BindingFlags.Public | BindingFlags.Instance));
                candidates.AddRange(type.GetProperties(BindingFlags.Public | BindingFlags.Static | BindingFlags.DeclaredOnly));
                foreach (PropertyInfo p in candidates)
                {
                    if (IsInheritedComponentMember(type, p.Name))
                        continue;
                    if (TypeNeverStored(p.PropertyType))
                        continue;
                    if (p.GetGetMethod(false) == null)
                        continue;
                    if (optIn && !Has(p, typeof(StoreMemberAttribute)))
                        continue;
                    if (Has(p, typeof(DoNotStoreAttribute)))
                        continue;
                    if (FingerprintMode && Has(p, typeof(NotInChecksumAttribute)))
                        continue;
                    if (Has(p, ExcludedLibraryAttribute))
                        continue;
                    if (p.GetIndexParameters().Length > 0)
                        continue;
                    if (p.GetSetMethod(false) == null)
                        continue;
                    // The class library's collections keep their state in private fields; their
                    // public properties (a list's Capacity) are not part of it.
                    if (p.DeclaringType.Assembly == typeof(object).Assembly)
                        continue;
                    if (!IsTypeStorable(p.PropertyType))
                        continue;
                    if (!PassesNames(selection, p.PropertyType, p.Name))
                        continue;
                    kept.Add(p);
                }
                cached = kept.ToArray();
                cache[type] = cached;
                return cached;
            }
        }

        public static FieldInfo[] GetFields(Type type)
        {
            FieldInfo[] fields;
            lock (fieldCache)
            {
                if (!fieldCache.TryGetValue(type, out fields))
                {
                    fields = ListFields(type);
                    fieldCache[type] = fields;
                }
            }
            if (!FingerprintMode)
                return fields;
            return Array.FindAll(fields, f => !Has(f, typeof(NotInChecksumAttribute)));
        }

        static FieldInfo[] ListFields(Type type)
        {
            Selection selection = SelectionFor(type);
            List<Type> chainTypes = new List<Type>();
            List<Type> privateTypes = new List<Type>();
            bool privateFromHere = false;
            for (Type t = type; t != null; t = t.BaseType)
            {
                bool marker = t.GetInterface(GetSet.MarkerInterfaceName, true) != null;
                bool eligible = privateFromHere || t.IsDefined(typeof(StorePrivateFieldsAttribute), false) || marker ||
                                IsPrivateFieldType(t);
                if (marker && !privateFromHere)
                {
                    privateFromHere = true;
                    AddPrivateFieldType(t);
                }
                chainTypes.Add(t);
                if (eligible)
                    privateTypes.Add(t);
            }
            bool optIn = type.IsDefined(typeof(OptInMembersAttribute), true);
            List<FieldInfo> candidates = new List<FieldInfo>();
            List<FieldInfo> publicFields = new List<FieldInfo>(type.GetFields(BindingFlags.Public | BindingFlags.Instance));
            publicFields.AddRange(type.GetFields(BindingFlags.Public | BindingFlags.Static | BindingFlags.DeclaredOnly));
            foreach (FieldInfo f in publicFields)
                if (!optIn || Has(f, typeof(StoreMemberAttribute)))
                    candidates.Add(f);
            foreach (Type t in chainTypes)
                foreach (FieldInfo f in t.GetFields(BindingFlags.NonPublic | BindingFlags.Instance | BindingFlags.Static | BindingFlags.DeclaredOnly))
                    if (f.IsDefined(typeof(StoreMemberAttribute), true))
                        candidates.Add(f);
            foreach (Type t in privateTypes)
                foreach (FieldInfo f in t.GetFields(BindingFlags.NonPublic | BindingFlags.Instance | BindingFlags.DeclaredOnly))
                    if (!candidates.Contains(f))
                        candidates.Add(f);
            foreach (FieldInfo f in SerializePrivateFieldOfType.GetFields(type))
                if (!candidates.Contains(f))
                    candidates.Add(f);
            List<FieldInfo> kept = new List<FieldInfo>();
            foreach (FieldInfo f in candidates)
            {
                if (f.IsLiteral)
                    continue;
                if (f.FieldType.IsDefined(typeof(DoNotStoreAttribute), true))
                    continue;
                if (f.IsDefined(typeof(DoNotStoreAttribute), false))
                    continue;
                // Compiler-made backing fields of events and auto properties hold no saved state.
                if (f.Name.IndexOf('<') >= 0 || typeof(Delegate).IsAssignableFrom(f.FieldType))
                    continue;
                if (!IsTypeStorable(f.FieldType))
                    continue;
                if (!PassesNames(selection, f.FieldType, f.Name))
                    continue;
                if (IsInheritedComponentMember(type, f.Name))
                    continue;
                kept.Add(f);
            }
            return kept.ToArray();
        }

        // The types registered for full private storage (the level save system's records, and
        // the classes found through the marker interface). Which fields a type stores never
        // depends on what is being written around it.
        static bool IsPrivateFieldType(Type t)
        {
            lock (PrivateFieldTypes)
                return PrivateFieldTypes.Contains(t);
        }

        public static PropertyInfo[] GetPropertiesIgnoringModes(Type type)
        {
            bool saved = FingerprintMode;
            FingerprintMode = false;
            try
            {
                return GetProperties(type);
            }
            finally
            {
                FingerprintMode = saved;
            }
        }

        public static FieldInfo[] GetFieldsIgnoringModes(Type type)
        {
            bool saved = FingerprintMode;
            FingerprintMode = false;
            try
            {
                return GetFields(type);
            }
            finally
            {
                FingerprintMode = saved;
            }
        }

        public static FieldInfo FindField(Type type, string name)
        {
            for (Type t = type; t != null; t = t.BaseType)
            {
                FieldInfo field = t.GetField(name, BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.Instance |
                                                   BindingFlags.Static | BindingFlags.DeclaredOnly);
                if (field != null)
                    return field;
            }
            return null;
        }

        // The read side's look-up of a stored member name on the owning type.
        public static void ResolveEntryMember(Entry entry)
        {
            if (entry.Name == null)
                ScriptLog.LogIndented("A stored member has no name");
            KeyValuePair<GetSet, Type> record = new KeyValuePair<GetSet, Type>(null, null);
            if (entry.DeclaringType != null && entry.Name != null)
            {
                lock (accessorCache)
                {
                    Dictionary<string, KeyValuePair<GetSet, Type>> table;
                    if (!accessorCache.TryGetValue(entry.DeclaringType, out table))
                    {
                        table = new Dictionary<string, KeyValuePair<GetSet, Type>>();
                        accessorCache[entry.DeclaringType] = table;
                    }
                    if (!table.TryGetValue(entry.Name, out record))
                    {
                        record = FindMember(entry.DeclaringType, entry.Name);
                        table[entry.Name] = record;
                    }
                }
            }
            entry.DeclaredType = record.Value;
            entry.Accessor = record.Key;
        }

        // Only members the write side stores are written back: a stored name that is not one of
        // them reads and drops its value.
        static KeyValuePair<GetSet, Type> FindMember(Type type, string name)
        {
            PropertyInfo property = null;
            try
            {
                property = type.GetProperty(name, BindingFlags.Public | BindingFlags.Instance | BindingFlags.Static);
            }
            catch (AmbiguousMatchException)
            {
            }
            if (property != null && Array.Exists(GetPropertiesIgnoringModes(type), p => SameMember(p, property)))
                return new KeyValuePair<GetSet, Type>(new ReflectedGetSet(property), property.PropertyType);
            FieldInfo field = FindField(type, name);
            if (field != null && Array.Exists(GetFieldsIgnoringModes(type), f => SameMember(f, field)))
                return new KeyValuePair<GetSet, Type>(new ReflectedGetSet(field), field.FieldType);
            return new KeyValuePair<GetSet, Type>(null, null);
        }

        // A member found on a base class is another reflection object than the same member
        // listed from the derived class: they are compared by what they describe.
        static bool SameMember(MemberInfo listed, MemberInfo found)
        {
            return listed.MetadataToken == found.MetadataToken && listed.Module == found.Module;
        }
    }
}
