using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Text;
using Newtonsoft.Json;

namespace Serialization
{
    // The tokens of the JSON text as the storage reads them.
    public enum JsonToken
    {
        None, ObjectStart, PropertyName, ObjectEnd, ArrayStart, ArrayEnd, Int, Long, Double, String, Boolean, Null
    }

    // A pull reader over the class library's JSON tokenizer: one token at a time, with one
    // token of push-back, and a cap on nesting that it counts itself.
    public sealed class JsonPullReader
    {
        // Hands the tokenizer small blocks, so the characters it has taken are never far ahead
        // of the token it is at.
        sealed class CountingReader : TextReader
        {
            readonly string text;
            public int position;
            public CountingReader(string text) { this.text = text; }

            public override int Peek() { return position < text.Length ? text[position] : -1; }
            public override int Read() { return position < text.Length ? text[position++] : -1; }

            public override int Read(char[] buffer, int index, int count)
            {
                int n = Math.Min(Math.Min(count, 64), text.Length - position);
                text.CopyTo(position, buffer, index, n);
                position += n;
                return n;
            }
        }

        public const int ReadAhead = 64;
        readonly string text;
        readonly CountingReader source;
        readonly JsonTextReader reader;
        readonly int maxDepth;
        int depth;
        bool pushedBack;

        public JsonToken Token { get; private set; }
        public object Value { get; private set; }

        public JsonPullReader(string text, int maxDepth)
        {
            this.text = text;
            this.maxDepth = maxDepth;
            source = new CountingReader(text);
            reader = new JsonTextReader(source);
            reader.DateParseHandling = DateParseHandling.None;
            reader.FloatParseHandling = FloatParseHandling.Double;
            reader.Culture = CultureInfo.InvariantCulture;
            reader.MaxDepth = maxDepth + 1;
        }

        // An upper bound of the characters not read yet.
        public int CharactersLeft
        {
            get { return text.Length - source.position + ReadAhead; }
        }

        public void PushBack()
        {
            pushedBack = true;
        }

        public JsonToken Read()
        {
            if (pushedBack)
            {
                pushedBack = false;
                return Token;
            }
            do
            {
                if (!reader.Read())
                    throw new EndOfStreamException("the JSON text ends early");
            } while (reader.TokenType == Newtonsoft.Json.JsonToken.Comment);
            Value = reader.Value;
            switch (reader.TokenType)
            {
                case Newtonsoft.Json.JsonToken.StartObject: Token = JsonToken.ObjectStart; Enter(); break;
                case Newtonsoft.Json.JsonToken.EndObject: Token = JsonToken.ObjectEnd; --depth; break;
                case Newtonsoft.Json.JsonToken.StartArray: Token = JsonToken.ArrayStart; Enter(); break;
                case Newtonsoft.Json.JsonToken.EndArray: Token = JsonToken.ArrayEnd; --depth; break;
                case Newtonsoft.Json.JsonToken.PropertyName: Token = JsonToken.PropertyName; break;
                case Newtonsoft.Json.JsonToken.Integer:
                    if (!(Value is long))
                        throw new FormatException("the JSON number " + Value + " is out of range");
                    long number = (long)Value;
                    Token = number >= int.MinValue && number <= int.MaxValue ? JsonToken.Int : JsonToken.Long;
                    break;
                case Newtonsoft.Json.JsonToken.Float: Token = JsonToken.Double; break;
                case Newtonsoft.Json.JsonToken.String: Token = JsonToken.String; break;
                case Newtonsoft.Json.JsonToken.Boolean: Token = JsonToken.Boolean; break;
                case Newtonsoft.Json.JsonToken.Null: Token = JsonToken.Null; break;
                default: throw new FormatException("the JSON text holds an unexpected " + reader.TokenType);
            }
            return Token;
        }

        void Enter()
        {
            if (++depth > maxDepth)
                throw new FormatException("the JSON text nests deeper than " + maxDepth + " levels");
        }

