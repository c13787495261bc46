using System;
using System.Collections.Generic;
using System.IO;
using System.Text;

namespace Serialization
{
    // The argument arrays of relayed remote calls in the binary formatter's stream format, the
    // bytes every peer of a session writes and reads: an object array whose elements are
    // booleans, integers, floating-point numbers, strings, nulls, or one-dimensional arrays of
    // these. Only these records are read; any other record (a class, a library, a type name)
    // is refused before anything is made, so a peer's bytes never choose a type to build.
    public static class RemoteCallCodec
    {
        // Strings and arrays are shared by reference, as the formatter shares them.
        sealed class SameObject : IEqualityComparer<object>
        {
            public static readonly SameObject Instance = new SameObject();
            public new bool Equals(object a, object b) { return ReferenceEquals(a, b); }
            public int GetHashCode(object o) { return System.Runtime.CompilerServices.RuntimeHelpers.GetHashCode(o); }
        }

        public const string RefusedMessage = "The relayed call's arguments are not a plain argument array: ";

        public const int MaxItems = 1 << 20;
        const byte SerializedStreamHeader = 0;
        const byte BinaryObjectString = 6;
        const byte MemberPrimitiveTyped = 8;
        const byte MemberReference = 9;
        const byte ObjectNull = 10;
        const byte MessageEnd = 11;
        const byte ObjectNullMultiple256 = 13;
        const byte ObjectNullMultiple = 14;
        const byte ArraySinglePrimitive = 15;
        const byte ArraySingleObject = 16;
        const byte ArraySingleString = 17;

        // The formatter's primitive codes of the admitted kinds.
        static readonly Dictionary<Type, byte> codes = new Dictionary<Type, byte>
        {
            { typeof(bool), 1 }, { typeof(byte), 2 }, { typeof(double), 6 }, { typeof(short), 7 }, { typeof(int), 8 },
            { typeof(long), 9 }, { typeof(sbyte), 10 }, { typeof(float), 11 }, { typeof(ushort), 14 }, { typeof(uint), 15 },
            { typeof(ulong), 16 },
        };

        static readonly Dictionary<byte, Type> types = new Dictionary<byte, Type>();

        static RemoteCallCodec()
        {
            foreach (KeyValuePair<Type, byte> code in codes)
                types[code.Value] = code.Key;
        }

        static bool IsPlainArray(object value)
        {
            Array array = value as Array;
            if (array == null || array.Rank != 1 || array.GetLowerBound(0) != 0)
                return false;
            Type element = array.GetType().GetElementType();
            return element == typeof(string) || codes.ContainsKey(element);
        }

        public static bool IsAdmitted(object value)
        {
            return value == null || value is string || codes.ContainsKey(value.GetType()) || IsPlainArray(value);
        }

        class Writer
        {
            readonly BinaryWriter output;
            readonly Dictionary<object, int> ids = new Dictionary<object, int>(SameObject.Instance);
            readonly Queue<KeyValuePair<int, Array>> scheduled = new Queue<KeyValuePair<int, Array>>();
            int nulls;

            public Writer(BinaryWriter output) { this.output = output; }

            object previous;
            int previousId;
            int counter = 1;

            // The formatter's numbering: every look-up of a string or an array, found or new,
            // takes the next number, except a repeat of the object just looked up; a new object
            // gets the number its look-up took.
            int Lookup(object value, out bool isNew)
            {
                if (ReferenceEquals(value, previous))
                {
                    isNew = false;
                    return previousId;
                }
                int taken = counter++;
                int id;
                isNew = !ids.TryGetValue(value, out id);
                if (isNew)
                    ids[value] = id = taken;
                previous = value;
                previousId = id;
                return id;
            }

            void FlushNulls()
            {
                if (nulls == 1)
                    output.Write(ObjectNull);
                else if (nulls > 1 && nulls < 256)
                {
                    output.Write(ObjectNullMultiple256);
                    output.Write((byte)nulls);
                }
                else if (nulls >= 256)
                {
                    output.Write(ObjectNullMultiple);
                    output.Write(nulls);
                }
                nulls = 0;
            }

