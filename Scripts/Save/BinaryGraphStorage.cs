using System;
using System.IO;
using System.Runtime.InteropServices;

namespace Serialization
{
    // The compact binary form of a stored object graph: a header (tag and version, the verbose
    // flag, the stream's own type and member-name tables, the body length) and the body the
    // serializer's calls describe.
    public class BinaryGraphStorage : ISerializerStorage
    {
        public const string BinaryFormatTag = "VSOG";
        public const int FormatVersion = 10;
        const ushort DeclaredTypeId = 0xFFFF;
        const ushort NoTypeId = 0xFFFE;

        public MemoryStream BodyStream;
        public BinaryWriter BodyWriter;
        public BinaryReader BodyReader;
        public byte[] Bytes { get; set; }

        // The bytes of the body not read yet.
        public long BytesLeft
        {
            get { return BodyReader != null ? VireoSerializer.Remaining(BodyReader) : 0; }
        }

        // The version of a stored graph from its header text.
        public static int ReadVersion(byte[] bytes)
        {
            using (BinaryReader reader = new BinaryReader(new MemoryStream(bytes, false)))
                return ParseVersion(VireoSerializer.ReadText(reader));
        }

        static int ParseVersion(string tag)
        {
            if (tag.Length < 5)
                throw new SerializerException("the stored data has no version");
            int version = 0;
            for (int i = 4; i < tag.Length; ++i)
            {
                char c = tag[i];
                if (c < '0' || c > '9' || version > 100000)
                    throw new SerializerException("the stored version " + tag.Substring(4) + " is not a number");
                version = version * 10 + (c - '0');
            }
            return version;
        }

        public void BeginSerializing()
        {
            BodyStream = new MemoryStream();
            BodyWriter = new BinaryWriter(BodyStream);
            VireoSerializer.PushFreshTypeTable();
            VireoSerializer.PushFreshMemberNameTable();
        }

        public void EndSerializing()
        {
            try
            {
                BodyWriter.Flush();
                byte[] body = BodyStream.ToArray();
                MemoryStream file = new MemoryStream();
                BinaryWriter writer = new BinaryWriter(file);
                writer.Write(BinaryFormatTag + FormatVersion);
                writer.Write(VireoSerializer.VerboseTypes);
                Type[] types = new Type[VireoSerializer.SessionTypeIds.Count];
                foreach (var pair in VireoSerializer.SessionTypeIds)
                    types[pair.Value] = pair.Key;
                writer.Write(types.Length);
                foreach (Type type in types)
                    writer.Write(VireoSerializer.TypeName(type));
                string[] names = new string[VireoSerializer.SessionMemberNameIds.Count];
                foreach (var pair in VireoSerializer.SessionMemberNameIds)
                    names[pair.Value] = pair.Key;
                writer.Write(names.Length);
                foreach (string name in names)
                    writer.Write(name);
                writer.Write(body.Length);
                writer.Write(body);
                writer.Flush();
                Bytes = file.ToArray();
            }
            finally
            {
                BodyWriter = null;
                BodyStream = null;
                VireoSerializer.PopTypeTable();
                VireoSerializer.PopMemberNameTable();
            }
        }

