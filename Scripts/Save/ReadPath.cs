using System;
using System.Collections;
using System.Collections.Generic;
using System.Reflection;
using System.Runtime.Serialization;

namespace Serialization
{
    public static partial class VireoSerializer
    {
        const string AssignFailedMessage = "Could not restore a member: ";

        static void Enter(int id, object value)
        {
            ReadObjects[id] = value;
        }

        public static object ReadValue(Entry entry, ISerializerStorage storage)
        {
            EnterNesting();
            try
            {
                return ReadValueNested(entry, storage);
            }
            finally
            {
                --nesting;
            }
        }

        static object ReadValueNested(Entry entry, ISerializerStorage storage)
        {
            int id = ObjectCounter++;
            storage.ReadMemberName(entry);
            if (entry.NameRequired)
                ResolveEntryMember(entry);
            object finished = storage.ReadEntryHeader(entry);
            if (finished != null)
            {
                storage.EndReadEntry(entry);
                return finished;
            }
            Type t = entry.DeclaredType;
            if (t == null)
                return null;
            if (IsScalarType(t))
            {
                if (t.IsEnum)
                {
                    object number = storage.ReadScalar(Enum.GetUnderlyingType(t));
                    return Enum.ToObject(t, number);
                }
                return storage.ReadScalar(t);
            }
            bool isReference;
            int refId = storage.ReadReferenceMarker(out isReference);
            if (refId != -1 && entry.Value == null && isReference)
            {
                object earlier;
                if (!ReadObjects.TryGetValue(refId, out earlier))
                    throw new SerializationException("The stored reference " + refId + " names no object read before it");
                storage.EndReadObject();
                return earlier;
            }
            if (!IsAdmittedType(t))
                throw new SerializerException("stored data may not make objects of type " + t.FullName);
            if (entry.Value != null)
                Enter(id, entry.Value);
            else
            {
                IValueFlattener flattener = FlattenerFor(t);
                IFlattenFilter filter = flattener as IFlattenFilter;
                if (flattener != null && (IsExactFlattener(t) || filter == null || filter.CanFlatten(t, null)))
                {
                    Entry payload = new Entry();
                    payload.Name = FlattenedDataName;
                    payload.DeclaredType = typeof(object[]);
                    storage.BeginReadProperty(payload);
                    object[] data;
                    using (new NestedSessionScope())
                        data = (object[])ReadValue(payload, storage);
                    object value = flattener.Unflatten(data, null);
                    storage.EndReadProperty();
                    storage.EndReadObject();
                    Enter(id, value);
                    storage.EndReadEntry(entry);
                    return value;
                }
            }
            if (t.IsArray)
            {
                int length;
                bool isMulti = storage.ReadMultiArrayFlag(out length);
                Array array = isMulti ? ReadMultiArray(t, storage, id) : ReadArray(t, storage, length, id);
                storage.EndReadObject();
                Enter(id, array);
                storage.EndReadEntry(entry);
                return array;
            }
            object instance = entry.Value ?? CreateObject(t);
            if (instance == null)
                throw new SerializerException("no object of type " + t.FullName + " could be made");
            if (!t.IsInstanceOfType(instance))
                throw new SerializerException("stored data of type " + t.FullName + " does not fit " + instance.GetType().FullName);
            Enter(id, instance);
            // A dictionary is written with its dictionary section only, also when it is a list.
            if (instance is IDictionary)
                ReadDictionary((IDictionary)instance, t, storage);
            else if (instance is IList)
                ReadList((IList)instance, t, storage);
            object result = ReadMembers(instance, t, storage);
            storage.EndReadObject();
            IAfterLoad notified = result as IAfterLoad;
            if (notified != null)
                afterLoad.Add(notified);
            if (instance is NullPlaceholder)
                return null;
            return result;
        }

        // The setter that puts a late value in place, or null when the value goes in at once.
        static DeferredSetter DeferFor(object value, Action<object> store)
        {
            if (value == null)
                return null;
            DeferredSetter source = value as DeferredSetter;
            if (source == null)
            {
                if (!HasTypeMarker(value.GetType(), typeof(DeferredValueAttribute)))
                    return null;
                object captured = value;
                source = new DeferredSetter(parameters => captured);
            }
            DeferredSetter late = new DeferredSetter(source.Getter, source.Parameters);
            late.Enabled = source.Enabled;
            DeferredSetter from = source;
            late.Setter = () => store(from.Getter(from.Parameters));
            return late;
        }