        public JsonToken Peek()
        {
            Read();
            PushBack();
            return Token;
        }

        // Reads one complete value (skipping a whole object or array).
        public void SkipValue()
        {
            int level = 0;
            do
            {
                JsonToken token = Read();
                if (token == JsonToken.ObjectStart || token == JsonToken.ArrayStart)
                    ++level;
                else if (token == JsonToken.ObjectEnd || token == JsonToken.ArrayEnd)
                    --level;
            } while (level > 0);
        }
    }

    // The JSON form of a stored object graph. Objects carry their type, or refer back to an
    // object written earlier; lists, arrays and dictionaries are JSON arrays under marker
    // names. A simple value in a slot of another declared type (a member typed object) is
    // written with its own type. The text is invariant: numbers and dates never follow the
    // current culture.
    public class JSONStorage : ISerializerStorage
    {
        public const string TypeKey = "$type";
        public const string ReferenceKey = "$ref";
        public const string ValueKey = "$value";
        public const string ItemsKey = "$items";
        public const string CountKey = "$count";
        public const string ArrayKey = "$array";
        public const string ValuesKey = "$values";
        public const string RankKey = "$rank";
        public const string LengthKey = "$length";
        public const string DimensionKey = "$dim";
        public const string KeysKey = "$keys";
        public const string DictionaryValuesKey = "$vals";

        static readonly CultureInfo Invariant = CultureInfo.InvariantCulture;

        StringBuilder builder;
        readonly JsonPullReader reader;

        // What the last object header read was.
        bool isReference;
        int referenceId = -1;
        string typeName;

        int multiDimensionDepth;
        int rowCounter;
        readonly Stack<Type> typedScalars = new Stack<Type>();
        readonly Stack<bool> openSections = new Stack<bool>();

        public JSONStorage() { }

        public JSONStorage(string text)
        {
            reader = new JsonPullReader(text, 2 * VireoSerializer.MaxNesting + 16);
        }

        public string Text
        {
            get { return builder.ToString(); }
        }

        public void BeginSerializing() { builder = new StringBuilder(); }
        public void EndSerializing() { }
        public void BeginDeserializing() { }
        public void EndDeserializing() { }

        // Writing.

        void Separator() { builder.Append(','); }

        // A closer never follows a separator.
        void Close(char closer)
        {
            if (builder.Length > 0 && builder[builder.Length - 1] == ',')
                --builder.Length;
            builder.Append(closer);
        }

        // The written forms of member names and object openers, made once per name and type.
        static readonly Dictionary<string, string> nameFragments = new Dictionary<string, string>();
        static readonly Dictionary<Type, string> openerFragments = new Dictionary<Type, string>();

        void Name(string name)
        {
            string fragment;
            lock (nameFragments)
            {
                if (!nameFragments.TryGetValue(name, out fragment))
                {
                    fragment = "\"" + VireoSerializer.EscapeText(name) + "\":";
                    if (nameFragments.Count < 65536)
                        nameFragments[name] = fragment;
                }
            }
            builder.Append(fragment);
        }

        // Digits are the same in every culture; the sign is written here.
        void Integer(long value)
        {
            if (value < 0)
            {
                builder.Append('-');
                if (value == long.MinValue)
                {
                    builder.Append("9223372036854775808");
                    return;
                }
                value = -value;
            }
            ulong rest = (ulong)value;
            int at = digits.Length;
            do
            {
                digits[--at] = (char)('0' + (int)(rest % 10));
                rest /= 10;
            } while (rest != 0);
            builder.Append(digits, at, digits.Length - at);
        }

        readonly char[] digits = new char[20];

        void Number(string key, int value)
        {
            Name(key);
            Integer(value);
            Separator();
        }

        string Numbered(string key)
        {
            return multiDimensionDepth > 0 ? key + rowCounter : key;
        }

