using System;
using System.Collections.Generic;
using Serialization;

// Hands the serializer's calls to a real storage and keeps each of them, so that the same
// calls can be made again on another storage.
public class CallRecorder : ISerializerStorage
{
    readonly ISerializerStorage inner;
    public readonly List<Action<ISerializerStorage>> Calls = new List<Action<ISerializerStorage>>();
    public CallRecorder(ISerializerStorage inner) { this.inner = inner; }

        public void BeginSerializing() { Calls.Add(s => {  s.BeginSerializing(); }); inner.BeginSerializing(); }
        public void EndSerializing() { Calls.Add(s => {  s.EndSerializing(); }); inner.EndSerializing(); }
        public void BeginDeserializing() { Calls.Add(s => {  s.BeginDeserializing(); }); inner.BeginDeserializing(); }
        public void EndDeserializing() { Calls.Add(s => {  s.EndDeserializing(); }); inner.EndDeserializing(); }
        public bool BeginWriteEntry(Entry entry, int id) { Type entry_type = entry != null ? entry.DeclaredType : null; object entry_value = entry != null ? entry.Value : null; Calls.Add(s => { if (entry != null) { entry.DeclaredType = entry_type; entry.Value = entry_value; } s.BeginWriteEntry(entry, id); }); return inner.BeginWriteEntry(entry, id); }
        public void BeginWriteObject(int id, Type type, bool isReference) { Calls.Add(s => {  s.BeginWriteObject(id, type, isReference); }); inner.BeginWriteObject(id, type, isReference); }
        public void EndWriteObject() { Calls.Add(s => {  s.EndWriteObject(); }); inner.EndWriteObject(); }
        public void BeginWriteList(int count, Type type) { Calls.Add(s => {  s.BeginWriteList(count, type); }); inner.BeginWriteList(count, type); }
        public bool BeginWriteListItem(int index, object item) { Calls.Add(s => {  s.BeginWriteListItem(index, item); }); return inner.BeginWriteListItem(index, item); }
        public void EndWriteListItem() { Calls.Add(s => {  s.EndWriteListItem(); }); inner.EndWriteListItem(); }
        public void EndWriteList() { Calls.Add(s => {  s.EndWriteList(); }); inner.EndWriteList(); }
        public void BeginWriteObjectArray(int count, Type arrayType) { Calls.Add(s => {  s.BeginWriteObjectArray(count, arrayType); }); inner.BeginWriteObjectArray(count, arrayType); }
        public bool BeginWriteObjectArrayItem(int index, object item) { Calls.Add(s => {  s.BeginWriteObjectArrayItem(index, item); }); return inner.BeginWriteObjectArrayItem(index, item); }
        public void EndWriteObjectArrayItem() { Calls.Add(s => {  s.EndWriteObjectArrayItem(); }); inner.EndWriteObjectArrayItem(); }
        public void EndWriteObjectArray() { Calls.Add(s => {  s.EndWriteObjectArray(); }); inner.EndWriteObjectArray(); }
        public void BeginWriteMultiArray(Type arrayType, int rank, int firstLength) { Calls.Add(s => {  s.BeginWriteMultiArray(arrayType, rank, firstLength); }); inner.BeginWriteMultiArray(arrayType, rank, firstLength); }
        public void EndWriteMultiArray() { Calls.Add(s => {  s.EndWriteMultiArray(); }); inner.EndWriteMultiArray(); }
        public void WriteDimensionLength(int dimension, int length) { Calls.Add(s => {  s.WriteDimensionLength(dimension, length); }); inner.WriteDimensionLength(dimension, length); }
        public void WriteScalarArray(int count, Array array) { Calls.Add(s => {  s.WriteScalarArray(count, array); }); inner.WriteScalarArray(count, array); }
        public void WriteScalar(object value) { Calls.Add(s => {  s.WriteScalar(value); }); inner.WriteScalar(value); }
        public void BeginWriteDictionary(int count, Type type) { Calls.Add(s => {  s.BeginWriteDictionary(count, type); }); inner.BeginWriteDictionary(count, type); }
        public void BeginWriteDictionaryKeys() { Calls.Add(s => {  s.BeginWriteDictionaryKeys(); }); inner.BeginWriteDictionaryKeys(); }
        public bool BeginWriteDictionaryKey(int index, object key) { Calls.Add(s => {  s.BeginWriteDictionaryKey(index, key); }); return inner.BeginWriteDictionaryKey(index, key); }
        public void EndWriteDictionaryKey() { Calls.Add(s => {  s.EndWriteDictionaryKey(); }); inner.EndWriteDictionaryKey(); }
        public void EndWriteDictionaryKeys() { Calls.Add(s => {  s.EndWriteDictionaryKeys(); }); inner.EndWriteDictionaryKeys(); }
        public void BeginWriteDictionaryValues() { Calls.Add(s => {  s.BeginWriteDictionaryValues(); }); inner.BeginWriteDictionaryValues(); }
        public bool BeginWriteDictionaryValue(int index, object value) { Calls.Add(s => {  s.BeginWriteDictionaryValue(index, value); }); return inner.BeginWriteDictionaryValue(index, value); }
        public void EndWriteDictionaryValue() { Calls.Add(s => {  s.EndWriteDictionaryValue(); }); inner.EndWriteDictionaryValue(); }
        public void EndWriteDictionaryValues() { Calls.Add(s => {  s.EndWriteDictionaryValues(); }); inner.EndWriteDictionaryValues(); }
        public void EndWriteDictionary() { Calls.Add(s => {  s.EndWriteDictionary(); }); inner.EndWriteDictionary(); }
        public void BeginWriteProperties(int count) { Calls.Add(s => {  s.BeginWriteProperties(count); }); inner.BeginWriteProperties(count); }
        public void EndWriteProperties() { Calls.Add(s => {  s.EndWriteProperties(); }); inner.EndWriteProperties(); }
        public void BeginWriteProperty(string name, Type declaredType) { Calls.Add(s => {  s.BeginWriteProperty(name, declaredType); }); inner.BeginWriteProperty(name, declaredType); }
        public void EndWriteProperty() { Calls.Add(s => {  s.EndWriteProperty(); }); inner.EndWriteProperty(); }
        public void BeginWriteFields(int count) { Calls.Add(s => {  s.BeginWriteFields(count); }); inner.BeginWriteFields(count); }
        public void EndWriteFields() { Calls.Add(s => {  s.EndWriteFields(); }); inner.EndWriteFields(); }
        public void BeginWriteField(string name, Type declaredType) { Calls.Add(s => {  s.BeginWriteField(name, declaredType); }); inner.BeginWriteField(name, declaredType); }
        public void EndWriteField() { Calls.Add(s => {  s.EndWriteField(); }); inner.EndWriteField(); }
        public void ReadMemberName(Entry entry) { Type entry_type = entry != null ? entry.DeclaredType : null; object entry_value = entry != null ? entry.Value : null; Calls.Add(s => { if (entry != null) { entry.DeclaredType = entry_type; entry.Value = entry_value; } s.ReadMemberName(entry); }); inner.ReadMemberName(entry); }
        public object ReadEntryHeader(Entry entry) { Type entry_type = entry != null ? entry.DeclaredType : null; object entry_value = entry != null ? entry.Value : null; Calls.Add(s => { if (entry != null) { entry.DeclaredType = entry_type; entry.Value = entry_value; } s.ReadEntryHeader(entry); }); return inner.ReadEntryHeader(entry); }
        public void EndReadEntry(Entry entry) { Type entry_type = entry != null ? entry.DeclaredType : null; object entry_value = entry != null ? entry.Value : null; Calls.Add(s => { if (entry != null) { entry.DeclaredType = entry_type; entry.Value = entry_value; } s.EndReadEntry(entry); }); inner.EndReadEntry(entry); }
        public object ReadScalar(Type type) { Calls.Add(s => {  s.ReadScalar(type); }); return inner.ReadScalar(type); }
        public int ReadReferenceMarker(out bool isReference) { Calls.Add(s => { bool isReference_; s.ReadReferenceMarker(out isReference_); }); return inner.ReadReferenceMarker(out isReference); }
        public void EndReadObject() { Calls.Add(s => {  s.EndReadObject(); }); inner.EndReadObject(); }
        public bool ReadMultiArrayFlag(out int length) { Calls.Add(s => { int length_; s.ReadMultiArrayFlag(out length_); }); return inner.ReadMultiArrayFlag(out length); }
        public Array ReadScalarArray(Type elementType, int count) { Calls.Add(s => {  s.ReadScalarArray(elementType, count); }); return inner.ReadScalarArray(elementType, count); }
        public int BeginReadObjectArray(Type arrayType) { Calls.Add(s => {  s.BeginReadObjectArray(arrayType); }); return inner.BeginReadObjectArray(arrayType); }
        public object BeginReadArrayItem(int index, Entry entry) { Type entry_type = entry != null ? entry.DeclaredType : null; object entry_value = entry != null ? entry.Value : null; Calls.Add(s => { if (entry != null) { entry.DeclaredType = entry_type; entry.Value = entry_value; } s.BeginReadArrayItem(index, entry); }); return inner.BeginReadArrayItem(index, entry); }
        public void EndReadArrayItem() { Calls.Add(s => {  s.EndReadArrayItem(); }); inner.EndReadArrayItem(); }
        public void EndReadObjectArray() { Calls.Add(s => {  s.EndReadObjectArray(); }); inner.EndReadObjectArray(); }
        public void BeginReadMultiArray(out int rank, out int length) { Calls.Add(s => { int rank_; int length_; s.BeginReadMultiArray(out rank_, out length_); }); inner.BeginReadMultiArray(out rank, out length); }
        public int ReadDimensionLength(int dimension) { Calls.Add(s => {  s.ReadDimensionLength(dimension); }); return inner.ReadDimensionLength(dimension); }
        public int BeginReadDictionary(Type keyType, Type valueType) { Calls.Add(s => {  s.BeginReadDictionary(keyType, valueType); }); return inner.BeginReadDictionary(keyType, valueType); }
        public void BeginReadDictionaryKeys() { Calls.Add(s => {  s.BeginReadDictionaryKeys(); }); inner.BeginReadDictionaryKeys(); }
        public object BeginReadDictionaryKey(int index, Entry entry) { Type entry_type = entry != null ? entry.DeclaredType : null; object entry_value = entry != null ? entry.Value : null; Calls.Add(s => { if (entry != null) { entry.DeclaredType = entry_type; entry.Value = entry_value; } s.BeginReadDictionaryKey(index, entry); }); return inner.BeginReadDictionaryKey(index, entry); }
        public void EndReadDictionaryKey() { Calls.Add(s => {  s.EndReadDictionaryKey(); }); inner.EndReadDictionaryKey(); }
        public void EndReadDictionaryKeys() { Calls.Add(s => {  s.EndReadDictionaryKeys(); }); inner.EndReadDictionaryKeys(); }
        public void BeginReadDictionaryValues() { Calls.Add(s => {  s.BeginReadDictionaryValues(); }); inner.BeginReadDictionaryValues(); }
        public object BeginReadDictionaryValue(int index, Entry entry) { Type entry_type = entry != null ? entry.DeclaredType : null; object entry_value = entry != null ? entry.Value : null; Calls.Add(s => { if (entry != null) { entry.DeclaredType = entry_type; entry.Value = entry_value; } s.BeginReadDictionaryValue(index, entry); }); return inner.BeginReadDictionaryValue(index, entry); }
        public void EndReadDictionaryValue() { Calls.Add(s => {  s.EndReadDictionaryValue(); }); inner.EndReadDictionaryValue(); }
        public void EndReadDictionaryValues() { Calls.Add(s => {  s.EndReadDictionaryValues(); }); inner.EndReadDictionaryValues(); }
        public void EndReadDictionary() { Calls.Add(s => {  s.EndReadDictionary(); }); inner.EndReadDictionary(); }
        public int BeginReadList(Type itemType) { Calls.Add(s => {  s.BeginReadList(itemType); }); return inner.BeginReadList(itemType); }
        public object BeginReadListItem(int index, Entry entry) { Type entry_type = entry != null ? entry.DeclaredType : null; object entry_value = entry != null ? entry.Value : null; Calls.Add(s => { if (entry != null) { entry.DeclaredType = entry_type; entry.Value = entry_value; } s.BeginReadListItem(index, entry); }); return inner.BeginReadListItem(index, entry); }
        public void EndReadListItem() { Calls.Add(s => {  s.EndReadListItem(); }); inner.EndReadListItem(); }
        public void EndReadList() { Calls.Add(s => {  s.EndReadList(); }); inner.EndReadList(); }
        public int BeginReadFields() { Calls.Add(s => {  s.BeginReadFields(); }); return inner.BeginReadFields(); }
        public Entry BeginReadField(Entry entry) { Type entry_type = entry != null ? entry.DeclaredType : null; object entry_value = entry != null ? entry.Value : null; Calls.Add(s => { if (entry != null) { entry.DeclaredType = entry_type; entry.Value = entry_value; } s.BeginReadField(entry); }); return inner.BeginReadField(entry); }
        public void EndReadField() { Calls.Add(s => {  s.EndReadField(); }); inner.EndReadField(); }
        public void EndReadFields() { Calls.Add(s => {  s.EndReadFields(); }); inner.EndReadFields(); }
        public int BeginReadProperties() { Calls.Add(s => {  s.BeginReadProperties(); }); return inner.BeginReadProperties(); }
        public Entry BeginReadProperty(Entry entry) { Type entry_type = entry != null ? entry.DeclaredType : null; object entry_value = entry != null ? entry.Value : null; Calls.Add(s => { if (entry != null) { entry.DeclaredType = entry_type; entry.Value = entry_value; } s.BeginReadProperty(entry); }); return inner.BeginReadProperty(entry); }
        public void EndReadProperty() { Calls.Add(s => {  s.EndReadProperty(); }); inner.EndReadProperty(); }
        public void EndReadProperties() { Calls.Add(s => {  s.EndReadProperties(); }); inner.EndReadProperties(); }
        public bool HasMoreItems() { Calls.Add(s => {  s.HasMoreItems(); }); return inner.HasMoreItems(); }
}