        public static Array ReadArray(Type arrayType, ISerializerStorage storage, int length, int id)
        {
            Type e = arrayType.GetElementType();
            if (IsScalarType(e))
            {
                Array scalars = storage.ReadScalarArray(e, length);
                Enter(id, scalars);
                return scalars;
            }
            if (length == -1)
                length = storage.BeginReadObjectArray(arrayType);
            if (length < -1)
                throw new SerializerException("stored array length " + length + " is negative");
            List<object> items = length == -1 ? new List<object>() : null;
            Array array = length >= 0 ? Array.CreateInstance(e, length) : null;
            if (array != null)
                Enter(id, array);
            for (int i = 0; length == -1 ? storage.HasMoreItems() : i < length; ++i)
            {
                Entry entry = new Entry();
                entry.DeclaredType = e;
                object v = storage.BeginReadArrayItem(i, entry) ?? ReadValue(entry, storage);
                if (array == null)
                {
                    items.Add(v);
                    storage.EndReadArrayItem();
                    continue;
                }
                int index = i;
                Array target = array;
                DeferredSetter late = DeferFor(v, x => target.SetValue(x, index));
                if (late != null)
                    AddDeferredSetter(late);
                else
                    array.SetValue(v, i);
                storage.EndReadArrayItem();
            }
            if (array == null)
            {
                array = Array.CreateInstance(e, items.Count);
                for (int i = 0; i < items.Count; ++i)
                    array.SetValue(items[i], i);
                Enter(id, array);
            }
            if (length != -1)
                storage.EndReadObjectArray();
            return array;
        }

        public static Array ReadMultiArray(Type arrayType, ISerializerStorage storage, int id)
        {
            int rank, total;
            storage.BeginReadMultiArray(out rank, out total);
            if (rank < 2 || rank > 32 || rank != arrayType.GetArrayRank())
                throw new SerializerException("stored array rank " + rank + " does not fit " + arrayType.FullName);
            int[] lengths = new int[rank];
            long elements = 1;
            for (int d = 0; d < rank; ++d)
            {
                lengths[d] = storage.ReadDimensionLength(d);
                if (lengths[d] < 0)
                    throw new SerializerException("stored array length " + lengths[d] + " is negative");
                elements *= lengths[d];
                if (elements > int.MaxValue)
                    throw new SerializerException("a stored array is too large");
            }
            // Every row costs the storage at least one byte or token, every element at least one.
            if (storage is BinaryGraphStorage && elements > ((BinaryGraphStorage)storage).BytesLeft)
                throw new SerializerException("a stored array is larger than the data left");
            Array array = Array.CreateInstance(arrayType.GetElementType(), lengths);
            FillArrayDimension(array, 0, new int[rank], arrayType, storage, id);
            return array;
        }

        public static void FillArrayDimension(Array array, int d, int[] index, Type arrayType, ISerializerStorage storage, int id)
        {
            int rank = array.Rank;
            for (int i = 0; i < array.GetLength(d); ++i)
            {
                index[d] = i;
                if (d != rank - 2)
                {
                    FillArrayDimension(array, d + 1, index, arrayType, storage, id);
                    continue;
                }
                Array row = ReadArray(arrayType.GetElementType().MakeArrayType(), storage, -1, id);
                int last = array.GetLength(rank - 1);
                if (row.Length != last)
                    throw new SerializerException("a stored row of " + row.Length + " elements does not fit a dimension of " + last);
                for (int j = 0; j < last; ++j)
                {
                    index[rank - 1] = j;
                    array.SetValue(row.GetValue(j), index);
                }
            }
        }

        public static IDictionary ReadDictionary(IDictionary dictionary, Type type, ISerializerStorage storage)
        {
            Type keyType = null, valueType = null;
            if (type.IsGenericType && type.GetGenericArguments().Length == 2)
            {
                keyType = type.GetGenericArguments()[0];
                valueType = type.GetGenericArguments()[1];
            }
            int count = storage.BeginReadDictionary(keyType, valueType);
            if (count < -1)
                throw new SerializerException("stored dictionary count " + count + " is negative");
            storage.BeginReadDictionaryKeys();
            List<object> keys = new List<object>();
            List<bool> pendingKeys = new List<bool>();
            for (int i = 0; count == -1 ? storage.HasMoreItems() : i < count; ++i)
            {
                Entry entry = new Entry();
                entry.DeclaredType = keyType;
                object k = storage.BeginReadDictionaryKey(i, entry) ?? ReadValue(entry, storage);
                int position = keys.Count;
                List<object> keyList = keys;
                DeferredSetter late = DeferFor(k, x => { if (keyList.Count > position) keyList[position] = x; });
                if (late != null)
                {
                    keys.Add(new NullPlaceholder());
                    pendingKeys.Add(true);
                    AddDeferredSetter(late);
                }
                else
                {
                    if (k == null)
                        throw new SerializerException("a stored dictionary key is null");
                    keys.Add(k);
                    pendingKeys.Add(false);
                }
                storage.EndReadDictionaryKey();
            }
            storage.EndReadDictionaryKeys();
            storage.BeginReadDictionaryValues();
            for (int j = 0; count == -1 ? storage.HasMoreItems() : j < count; ++j)
            {
                if (j >= keys.Count)
                    throw new SerializerException("a stored dictionary has more values than keys");
                Entry entry = new Entry();
                entry.DeclaredType = valueType;
                object v = storage.BeginReadDictionaryValue(j, entry) ?? ReadValue(entry, storage);
                int position = j;
                List<object> keyList = keys;
                IDictionary target = dictionary;
                Action<object> store = x => target[keyList[position]] = x;
                DeferredSetter late = DeferFor(v, store);
                if (late == null && pendingKeys[j])
                {
                    object captured = v;
                    late = new DeferredSetter(parameters => captured);
                    late.Setter = () => store(captured);
                }
                if (late != null)
                    AddDeferredSetter(late);
                else
                    dictionary[keys[j]] = v;
                storage.EndReadDictionaryValue();
            }
            storage.EndReadDictionaryValues();
            storage.EndReadDictionary();
            if (DataVersion == 7 || DataVersion == 8)
                ReadMembers(dictionary, type, storage);
            return dictionary;
        }