        public bool BeginWriteEntry(Entry entry, int id)
        {
            object value = entry.Value;
            Type type = value != null ? value.GetType() : null;
            bool typed = type != null && VireoSerializer.IsScalarType(type) && type != entry.DeclaredType;
            typedScalars.Push(typed ? type : null);
            return false;
        }

        public void BeginWriteObject(int id, Type type, bool isReference)
        {
            typedScalars.Pop();
            builder.Append('{');
            if (isReference)
            {
                Name(ReferenceKey);
                Integer(id);
            }
            else
            {
                string opener;
                lock (openerFragments)
                {
                    if (!openerFragments.TryGetValue(type, out opener))
                    {
                        opener = "\"" + TypeKey + "\":\"" + VireoSerializer.EscapeText(VireoSerializer.TypeName(type)) + "\"";
                        openerFragments[type] = opener;
                    }
                }
                builder.Append(opener);
            }
            Separator();
        }

        public void EndWriteObject() { Close('}'); }

        public void BeginWriteList(int count, Type type)
        {
            Name(ItemsKey);
            builder.Append('[');
        }

        public bool BeginWriteListItem(int index, object item) { return false; }
        public void EndWriteListItem() { Separator(); }

        public void EndWriteList()
        {
            Close(']');
            Separator();
        }

        public void BeginWriteObjectArray(int count, Type arrayType)
        {
            Number(Numbered(CountKey), count);
            Name(Numbered(ArrayKey));
            if (multiDimensionDepth > 0)
                ++rowCounter;
            builder.Append('[');
        }

        public bool BeginWriteObjectArrayItem(int index, object item) { return false; }
        public void EndWriteObjectArrayItem() { Separator(); }

        public void EndWriteObjectArray()
        {
            Close(']');
            Separator();
        }

        public void BeginWriteMultiArray(Type arrayType, int rank, int firstLength)
        {
            ++multiDimensionDepth;
            Number(RankKey, rank);
            Number(LengthKey, firstLength);
        }

        public void EndWriteMultiArray() { --multiDimensionDepth; }

        public void WriteDimensionLength(int dimension, int length)
        {
            Number(DimensionKey + dimension.ToString(Invariant), length);
        }

        public void WriteScalarArray(int count, Array array)
        {
            Number(Numbered(CountKey), count);
            Name(Numbered(ValuesKey));
            if (multiDimensionDepth > 0)
                ++rowCounter;
            builder.Append('[');
            bool first = true;
            foreach (object item in array)
            {
                if (!first)
                    Separator();
                first = false;
                if (item == null)
                    builder.Append("null");
                else
                    WriteValue(item.GetType().IsEnum ? Convert.ChangeType(item, Enum.GetUnderlyingType(item.GetType()), Invariant) : item);
            }
            builder.Append(']');
            Separator();
        }

        public void WriteScalar(object value)
        {
            Type typed = typedScalars.Count > 0 ? typedScalars.Pop() : null;
            if (typed == null)
            {
                WriteValue(value);
                return;
            }
            builder.Append('{');
            Name(TypeKey);
            WriteString(VireoSerializer.TypeName(typed));
            Separator();
            Name(ValueKey);
            WriteValue(value);
            builder.Append('}');
        }

        void WriteString(string text)
        {
            builder.Append('"').Append(VireoSerializer.EscapeText(text)).Append('"');
        }

        // Floating-point numbers in their shortest form that reads back to the same bits;
        // negative zero and the non-finite values as strings.
        static string FormatDouble(double value)
        {
            if (double.IsNaN(value))
                return "\"NaN\"";
            if (double.IsPositiveInfinity(value))
                return "\"Infinity\"";
            if (double.IsNegativeInfinity(value))
                return "\"-Infinity\"";
            if (value == 0 && BitConverter.DoubleToInt64Bits(value) != 0)
                return "\"-0\"";
            string text = value.ToString("R", Invariant);
            if (BitConverter.DoubleToInt64Bits(double.Parse(text, Invariant)) != BitConverter.DoubleToInt64Bits(value))
                text = value.ToString("G17", Invariant);
            return text;
        }

