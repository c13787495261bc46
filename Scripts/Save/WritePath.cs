using System;
using System.Collections;
using System.Collections.Generic;

namespace Serialization
{
    public static partial class VireoSerializer
    {
        public static bool IsNullValue(object value)
        {
            if (value == null)
                return true;
            VireoEngine.Object engineObject = value as VireoEngine.Object;
            return (object)engineObject != null && engineObject == null;
        }

        static void EnterNesting()
        {
            if (++nesting > MaxNesting)
            {
                --nesting;
                throw new SerializerException("the object graph nests deeper than " + MaxNesting + " levels");
            }
        }

        // The flattener that serves values of this type, exact ones first.
        static IValueFlattener FlattenerFor(Type type)
        {
            IValueFlattener flattener;
            if (ExactFlatteners.TryGetValue(type, out flattener) && flattener != null)
                return flattener;
            lock (FlattenerCache)
            {
                if (FlattenerCache.TryGetValue(type, out flattener))
                    return flattener;
                flattener = null;
                foreach (KeyValuePair<Type, IValueFlattener> candidate in AssignableFlatteners)
                {
                    if (candidate.Value == null || !candidate.Key.IsAssignableFrom(type))
                        continue;
                    bool interfaceOnly = candidate.Value.GetType().IsDefined(typeof(InterfaceOnlyAttribute), false);
                    if (!interfaceOnly || type.IsInterface)
                    {
                        flattener = candidate.Value;
                        break;
                    }
                }
                FlattenerCache[type] = flattener;
                return flattener;
            }
        }

        static bool IsExactFlattener(Type type)
        {
            IValueFlattener flattener;
            return ExactFlatteners.TryGetValue(type, out flattener) && flattener != null;
        }

        public static void WriteEntry(Entry entry, ISerializerStorage storage)
        {
            WriteValue(entry, storage, false);
        }

        public static void WriteValue(Entry entry, ISerializerStorage storage, bool forRefill)
        {
            object value = entry.Value;
            int id = ObjectCounter++;
            if (IsNullValue(value))
            {
                value = new NullPlaceholder();
                entry.Value = value;
            }
            Type type = value.GetType();
            // A flattener that declines a value is asked before the entry is announced: the value
            // is then written as null, so the reader finds an object after every entry.
            IValueFlattener flattener = null;
            if (!forRefill && !IsScalarType(type) && !(!type.IsValueType && SeenObjects.ContainsKey(value)))
            {
                flattener = FlattenerFor(type);
                IFlattenFilter filter = flattener as IFlattenFilter;
                if (flattener != null && !IsExactFlattener(type) && filter != null && !filter.CanFlatten(type, entry.Value))
                {
                    flattener = null;
                    value = new NullPlaceholder();
                    entry.Value = value;
                    type = typeof(NullPlaceholder);
                }
            }
            if (storage.BeginWriteEntry(entry, id))
            {
                if (!type.IsValueType)
                    SeenObjects[value] = id;
                return;
            }
            EnterNesting();
            TypeStack.Push(type);
            try
            {
                if (IsScalarType(type))
                {
                    if (type.IsEnum)
                        value = Convert.ChangeType(value, Enum.GetUnderlyingType(type));
                    storage.WriteScalar(value);
                    return;
                }
                int seenId;
                if (!type.IsValueType && !forRefill && SeenObjects.TryGetValue(value, out seenId))
                {
                    storage.BeginWriteObject(seenId, type, true);
                    storage.EndWriteObject();
                    return;
                }
                if (flattener != null)
                {
                    storage.BeginWriteObject(id, type, false);
                    storage.BeginWriteProperty(FlattenedDataName, typeof(object[]));
                    object[] data = flattener.Flatten(value);
                    using (new NestedSessionScope())
                    {
                        Entry payload = new Entry();
                        payload.Name = FlattenedDataName;
                        payload.Value = data;
                        payload.DeclaredType = typeof(object[]);
                        WriteEntry(payload, storage);
                    }
                    storage.EndWriteProperty();
                    storage.EndWriteObject();
                    if (!type.IsValueType)
                        SeenObjects[value] = id;
                    return;
                }
                if (!forRefill && !type.IsValueType)
                    SeenObjects[value] = id;
                storage.BeginWriteObject(id, type, false);
                Array array = value as Array;
                if (array != null)
                {
                    if (array.Rank == 1)
                        WriteArray(array, type, storage);
                    else
                        WriteMultiArray(array, type, storage);
                    storage.EndWriteObject();
                    return;
                }
                if (value is IDictionary)
                    WriteDictionary((IDictionary)value, type, storage);
                else if (value is IList)
                    WriteList((IList)value, type, storage);
                WriteMembers(value, type, storage);
                storage.EndWriteObject();
            }
            finally
            {
                TypeStack.Pop();
                --nesting;
            }
        }

        public static void WriteArray(Array array, Type arrayType, ISerializerStorage storage)
        {
            Type elementType = arrayType.GetElementType();
            if (IsScalarType(elementType))
            {
                storage.WriteScalarArray(array.Length, array);
                return;
            }
            storage.BeginWriteObjectArray(array.Length, array.GetType());
            for (int i = 0; i < array.Length; ++i)
            {
                object item = array.GetValue(i);
                if (!storage.BeginWriteObjectArrayItem(i, item))
                {
                    Entry entry = new Entry();
                    entry.Value = item;
                    entry.DeclaredType = elementType;
                    WriteEntry(entry, storage);
                }
                storage.EndWriteObjectArrayItem();
            }
            storage.EndWriteObjectArray();
        }