        public void BeginDeserializing()
        {
            VireoSerializer.PushFreshTypeTable();
            VireoSerializer.PushFreshMemberNameTable();
            BinaryReader header = new BinaryReader(new MemoryStream(Bytes, false));
            int version = ParseVersion(VireoSerializer.ReadText(header));
            VireoSerializer.DataVersion = version;
            if (version >= 3)
                VireoSerializer.VerboseTypes = header.ReadBoolean();
            // Every stored name takes at least its length byte.
            int typeCount = VireoSerializer.CheckedLength(header, header.ReadInt32(), 1);
            for (int i = 0; i < typeCount; ++i)
            {
                string name = VireoSerializer.ReadText(header);
                Type type = VireoSerializer.ResolveType(name) ?? VireoSerializer.RaiseMissingType(name);
                if (type == null)
                    throw new ArgumentException("The stored type " + name + " is not one this game can read");
                VireoSerializer.SessionTypes.Add(type);
            }
            int nameCount = VireoSerializer.CheckedLength(header, header.ReadInt32(), 1);
            for (int i = 0; i < nameCount; ++i)
                VireoSerializer.SessionMemberNames.Add(VireoSerializer.ReadText(header));
            int bodyLength = VireoSerializer.CheckedLength(header, header.ReadInt32(), 1);
            byte[] body = header.ReadBytes(bodyLength);
            BodyStream = new MemoryStream(body, false);
            BodyReader = new BinaryReader(BodyStream);
        }

        public void EndDeserializing()
        {
            if (BodyReader != null)
                BodyReader.Close();
            BodyReader = null;
            BodyStream = null;
            BodyWriter = null;
            VireoSerializer.PopTypeTable();
            VireoSerializer.PopMemberNameTable();
        }

        // Writing.

        void WriteId(ushort id) { BodyWriter.Write(id); }

        public bool BeginWriteEntry(Entry entry, int id)
        {
            if (entry.NameRequired)
                WriteId(VireoSerializer.GetMemberNameId(entry.Name));
            object value = entry.Value ?? new NullPlaceholder();
            Type type = value.GetType();
            if (type == entry.DeclaredType && !VireoSerializer.VerboseTypes)
                WriteId(DeclaredTypeId);
            else
                WriteId(VireoSerializer.GetTypeId(type));
            return false;
        }

        public void BeginWriteObject(int id, Type type, bool isReference)
        {
            if (type == null)
                BodyWriter.Write((byte)'X');
            else if (isReference)
            {
                BodyWriter.Write((byte)'S');
                BodyWriter.Write(id);
            }
            else
                BodyWriter.Write((byte)'O');
        }

        public void EndWriteObject() { }
        public void BeginWriteList(int count, Type type) { BodyWriter.Write(count); }
        public bool BeginWriteListItem(int index, object item) { return false; }
        public void EndWriteListItem() { }
        public void EndWriteList() { }
        public void BeginWriteObjectArray(int count, Type arrayType) { BodyWriter.Write(count); }
        public bool BeginWriteObjectArrayItem(int index, object item) { return false; }
        public void EndWriteObjectArrayItem() { }
        public void EndWriteObjectArray() { }

        public void BeginWriteMultiArray(Type arrayType, int rank, int firstLength)
        {
            BodyWriter.Write(-1);
            BodyWriter.Write(rank);
            BodyWriter.Write(firstLength);
        }

        public void EndWriteMultiArray() { }
        public void WriteDimensionLength(int dimension, int length) { BodyWriter.Write(length); }

        static bool IsBlockType(Type type)
        {
            return type.IsPrimitive && type != typeof(IntPtr) && type != typeof(UIntPtr);
        }

        public void WriteScalarArray(int count, Array array)
        {
            BodyWriter.Write(count);
            Type element = array.GetType().GetElementType();
            if (element == typeof(byte))
            {
                VireoSerializer.WritePrimitive(BodyWriter, array);
                return;
            }
            if (IsBlockType(element))
            {
                byte[] bytes = new byte[Buffer.ByteLength(array)];
                Buffer.BlockCopy(array, 0, bytes, 0, bytes.Length);
                VireoSerializer.WritePrimitive(BodyWriter, bytes);
                return;
            }
            foreach (object item in array)
            {
                BodyWriter.Write((byte)(item == null ? 0 : 1));
                if (item != null)
                    VireoSerializer.WritePrimitive(BodyWriter, item.GetType().IsEnum ? Convert.ChangeType(item, Enum.GetUnderlyingType(item.GetType())) : item);
            }
        }