            void WriteString(string text)
            {
                bool isNew;
                int id = Lookup(text, out isNew);
                if (!isNew)
                {
                    output.Write(MemberReference);
                    output.Write(id);
                    return;
                }
                output.Write(BinaryObjectString);
                output.Write(id);
                output.Write(text);
            }

            void WriteItem(object value)
            {
                if (value == null)
                {
                    ++nulls;
                    return;
                }
                FlushNulls();
                string text = value as string;
                if (text != null)
                {
                    WriteString(text);
                    return;
                }
                byte code;
                if (codes.TryGetValue(value.GetType(), out code))
                {
                    output.Write(MemberPrimitiveTyped);
                    output.Write(code);
                    WritePrimitive(code, value);
                    return;
                }
                bool isNew;
                int id = Lookup(value, out isNew);
                if (isNew)
                    scheduled.Enqueue(new KeyValuePair<int, Array>(id, (Array)value));
                output.Write(MemberReference);
                output.Write(id);
            }

            void WritePrimitive(byte code, object value)
            {
                switch (code)
                {
                    case 1: output.Write((bool)value); break;
                    case 2: output.Write((byte)value); break;
                    case 6: output.Write((double)value); break;
                    case 7: output.Write((short)value); break;
                    case 8: output.Write((int)value); break;
                    case 9: output.Write((long)value); break;
                    case 10: output.Write((sbyte)value); break;
                    case 11: output.Write((float)value); break;
                    case 14: output.Write((ushort)value); break;
                    case 15: output.Write((uint)value); break;
                    case 16: output.Write((ulong)value); break;
                }
            }

            public void Write(object[] arguments)
            {
                foreach (object argument in arguments)
                    if (!IsAdmitted(argument))
                        throw new ArgumentException(RefusedMessage + argument.GetType().FullName);
                output.Write(SerializedStreamHeader);
                output.Write(1);
                output.Write(-1);
                output.Write(1);
                output.Write(0);
                output.Write(ArraySingleObject);
                bool rootIsNew;
                output.Write(Lookup(arguments, out rootIsNew));
                output.Write(arguments.Length);
                foreach (object argument in arguments)
                    WriteItem(argument);
                FlushNulls();
                while (scheduled.Count > 0)
                {
                    KeyValuePair<int, Array> next = scheduled.Dequeue();
                    Type element = next.Value.GetType().GetElementType();
                    if (element == typeof(string))
                    {
                        output.Write(ArraySingleString);
                        output.Write(next.Key);
                        output.Write(next.Value.Length);
                        foreach (object item in next.Value)
                            WriteItem(item);
                        FlushNulls();
                        continue;
                    }
                    byte code = codes[element];
                    output.Write(ArraySinglePrimitive);
                    output.Write(next.Key);
                    output.Write(next.Value.Length);
                    output.Write(code);
                    foreach (object item in next.Value)
                        WritePrimitive(code, item);
                }
                output.Write(MessageEnd);
            }
        }

        public static byte[] Encode(object[] arguments)
        {
            if (arguments == null)
                throw new ArgumentNullException("arguments");
            using (MemoryStream stream = new MemoryStream())
            {
                using (BinaryWriter output = new BinaryWriter(stream, new UTF8Encoding(false)))
                    new Writer(output).Write(arguments);
                return stream.ToArray();
            }
        }

        // A slot of an array whose value is a record defined later in the stream.
        struct Pending
        {
            public Array array;
            public int index;
            public int id;
        }

        class Reader
        {
            readonly BinaryReader input;
            readonly long length;
            readonly Dictionary<int, object> objects = new Dictionary<int, object>();
            readonly List<Pending> pending = new List<Pending>();

            public Reader(BinaryReader input, long length)
            {
                this.input = input;
                this.length = length;
            }

            static Exception Refused(string why)
            {
                return new InvalidDataException(RefusedMessage + why);
            }

            long Left { get { return length - input.BaseStream.Position; } }

            // Runs of nulls take a few bytes for any count, so object and string arrays are
            // bounded by a fixed size rather than by the bytes left.
            int Count()
            {
                int count = input.ReadInt32();
                if (count < 0 || count > MaxItems)
                    throw Refused("a length of " + count);
                return count;
            }

            void Define(int id, object value)
            {
                if (id <= 0 || objects.ContainsKey(id))
                    throw Refused("object id " + id);
                objects[id] = value;
            }

