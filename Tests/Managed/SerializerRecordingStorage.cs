using System;
using System.Collections.Generic;
using Serialization;

namespace VireoEngineTests
{
    // A storage that records the serializer's calls and hands them to a real one.
    public class RecordingStorage : ISerializerStorage
    {
        readonly ISerializerStorage inner;
        public readonly List<string> Calls = new List<string>();
        public RecordingStorage(ISerializerStorage inner) { this.inner = inner; }
        void Log(string call) { Calls.Add(call); }

        public void BeginSerializing() { Log("BeginSerializing"); inner.BeginSerializing(); }
        public void EndSerializing() { Log("EndSerializing"); inner.EndSerializing(); }
        public void BeginDeserializing() { Log("BeginDeserializing"); inner.BeginDeserializing(); }
        public void EndDeserializing() { Log("EndDeserializing"); inner.EndDeserializing(); }
        public bool BeginWriteEntry(Entry entry, int id) { Log("BeginWriteEntry"); return inner.BeginWriteEntry(entry, id); }
        public void BeginWriteObject(int id, Type type, bool isReference) { Log("BeginWriteObject"); inner.BeginWriteObject(id, type, isReference); }
        public void EndWriteObject() { Log("EndWriteObject"); inner.EndWriteObject(); }
        public void BeginWriteList(int count, Type type) { Log("BeginWriteList"); inner.BeginWriteList(count, type); }
        public bool BeginWriteListItem(int index, object item) { Log("BeginWriteListItem"); return inner.BeginWriteListItem(index, item); }
        public void EndWriteListItem() { Log("EndWriteListItem"); inner.EndWriteListItem(); }
        public void EndWriteList() { Log("EndWriteList"); inner.EndWriteList(); }
        public void BeginWriteObjectArray(int count, Type arrayType) { Log("BeginWriteObjectArray"); inner.BeginWriteObjectArray(count, arrayType); }
        public bool BeginWriteObjectArrayItem(int index, object item) { Log("BeginWriteObjectArrayItem"); return inner.BeginWriteObjectArrayItem(index, item); }
        public void EndWriteObjectArrayItem() { Log("EndWriteObjectArrayItem"); inner.EndWriteObjectArrayItem(); }
        public void EndWriteObjectArray() { Log("EndWriteObjectArray"); inner.EndWriteObjectArray(); }
        public void BeginWriteMultiArray(Type arrayType, int rank, int firstLength) { Log("BeginWriteMultiArray"); inner.BeginWriteMultiArray(arrayType, rank, firstLength); }
        public void EndWriteMultiArray() { Log("EndWriteMultiArray"); inner.EndWriteMultiArray(); }
        public void WriteDimensionLength(int dimension, int length) { Log("WriteDimensionLength"); inner.WriteDimensionLength(dimension, length); }
        public void WriteScalarArray(int count, Array array) { Log("WriteScalarArray"); inner.WriteScalarArray(count, array); }
        public void WriteScalar(object value) { Log("WriteScalar"); inner.WriteScalar(value); }
        public void BeginWriteDictionary(int count, Type type) { Log("BeginWriteDictionary"); inner.BeginWriteDictionary(count, type); }
        public void BeginWriteDictionaryKeys() { Log("BeginWriteDictionaryKeys"); inner.BeginWriteDictionaryKeys(); }
        public bool BeginWriteDictionaryKey(int index, object key) { Log("BeginWriteDictionaryKey"); return inner.BeginWriteDictionaryKey(index, key); }
        public void EndWriteDictionaryKey() { Log("EndWriteDictionaryKey"); inner.EndWriteDictionaryKey(); }
        public void EndWriteDictionaryKeys() { Log("EndWriteDictionaryKeys"); inner.EndWriteDictionaryKeys(); }
        public void BeginWriteDictionaryValues() { Log("BeginWriteDictionaryValues"); inner.BeginWriteDictionaryValues(); }
        public bool BeginWriteDictionaryValue(int index, object value) { Log("BeginWriteDictionaryValue"); return inner.BeginWriteDictionaryValue(index, value); }
        public void EndWriteDictionaryValue() { Log("EndWriteDictionaryValue"); inner.EndWriteDictionaryValue(); }
        public void EndWriteDictionaryValues() { Log("EndWriteDictionaryValues"); inner.EndWriteDictionaryValues(); }
        public void EndWriteDictionary() { Log("EndWriteDictionary"); inner.EndWriteDictionary(); }
        public void BeginWriteProperties(int count) { Log("BeginWriteProperties"); inner.BeginWriteProperties(count); }
        public void EndWriteProperties() { Log("EndWriteProperties"); inner.EndWriteProperties(); }
        public void BeginWriteProperty(string name, Type declaredType) { Log("BeginWriteProperty"); inner.BeginWriteProperty(name, declaredType); }
        public void EndWriteProperty() { Log("EndWriteProperty"); inner.EndWriteProperty(); }
        public void BeginWriteFields(int count) { Log("BeginWriteFields"); inner.BeginWriteFields(count); }
        public void EndWriteFields() { Log("EndWriteFields"); inner.EndWriteFields(); }
        public void BeginWriteField(string name, Type declaredType) { Log("BeginWriteField"); inner.BeginWriteField(name, declaredType); }
        public void EndWriteField() { Log("EndWriteField"); inner.EndWriteField(); }
        public void ReadMemberName(Entry entry) { Log("ReadMemberName"); inner.ReadMemberName(entry); }
        public object ReadEntryHeader(Entry entry) { Log("ReadEntryHeader"); return inner.ReadEntryHeader(entry); }
        public void EndReadEntry(Entry entry) { Log("EndReadEntry"); inner.EndReadEntry(entry); }
        public object ReadScalar(Type type) { Log("ReadScalar"); return inner.ReadScalar(type); }
        public int ReadReferenceMarker(out bool isReference) { Log("ReadReferenceMarker"); return inner.ReadReferenceMarker(out isReference); }
        public void EndReadObject() { Log("EndReadObject"); inner.EndReadObject(); }
        public bool ReadMultiArrayFlag(out int length) { Log("ReadMultiArrayFlag"); return inner.ReadMultiArrayFlag(out length); }
        public Array ReadScalarArray(Type elementType, int count) { Log("ReadScalarArray"); return inner.ReadScalarArray(elementType, count); }
        public int BeginReadObjectArray(Type arrayType) { Log("BeginReadObjectArray"); return inner.BeginReadObjectArray(arrayType); }
        public object BeginReadArrayItem(int index, Entry entry) { Log("BeginReadArrayItem"); return inner.BeginReadArrayItem(index, entry); }
        public void EndReadArrayItem() { Log("EndReadArrayItem"); inner.EndReadArrayItem(); }
        public void EndReadObjectArray() { Log("EndReadObjectArray"); inner.EndReadObjectArray(); }
        public void BeginReadMultiArray(out int rank, out int length) { Log("BeginReadMultiArray"); inner.BeginReadMultiArray(out rank, out length); }
        public int ReadDimensionLength(int dimension) { Log("ReadDimensionLength"); return inner.ReadDimensionLength(dimension); }
        public int BeginReadDictionary(Type keyType, Type valueType) { Log("BeginReadDictionary"); return inner.BeginReadDictionary(keyType, valueType); }
        public void BeginReadDictionaryKeys() { Log("BeginReadDictionaryKeys"); inner.BeginReadDictionaryKeys(); }
        public object BeginReadDictionaryKey(int index, Entry entry) { Log("BeginReadDictionaryKey"); return inner.BeginReadDictionaryKey(index, entry); }
        public void EndReadDictionaryKey() { Log("EndReadDictionaryKey"); inner.EndReadDictionaryKey(); }
        public void EndReadDictionaryKeys() { Log("EndReadDictionaryKeys"); inner.EndReadDictionaryKeys(); }
        public void BeginReadDictionaryValues() { Log("BeginReadDictionaryValues"); inner.BeginReadDictionaryValues(); }
        public object BeginReadDictionaryValue(int index, Entry entry) { Log("BeginReadDictionaryValue"); return inner.BeginReadDictionaryValue(index, entry); }
        public void EndReadDictionaryValue() { Log("EndReadDictionaryValue"); inner.EndReadDictionaryValue(); }
        public void EndReadDictionaryValues() { Log("EndReadDictionaryValues"); inner.EndReadDictionaryValues(); }
        public void EndReadDictionary() { Log("EndReadDictionary"); inner.EndReadDictionary(); }
        public int BeginReadList(Type itemType) { Log("BeginReadList"); return inner.BeginReadList(itemType); }
        public object BeginReadListItem(int index, Entry entry) { Log("BeginReadListItem"); return inner.BeginReadListItem(index, entry); }
        public void EndReadListItem() { Log("EndReadListItem"); inner.EndReadListItem(); }
        public void EndReadList() { Log("EndReadList"); inner.EndReadList(); }
        public int BeginReadFields() { Log("BeginReadFields"); return inner.BeginReadFields(); }
        public Entry BeginReadField(Entry entry) { Log("BeginReadField"); return inner.BeginReadField(entry); }
        public void EndReadField() { Log("EndReadField"); inner.EndReadField(); }
        public void EndReadFields() { Log("EndReadFields"); inner.EndReadFields(); }
        public int BeginReadProperties() { Log("BeginReadProperties"); return inner.BeginReadProperties(); }
        public Entry BeginReadProperty(Entry entry) { Log("BeginReadProperty"); return inner.BeginReadProperty(entry); }
        public void EndReadProperty() { Log("EndReadProperty"); inner.EndReadProperty(); }
        public void EndReadProperties() { Log("EndReadProperties"); inner.EndReadProperties(); }
        public bool HasMoreItems() { Log("HasMoreItems"); return inner.HasMoreItems(); }
    }
}