        public void WriteScalar(object value) { VireoSerializer.WritePrimitive(BodyWriter, value); }
        public void BeginWriteDictionary(int count, Type type) { BodyWriter.Write(count); }
        public void BeginWriteDictionaryKeys() { }
        public bool BeginWriteDictionaryKey(int index, object key) { return false; }
        public void EndWriteDictionaryKey() { }
        public void EndWriteDictionaryKeys() { }
        public void BeginWriteDictionaryValues() { }
        public bool BeginWriteDictionaryValue(int index, object value) { return false; }
        public void EndWriteDictionaryValue() { }
        public void EndWriteDictionaryValues() { }
        public void EndWriteDictionary() { }

        void WriteCompactCount(int count)
        {
            if (count <= 250)
                BodyWriter.Write((byte)count);
            else
            {
                BodyWriter.Write((byte)0xFF);
                BodyWriter.Write(count);
            }
        }

        public void BeginWriteProperties(int count) { WriteCompactCount(count); }
        public void EndWriteProperties() { }
        public void BeginWriteProperty(string name, Type declaredType) { }
        public void EndWriteProperty() { }
        public void BeginWriteFields(int count) { WriteCompactCount(count); }
        public void EndWriteFields() { }
        public void BeginWriteField(string name, Type declaredType) { }
        public void EndWriteField() { }

        // Reading. Every count is checked against the bytes left, so no array is made larger
        // than the data could fill.

        int ReadCount(int elementSize)
        {
            return VireoSerializer.CheckedLength(BodyReader, BodyReader.ReadInt32(), elementSize);
        }

        public void ReadMemberName(Entry entry)
        {
            if (!entry.NameRequired)
                return;
            ushort id = BodyReader.ReadUInt16();
            if (id >= 50000)
            {
                if (id - 50000 >= WellKnownStrings.MemberNames.Length)
                    throw new SerializerException("The stored member name id " + id + " is past the known names");
                entry.Name = WellKnownStrings.MemberNames[id - 50000];
            }
            else
            {
                if (id >= VireoSerializer.SessionMemberNames.Count)
                    throw new SerializerException("The stored member name id " + id + " is past the stream's names");
                entry.Name = VireoSerializer.SessionMemberNames[id];
            }
        }

        // A type id outside its table fails the read, naming the id.
        public object ReadEntryHeader(Entry entry)
        {
            ushort id = BodyReader.ReadUInt16();
            if (id == DeclaredTypeId)
                return null;
            if (id == NoTypeId)
            {
                entry.DeclaredType = null;
                return null;
            }
            if (id >= 60000)
            {
                if (id - 60000 >= VireoSerializer.KnownTypes.Count)
                    throw new SerializerException("The stored type id " + id + " is past the known types");
            }
            else if (id >= VireoSerializer.SessionTypes.Count)
                throw new SerializerException("The stored type id " + id + " is past the stream's types");
            entry.DeclaredType = VireoSerializer.ResolveType(id);
            return null;
        }

        public void EndReadEntry(Entry entry) { }

        public object ReadScalar(Type type) { return VireoSerializer.ReadPrimitive(BodyReader, type); }

        public int ReadReferenceMarker(out bool isReference)
        {
            byte marker = BodyReader.ReadByte();
            if (marker == 'X' || marker == 'O')
            {
                isReference = false;
                return -1;
            }
            isReference = true;
            return BodyReader.ReadInt32();
        }

        public void EndReadObject() { }

        public bool ReadMultiArrayFlag(out int length)
        {
            length = BodyReader.ReadInt32();
            if (length == -1)
                return true;
            // An element takes at least one byte (a type id takes two).
            VireoSerializer.CheckedLength(BodyReader, length, 1);
            return false;
        }