// A storage that does nothing with the calls: replaying calls on it measures the replay alone.
public class EmptyStorage : ISerializerStorage
{
    public void BeginSerializing() { }
    public void EndSerializing() { }
    public void BeginDeserializing() { }
    public void EndDeserializing() { }
    public bool BeginWriteEntry(Entry entry, int id) { return false; }
    public void BeginWriteObject(int id, Type type, bool isReference) { }
    public void EndWriteObject() { }
    public void BeginWriteList(int count, Type type) { }
    public bool BeginWriteListItem(int index, object item) { return false; }
    public void EndWriteListItem() { }
    public void EndWriteList() { }
    public void BeginWriteObjectArray(int count, Type arrayType) { }
    public bool BeginWriteObjectArrayItem(int index, object item) { return false; }
    public void EndWriteObjectArrayItem() { }
    public void EndWriteObjectArray() { }
    public void BeginWriteMultiArray(Type arrayType, int rank, int firstLength) { }
    public void EndWriteMultiArray() { }
    public void WriteDimensionLength(int dimension, int length) { }
    public void WriteScalarArray(int count, Array array) { }
    public void WriteScalar(object value) { }
    public void BeginWriteDictionary(int count, Type type) { }
    public void BeginWriteDictionaryKeys() { }
    public bool BeginWriteDictionaryKey(int index, object key) { return false; }
    public void EndWriteDictionaryKey() { }
    public void EndWriteDictionaryKeys() { }
    public void BeginWriteDictionaryValues() { }
    public bool BeginWriteDictionaryValue(int index, object value) { return false; }
    public void EndWriteDictionaryValue() { }
    public void EndWriteDictionaryValues() { }
    public void EndWriteDictionary() { }
    public void BeginWriteProperties(int count) { }
    public void EndWriteProperties() { }
    public void BeginWriteProperty(string name, Type declaredType) { }
    public void EndWriteProperty() { }
    public void BeginWriteFields(int count) { }
    public void EndWriteFields() { }
    public void BeginWriteField(string name, Type declaredType) { }
    public void EndWriteField() { }
    public void ReadMemberName(Entry entry) { }
    public object ReadEntryHeader(Entry entry) { return null; }
    public void EndReadEntry(Entry entry) { }
    public object ReadScalar(Type type) { return null; }
    public int ReadReferenceMarker(out bool isReference) { isReference = false; return 0; }
    public void EndReadObject() { }
    public bool ReadMultiArrayFlag(out int length) { length = 0; return false; }
    public Array ReadScalarArray(Type elementType, int count) { return null; }
    public int BeginReadObjectArray(Type arrayType) { return 0; }
    public object BeginReadArrayItem(int index, Entry entry) { return null; }
    public void EndReadArrayItem() { }
    public void EndReadObjectArray() { }
    public void BeginReadMultiArray(out int rank, out int length) { rank = 0; length = 0; }
    public int ReadDimensionLength(int dimension) { return 0; }
    public int BeginReadDictionary(Type keyType, Type valueType) { return 0; }
    public void BeginReadDictionaryKeys() { }
    public object BeginReadDictionaryKey(int index, Entry entry) { return null; }
    public void EndReadDictionaryKey() { }
    public void EndReadDictionaryKeys() { }
    public void BeginReadDictionaryValues() { }
    public object BeginReadDictionaryValue(int index, Entry entry) { return null; }
    public void EndReadDictionaryValue() { }
    public void EndReadDictionaryValues() { }
    public void EndReadDictionary() { }
    public int BeginReadList(Type itemType) { return 0; }
    public object BeginReadListItem(int index, Entry entry) { return null; }
    public void EndReadListItem() { }
    public void EndReadList() { }
    public int BeginReadFields() { return 0; }
    public Entry BeginReadField(Entry entry) { return null; }
    public void EndReadField() { }
    public void EndReadFields() { }
    public int BeginReadProperties() { return 0; }
    public Entry BeginReadProperty(Entry entry) { return null; }
    public void EndReadProperty() { }
    public void EndReadProperties() { }
    public bool HasMoreItems() { return false; }
}