        static string FormatSingle(float value)
        {
            if (float.IsNaN(value) || float.IsInfinity(value) || (value == 0 && BitConverter.DoubleToInt64Bits(value) != 0))
                return FormatDouble(value);
            string text = value.ToString("R", Invariant);
            if ((float)double.Parse(text, Invariant) != value)
                text = value.ToString("G9", Invariant);
            return text;
        }

        void WriteValue(object value)
        {
            switch (Type.GetTypeCode(value.GetType()))
            {
                case TypeCode.String: WriteString((string)value); return;
                case TypeCode.Boolean: builder.Append((bool)value ? "true" : "false"); return;
                case TypeCode.Single: builder.Append(FormatSingle((float)value)); return;
                case TypeCode.Double: builder.Append(FormatDouble((double)value)); return;
                case TypeCode.DateTime: WriteString(((DateTime)value).ToString("o", Invariant)); return;
                case TypeCode.Char: WriteString(((char)value).ToString()); return;
                case TypeCode.Decimal: WriteString(((decimal)value).ToString(Invariant)); return;
                case TypeCode.UInt64: WriteString(((ulong)value).ToString(Invariant)); return;
                case TypeCode.Int32: Integer((int)value); return;
                case TypeCode.Int64: Integer((long)value); return;
                case TypeCode.Int16: Integer((short)value); return;
                case TypeCode.SByte: Integer((sbyte)value); return;
                case TypeCode.Byte: Integer((byte)value); return;
                case TypeCode.UInt16: Integer((ushort)value); return;
                case TypeCode.UInt32: Integer((uint)value); return;
            }
            if (value is Guid)
                WriteString(((Guid)value).ToString("D"));
            else if (value is TimeSpan)
                WriteString(((TimeSpan)value).ToString("c", Invariant));
            else
                builder.Append(Convert.ToString(value, Invariant));
        }

        public void BeginWriteDictionary(int count, Type type) { }

        public void BeginWriteDictionaryKeys()
        {
            Name(KeysKey);
            builder.Append('[');
        }

        public bool BeginWriteDictionaryKey(int index, object key) { return false; }
        public void EndWriteDictionaryKey() { Separator(); }

        public void EndWriteDictionaryKeys()
        {
            Close(']');
            Separator();
        }

        public void BeginWriteDictionaryValues()
        {
            Name(DictionaryValuesKey);
            builder.Append('[');
        }

        public bool BeginWriteDictionaryValue(int index, object value) { return false; }
        public void EndWriteDictionaryValue() { Separator(); }

        public void EndWriteDictionaryValues()
        {
            Close(']');
            Separator();
        }

        public void EndWriteDictionary() { }
        public void BeginWriteProperties(int count) { }
        public void EndWriteProperties() { }
        public void BeginWriteProperty(string name, Type declaredType) { Name(name); }
        public void EndWriteProperty() { Separator(); }
        public void BeginWriteFields(int count) { }
        public void EndWriteFields() { }
        public void BeginWriteField(string name, Type declaredType) { Name(name); }
        public void EndWriteField() { Separator(); }

        // Reading.

        void Expect(JsonToken token)
        {
            JsonToken read = reader.Read();
            if (read != token)
                throw new FormatException("the JSON text has " + read + " where " + token + " belongs");
        }

        string ReadName()
        {
            Expect(JsonToken.PropertyName);
            return (string)reader.Value;
        }

        int ReadInt()
        {
            Expect(JsonToken.Int);
            return (int)(long)reader.Value;
        }

        bool NextNameIs(string name)
        {
            return reader.Peek() == JsonToken.PropertyName && (string)reader.Value == name;
        }

        int CheckedCount(int count)
        {
            if (count < 0)
                throw new FormatException("the stored count " + count + " is negative");
            // Every item takes at least one character.
            if (count > reader.CharactersLeft)
                throw new FormatException("the stored count " + count + " is longer than the text left");
            return count;
        }