        public Array ReadScalarArray(Type elementType, int count)
        {
            if (count == -1)
                count = ReadCount(1);
            if (elementType == typeof(byte))
            {
                byte[] bytes = (byte[])VireoSerializer.ReadPrimitive(BodyReader, typeof(byte[]));
                if (bytes.Length != count)
                    throw new SerializerException("a stored byte array of " + count + " holds " + bytes.Length + " bytes");
                return bytes;
            }
            if (IsBlockType(elementType) && VireoSerializer.DataVersion >= 6)
            {
                byte[] bytes = (byte[])VireoSerializer.ReadPrimitive(BodyReader, typeof(byte[]));
                if ((long)count * Marshal.SizeOf(elementType) != bytes.Length)
                    throw new SerializerException("a stored array of " + count + " elements holds " + bytes.Length + " bytes");
                Array block = Array.CreateInstance(elementType, count);
                Buffer.BlockCopy(bytes, 0, block, 0, bytes.Length);
                return block;
            }
            VireoSerializer.CheckedLength(BodyReader, count, 1);
            Type stored = elementType.IsEnum ? Enum.GetUnderlyingType(elementType) : elementType;
            Array array = Array.CreateInstance(elementType, count);
            for (int i = 0; i < count; ++i)
            {
                if (VireoSerializer.DataVersion >= 8 && BodyReader.ReadByte() == 0)
                    continue;
                object value = VireoSerializer.ReadPrimitive(BodyReader, stored);
                array.SetValue(elementType.IsEnum ? Enum.ToObject(elementType, value) : value, i);
            }
            return array;
        }

        public int BeginReadObjectArray(Type arrayType) { return ReadCount(2); }
        public object BeginReadArrayItem(int index, Entry entry) { return null; }
        public void EndReadArrayItem() { }
        public void EndReadObjectArray() { }

        public void BeginReadMultiArray(out int rank, out int length)
        {
            rank = BodyReader.ReadInt32();
            length = BodyReader.ReadInt32();
        }

        public int ReadDimensionLength(int dimension) { return BodyReader.ReadInt32(); }
        public int BeginReadDictionary(Type keyType, Type valueType) { return ReadCount(4); }
        public void BeginReadDictionaryKeys() { }
        public object BeginReadDictionaryKey(int index, Entry entry) { return null; }
        public void EndReadDictionaryKey() { }
        public void EndReadDictionaryKeys() { }
        public void BeginReadDictionaryValues() { }
        public object BeginReadDictionaryValue(int index, Entry entry) { return null; }
        public void EndReadDictionaryValue() { }
        public void EndReadDictionaryValues() { }
        public void EndReadDictionary() { }
        public int BeginReadList(Type itemType) { return ReadCount(2); }
        public object BeginReadListItem(int index, Entry entry) { return null; }
        public void EndReadListItem() { }
        public void EndReadList() { }

        int ReadCompactCount()
        {
            byte first = BodyReader.ReadByte();
            int count = first == 0xFF ? BodyReader.ReadInt32() : first;
            // A member takes at least its name id and type id.
            return VireoSerializer.CheckedLength(BodyReader, count, 4);
        }

        public int BeginReadFields() { return ReadCompactCount(); }
        public Entry BeginReadField(Entry entry) { return entry; }
        public void EndReadField() { }
        public void EndReadFields() { }
        public int BeginReadProperties() { return ReadCompactCount(); }
        public Entry BeginReadProperty(Entry entry) { return entry; }
        public void EndReadProperty() { }
        public void EndReadProperties() { }

        public bool HasMoreItems()
        {
            throw new NotImplementedException("the binary form always stores its counts");
        }
    }

    // The binary form as Base64 text.
    public static class SerializedText
    {
        public static string ToText(object item)
        {
            return Convert.ToBase64String(VireoSerializer.Serialize(item));
        }

        public static object FromText(string text)
        {
            return VireoSerializer.Deserialize(Convert.FromBase64String(text));
        }

        public static T FromText<T>(string text) where T : class
        {
            return FromText(text) as T;
        }
    }
}