        public static void WriteMultiArray(Array array, Type arrayType, ISerializerStorage storage)
        {
            int rank = array.Rank;
            storage.BeginWriteMultiArray(array.GetType(), rank, array.GetLength(0));
            int[] indices = new int[rank];
            for (int d = 0; d < rank; ++d)
            {
                indices[d] = 0;
                storage.WriteDimensionLength(d, array.GetLength(d));
            }
            WriteArrayRows(array, 0, indices, storage);
            storage.EndWriteMultiArray();
        }

        public static void WriteArrayRows(Array array, int dimension, int[] indices, ISerializerStorage storage)
        {
            int length = array.GetLength(dimension);
            for (int i = 0; i < length; ++i)
            {
                indices[dimension] = i;
                if (dimension != array.Rank - 2)
                {
                    WriteArrayRows(array, dimension + 1, indices, storage);
                    continue;
                }
                int rowLength = array.GetLength(dimension + 1);
                Array row = Array.CreateInstance(array.GetType().GetElementType(), rowLength);
                for (int j = 0; j < rowLength; ++j)
                {
                    indices[dimension + 1] = j;
                    row.SetValue(array.GetValue(indices), j);
                }
                indices[dimension + 1] = 0;
                WriteArray(row, row.GetType(), storage);
            }
        }

        public static void WriteList(IList list, Type type, ISerializerStorage storage)
        {
            Type itemType = type.IsGenericType ? type.GetGenericArguments()[0] : null;
            storage.BeginWriteList(list.Count, list.GetType());
            Entry entry = new Entry();
            int index = 0;
            IEnumerator items = list.GetEnumerator();
            try
            {
                while (items.MoveNext())
                {
                    object item = items.Current;
                    entry.Value = item;
                    entry.DeclaredType = itemType;
                    if (!storage.BeginWriteListItem(index++, item))
                        WriteEntry(entry, storage);
                    storage.EndWriteListItem();
                }
            }
            finally
            {
                IDisposable disposable = items as IDisposable;
                if (disposable != null)
                    disposable.Dispose();
            }
            storage.EndWriteList();
        }

        public static void WriteDictionary(IDictionary dictionary, Type type, ISerializerStorage storage)
        {
            Type keyType = null, valueType = null;
            if (type.IsGenericType)
            {
                Type[] arguments = type.GetGenericArguments();
                keyType = arguments[0];
                valueType = arguments.Length > 1 ? arguments[1] : null;
            }
            storage.BeginWriteDictionary(dictionary.Count, dictionary.GetType());
            storage.BeginWriteDictionaryKeys();
            int index = 0;
            foreach (object key in dictionary.Keys)
            {
                if (!storage.BeginWriteDictionaryKey(index, key))
                {
                    Entry entry = new Entry();
                    entry.DeclaredType = keyType;
                    entry.Value = key;
                    WriteEntry(entry, storage);
                }
                storage.EndWriteDictionaryKey();
                ++index;
            }
            storage.EndWriteDictionaryKeys();
            storage.BeginWriteDictionaryValues();
            index = 0;
            foreach (object item in dictionary.Values)
            {
                if (!storage.BeginWriteDictionaryValue(index, item))
                {
                    Entry entry = new Entry();
                    entry.DeclaredType = valueType;
                    entry.Value = item;
                    WriteEntry(entry, storage);
                }
                storage.EndWriteDictionaryValue();
                ++index;
            }
            storage.EndWriteDictionaryValues();
            storage.EndWriteDictionary();
        }

        public static void WriteMembers(object value, Type type, ISerializerStorage storage)
        {
            object saved = CurrentObject;
            CurrentObject = value;
            try
            {
                WriteFields(type, value, storage);
                WriteProperties(type, value, storage);
            }
            finally
            {
                CurrentObject = saved;
            }
        }

        // The first object of a type in a session also stores the type's static members; later
        // ones store their instance members only.
        public static void WriteFields(Type type, object value, ISerializerStorage storage)
        {
            bool seenBefore = TypeWrittenFlags.ContainsKey(type);
            if (!seenBefore)
                TypeWrittenFlags[type] = false;
            Entry[] entries = GetSetCache.GetFieldValues(value, seenBefore);
            storage.BeginWriteFields(entries.Length);
            foreach (Entry entry in entries)
            {
                storage.BeginWriteField(entry.Name, entry.FieldInfo.FieldType);
                WriteValue(entry, storage, false);
                storage.EndWriteField();
            }
            storage.EndWriteFields();
        }

        public static void WriteProperties(Type type, object value, ISerializerStorage storage)
        {
            bool seenBefore;
            TypeWrittenFlags.TryGetValue(type, out seenBefore);
            TypeWrittenFlags[type] = true;
            Entry[] entries = GetSetCache.GetPropertyValues(value, seenBefore);
            storage.BeginWriteProperties(entries.Length);
            foreach (Entry entry in entries)
            {
                storage.BeginWriteProperty(entry.Name, entry.PropertyInfo.PropertyType);
                WriteValue(entry, storage, false);
                storage.EndWriteProperty();
            }
            storage.EndWriteProperties();
        }
    }
}