        public void ReadMemberName(Entry entry) { }

        public object ReadEntryHeader(Entry entry)
        {
            JsonToken token = reader.Read();
            if (token != JsonToken.ObjectStart)
            {
                if (token == JsonToken.ArrayStart || token == JsonToken.ArrayEnd || token == JsonToken.ObjectEnd ||
                    token == JsonToken.PropertyName)
                    throw new FormatException("the JSON text has " + token + " where a value belongs");
                if (token == JsonToken.Null)
                    throw new FormatException("the JSON text has null where a value belongs");
                Type slot = entry.DeclaredType;
                return slot != null ? ToSlotType(reader.Value, slot) : reader.Value;
            }
            string key = ReadName();
            if (key == ReferenceKey)
            {
                Expect(JsonToken.Int);
                isReference = true;
                referenceId = (int)(long)reader.Value;
                typeName = null;
                if (entry.DeclaredType == null)
                    entry.DeclaredType = typeof(object);
                return null;
            }
            if (key != TypeKey)
                throw new FormatException("a stored object begins with " + key);
            isReference = false;
            referenceId = -1;
            Expect(JsonToken.String);
            typeName = (string)reader.Value;
            Type type = VireoSerializer.ResolveType(typeName);
            if (NextNameIs(ValueKey))
            {
                reader.Read();
                if (type == null || !VireoSerializer.IsScalarType(type))
                    throw new FormatException("the stored value of type " + typeName + " is not a simple value");
                reader.Read();
                object value = ToSlotType(reader.Value, type);
                Expect(JsonToken.ObjectEnd);
                return value;
            }
            entry.DeclaredType = type;
            if (type == null && !entry.NameRequired)
                throw new FormatException("The stored type " + typeName + " is not one this game can read");
            if (type == null)
            {
                // An object of a type this game does not know: passed over whole.
                while (reader.Read() != JsonToken.ObjectEnd)
                    reader.SkipValue();
            }
            return null;
        }

        // A token's value as the type of the slot it is read for.
        static object ToSlotType(object value, Type type)
        {
            if (value == null)
                return null;
            if (type.IsEnum)
                return Enum.ToObject(type, ToSlotType(value, Enum.GetUnderlyingType(type)));
            if (type == typeof(object))
                return value;
            string text = value as string;
            switch (Type.GetTypeCode(type))
            {
                case TypeCode.String:
                    return text ?? Convert.ToString(value, Invariant);
                case TypeCode.Char:
                    if (text == null || text.Length != 1)
                        throw new FormatException("a stored character is not one character");
                    return text[0];
                case TypeCode.Double:
                    return text != null ? ParseDouble(text) : Convert.ToDouble(value, Invariant);
                case TypeCode.Single:
                    return text != null ? (float)ParseDouble(text) : (float)Convert.ToDouble(value, Invariant);
                case TypeCode.Decimal:
                    return text != null ? decimal.Parse(text, NumberStyles.Float, Invariant) : Convert.ToDecimal(value, Invariant);
                case TypeCode.DateTime:
                    return DateTime.ParseExact(text, "o", Invariant, DateTimeStyles.RoundtripKind);
                case TypeCode.UInt64:
                    return text != null ? ulong.Parse(text, Invariant) : Convert.ToUInt64(value, Invariant);
                case TypeCode.Boolean:
                    if (!(value is bool))
                        throw new FormatException("a stored truth value is " + value);
                    return value;
            }
            if (type == typeof(Guid))
                return new Guid(text);
            if (type == typeof(TimeSpan))
                return TimeSpan.ParseExact(text, "c", Invariant);
            if (text != null || value is bool)
                throw new FormatException("a stored " + type.Name + " is " + value);
            return Convert.ChangeType(value, type, Invariant);
        }