            object ReadPrimitive(byte code)
            {
                switch (code)
                {
                    case 1: return input.ReadBoolean();
                    case 2: return input.ReadByte();
                    case 6: return input.ReadDouble();
                    case 7: return input.ReadInt16();
                    case 8: return input.ReadInt32();
                    case 9: return input.ReadInt64();
                    case 10: return input.ReadSByte();
                    case 11: return input.ReadSingle();
                    case 14: return input.ReadUInt16();
                    case 15: return input.ReadUInt32();
                    case 16: return input.ReadUInt64();
                }
                throw Refused("primitive code " + code);
            }

            // The items of an object or string array; primitives only in an object array.
            void ReadItems(Array array, bool objectItems)
            {
                int i = 0;
                while (i < array.Length)
                {
                    byte record = input.ReadByte();
                    switch (record)
                    {
                        case ObjectNull:
                            ++i;
                            break;
                        case ObjectNullMultiple256:
                            i += input.ReadByte();
                            break;
                        case ObjectNullMultiple:
                            i += Math.Max(0, input.ReadInt32());
                            break;
                        case BinaryObjectString:
                        {
                            int id = input.ReadInt32();
                            string text = input.ReadString();
                            Define(id, text);
                            array.SetValue(text, i++);
                            break;
                        }
                        case MemberReference:
                            pending.Add(new Pending { array = array, index = i++, id = input.ReadInt32() });
                            break;
                        case MemberPrimitiveTyped:
                            if (!objectItems)
                                throw Refused("a primitive in a string array");
                            array.SetValue(ReadPrimitive(input.ReadByte()), i++);
                            break;
                        default:
                            throw Refused("record " + record);
                    }
                }
                if (i != array.Length)
                    throw Refused("nulls past the end of an array");
            }

            public object[] Read()
            {
                if (input.ReadByte() != SerializedStreamHeader)
                    throw Refused("no stream header");
                int rootId = input.ReadInt32();
                input.ReadInt32();
                if (input.ReadInt32() != 1 || input.ReadInt32() != 0)
                    throw Refused("format version");
                if (input.ReadByte() != ArraySingleObject)
                    throw Refused("the root is not an object array");
                int arrayId = input.ReadInt32();
                object[] root = new object[Count()];
                Define(arrayId, root);
                if (arrayId != rootId)
                    throw Refused("root id " + rootId);
                ReadItems(root, true);
                while (true)
                {
                    byte record = input.ReadByte();
                    if (record == MessageEnd)
                        break;
                    int id = input.ReadInt32();
                    if (record == ArraySinglePrimitive)
                    {
                        int count = input.ReadInt32();
                        byte code = input.ReadByte();
                        Type element;
                        if (!types.TryGetValue(code, out element))
                            throw Refused("primitive code " + code);
                        if (count < 0 || count > Left)
                            throw Refused("a length of " + count);
                        Array array = Array.CreateInstance(element, count);
                        for (int i = 0; i < count; ++i)
                            array.SetValue(ReadPrimitive(code), i);
                        Define(id, array);
                    }
                    else if (record == ArraySingleString)
                    {
                        string[] array = new string[Count()];
                        Define(id, array);
                        ReadItems(array, false);
                    }
                    else
                        throw Refused("record " + record);
                }
                foreach (Pending slot in pending)
                {
                    object value;
                    if (!objects.TryGetValue(slot.id, out value) || value == (object)root)
                        throw Refused("reference " + slot.id);
                    // An object array holds strings and plain arrays; a string array strings only.
                    if (slot.array is string[] && !(value is string))
                        throw Refused("reference " + slot.id + " in a string array");
                    slot.array.SetValue(value, slot.index);
                }
                return root;
            }
        }

        public static object[] Decode(byte[] data)
        {
            if (data == null)
                throw new ArgumentNullException("data");
            try
            {
                using (MemoryStream stream = new MemoryStream(data, false))
                using (BinaryReader input = new BinaryReader(stream, new UTF8Encoding(false, true)))
                    return new Reader(input, data.Length).Read();
            }
            catch (EndOfStreamException)
            {
                throw new InvalidDataException(RefusedMessage + "the stream ends early");
            }
        }
    }
}
