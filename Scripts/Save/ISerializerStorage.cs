using System;

namespace Serialization
{
    // What the serializer's walk tells a storage, entry by entry, and asks of it when reading.
    // A true answer of a Begin...Item/Key/Value write call, or a non-null one of its read
    // counterpart, means the storage handled that item itself.
    public interface ISerializerStorage
    {
        void BeginSerializing();
        void EndSerializing();
        void BeginDeserializing();
        void EndDeserializing();

        bool BeginWriteEntry(Entry entry, int id);
        void BeginWriteObject(int id, Type type, bool isReference);
        void EndWriteObject();
        void BeginWriteList(int count, Type type);
        bool BeginWriteListItem(int index, object item);
        void EndWriteListItem();
        void EndWriteList();
        void BeginWriteObjectArray(int count, Type arrayType);
        bool BeginWriteObjectArrayItem(int index, object item);
        void EndWriteObjectArrayItem();
        void EndWriteObjectArray();
        void BeginWriteMultiArray(Type arrayType, int rank, int firstLength);
        void EndWriteMultiArray();
        void WriteDimensionLength(int dimension, int length);
        void WriteScalarArray(int count, Array array);
        void WriteScalar(object value);
        void BeginWriteDictionary(int count, Type type);
        void BeginWriteDictionaryKeys();
        bool BeginWriteDictionaryKey(int index, object key);
        void EndWriteDictionaryKey();
        void EndWriteDictionaryKeys();
        void BeginWriteDictionaryValues();
        bool BeginWriteDictionaryValue(int index, object value);
        void EndWriteDictionaryValue();
        void EndWriteDictionaryValues();
        void EndWriteDictionary();
        void BeginWriteProperties(int count);
        void EndWriteProperties();
        void BeginWriteProperty(string name, Type declaredType);
        void EndWriteProperty();
        void BeginWriteFields(int count);
        void EndWriteFields();
        void BeginWriteField(string name, Type declaredType);
        void EndWriteField();

        void ReadMemberName(Entry entry);
        object ReadEntryHeader(Entry entry);
        void EndReadEntry(Entry entry);
        object ReadScalar(Type type);
        int ReadReferenceMarker(out bool isReference);
        void EndReadObject();
        bool ReadMultiArrayFlag(out int length);
        Array ReadScalarArray(Type elementType, int count);
        int BeginReadObjectArray(Type arrayType);
        object BeginReadArrayItem(int index, Entry entry);
        void EndReadArrayItem();
        void EndReadObjectArray();
        void BeginReadMultiArray(out int rank, out int length);
        int ReadDimensionLength(int dimension);
        int BeginReadDictionary(Type keyType, Type valueType);
        void BeginReadDictionaryKeys();
        object BeginReadDictionaryKey(int index, Entry entry);
        void EndReadDictionaryKey();
        void EndReadDictionaryKeys();
        void BeginReadDictionaryValues();
        object BeginReadDictionaryValue(int index, Entry entry);
        void EndReadDictionaryValue();
        void EndReadDictionaryValues();
        void EndReadDictionary();
        int BeginReadList(Type itemType);
        object BeginReadListItem(int index, Entry entry);
        void EndReadListItem();
        void EndReadList();
        int BeginReadFields();
        Entry BeginReadField(Entry entry);
        void EndReadField();
        void EndReadFields();
        int BeginReadProperties();
        Entry BeginReadProperty(Entry entry);
        void EndReadProperty();
        void EndReadProperties();
        bool HasMoreItems();
    }
}