        static double ParseDouble(string text)
        {
            switch (text)
            {
                case "NaN": return double.NaN;
                case "Infinity": return double.PositiveInfinity;
                case "-Infinity": return double.NegativeInfinity;
                case "-0": return BitConverter.Int64BitsToDouble(long.MinValue);
            }
            return double.Parse(text, NumberStyles.Float, Invariant);
        }

        public void EndReadEntry(Entry entry) { }

        public object ReadScalar(Type type)
        {
            reader.Read();
            return ToSlotType(reader.Value, type);
        }

        public int ReadReferenceMarker(out bool reference)
        {
            reference = isReference;
            return isReference ? referenceId : -1;
        }

        public void EndReadObject() { Expect(JsonToken.ObjectEnd); }

        public bool ReadMultiArrayFlag(out int length)
        {
            length = -1;
            return NextNameIs(RankKey);
        }

        public Array ReadScalarArray(Type elementType, int count)
        {
            ReadName();
            int n = CheckedCount(ReadInt());
            ReadName();
            Expect(JsonToken.ArrayStart);
            Array array = Array.CreateInstance(elementType, n);
            for (int i = 0; i < n; ++i)
            {
                if (reader.Read() == JsonToken.Null)
                    continue;
                array.SetValue(ToSlotType(reader.Value, elementType), i);
            }
            Expect(JsonToken.ArrayEnd);
            return array;
        }

        public int BeginReadObjectArray(Type arrayType)
        {
            ReadName();
            int count = CheckedCount(ReadInt());
            ReadName();
            Expect(JsonToken.ArrayStart);
            return count;
        }

        public object BeginReadArrayItem(int index, Entry entry) { return null; }
        public void EndReadArrayItem() { }
        public void EndReadObjectArray() { Expect(JsonToken.ArrayEnd); }

        public void BeginReadMultiArray(out int rank, out int length)
        {
            ReadName();
            rank = ReadInt();
            ReadName();
            length = ReadInt();
        }

        public int ReadDimensionLength(int dimension)
        {
            ReadName();
            return CheckedCount(ReadInt());
        }

        public int BeginReadDictionary(Type keyType, Type valueType) { return -1; }

        void OpenSection(string key)
        {
            bool open = NextNameIs(key);
            if (open)
            {
                reader.Read();
                Expect(JsonToken.ArrayStart);
            }
            openSections.Push(open);
        }

        void CloseSection()
        {
            if (openSections.Pop())
                Expect(JsonToken.ArrayEnd);
        }

        public void BeginReadDictionaryKeys() { OpenSection(KeysKey); }
        public object BeginReadDictionaryKey(int index, Entry entry) { return null; }
        public void EndReadDictionaryKey() { }
        public void EndReadDictionaryKeys() { CloseSection(); }
        public void BeginReadDictionaryValues() { OpenSection(DictionaryValuesKey); }
        public object BeginReadDictionaryValue(int index, Entry entry) { return null; }
        public void EndReadDictionaryValue() { }
        public void EndReadDictionaryValues() { CloseSection(); }
        public void EndReadDictionary() { }

        public int BeginReadList(Type itemType)
        {
            OpenSection(ItemsKey);
            return openSections.Peek() ? -1 : 0;
        }

        public object BeginReadListItem(int index, Entry entry) { return null; }
        public void EndReadListItem() { }
        public void EndReadList() { CloseSection(); }

        // Every stored member follows in the field section, until the object closes.
        public int BeginReadFields() { return -1; }

        public Entry BeginReadField(Entry entry)
        {
            entry.Name = ReadName();
            return entry;
        }

        public void EndReadField() { }
        public void EndReadFields() { }
        public int BeginReadProperties() { return 0; }
        public Entry BeginReadProperty(Entry entry) { return BeginReadField(entry); }
        public void EndReadProperty() { }
        public void EndReadProperties() { }

        public bool HasMoreItems()
        {
            JsonToken next = reader.Peek();
            return next != JsonToken.ObjectEnd && next != JsonToken.ArrayEnd;
        }
    }
}