        public static IList ReadList(IList list, Type type, ISerializerStorage storage)
        {
            Type itemType = type.IsGenericType ? type.GetGenericArguments()[0] : null;
            int count = storage.BeginReadList(itemType);
            if (count < -1)
                throw new SerializerException("stored list count " + count + " is negative");
            for (int i = 0; count == -1 ? storage.HasMoreItems() : i < count; ++i)
            {
                Entry entry = new Entry();
                entry.DeclaredType = itemType;
                object v = storage.BeginReadListItem(i, entry) ?? ReadValue(entry, storage);
                IList target = list;
                DeferredSetter late = DeferFor(v, x => target.Add(x));
                if (late != null)
                    AddDeferredSetter(late);
                else
                    list.Add(v);
                storage.EndReadListItem();
            }
            if (DataVersion == 7 || DataVersion == 8)
                ReadMembers(list, type, storage);
            storage.EndReadList();
            return list;
        }

        public static object ReadMembers(object instance, Type type, ISerializerStorage storage)
        {
            currentObjectStack.Push(CurrentObject);
            CurrentObject = instance;
            object saved = ReadingObject;
            ReadingObject = instance;
            try
            {
                ReadFields(storage, type, instance);
                ReadProperties(storage, type, instance);
            }
            finally
            {
                ReadingObject = saved;
                CurrentObject = currentObjectStack.Pop();
            }
            return instance;
        }

        public static void ReadFields(ISerializerStorage storage, Type type, object instance)
        {
            int count = storage.BeginReadFields();
            ReadMemberSection(storage, type, instance, count, false);
            storage.EndReadFields();
        }

        public static void ReadProperties(ISerializerStorage storage, Type type, object instance)
        {
            int count = storage.BeginReadProperties();
            ReadMemberSection(storage, type, instance, count, true);
            storage.EndReadProperties();
        }

        static void ReadMemberSection(ISerializerStorage storage, Type type, object instance, int count, bool properties)
        {
            if (count < -1)
                throw new SerializerException("stored member count " + count + " is negative");
            for (int i = 0; count == -1 ? storage.HasMoreItems() : i < count; ++i)
            {
                Entry entry = new Entry();
                entry.DeclaringType = type;
                entry.NameRequired = true;
                entry = properties ? storage.BeginReadProperty(entry) : storage.BeginReadField(entry);
                object v = ReadValue(entry, storage);
                if (entry.Accessor != null && v != null)
                {
                    GetSet accessor = entry.Accessor;
                    Type declared = entry.DeclaredType;
                    object owner = instance;
                    DeferredSetter late = DeferFor(v, x => Assign(accessor, declared, owner, x));
                    if (late != null)
                    {
                        if (type.IsValueType)
                            late.Setter();
                        else
                            AddDeferredSetter(late);
                    }
                    else
                        Assign(accessor, declared, instance, v);
                }
                if (properties)
                    storage.EndReadProperty();
                else
                    storage.EndReadField();
            }
        }

        static void Assign(GetSet accessor, Type declared, object owner, object value)
        {
            try
            {
                try
                {
                    accessor.set(owner, value);
                }
                catch (TargetInvocationException wrapped)
                {
                    if (wrapped.InnerException is ArgumentException)
                        throw wrapped.InnerException;
                    throw;
                }
            }
            catch (ArgumentException)
            {
                try
                {
                    Type target = declared;
                    Type underlying = Nullable.GetUnderlyingType(target);
                    object converted = underlying != null && underlying.IsEnum
                        ? Enum.Parse(underlying, value.ToString(), true)
                        : Convert.ChangeType(value, underlying ?? target);
                    if (accessor.propertyInfo != null)
                        accessor.propertyInfo.SetValue(accessor.isStatic ? null : owner, converted, null);
                    else
                        accessor.fieldInfo.SetValue(owner, converted);
                }
                catch (Exception error)
                {
                    ScriptLog.Error(AssignFailedMessage + error.Message);
                }
            }
            catch (Exception error)
            {
                Exception inner = error is TargetInvocationException && error.InnerException != null ? error.InnerException : error;
                ScriptLog.Error(AssignFailedMessage + inner.Message);
            }
        }
    }
}
