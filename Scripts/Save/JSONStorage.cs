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
    // token of push-back, and a cap on nesting that it counts itself (the tokenizer is given
    // no cap of its own: every container it opens comes through here first).
    public sealed class JsonPullReader
    {
        // How far the tokenizer's own count of the characters it has taken may run ahead of
        // the characters it has really passed.
        public const int ReadAhead = 16;
        readonly string text;
        readonly JsonTextReader reader;
        readonly int maxDepth;
        int depth;
        // The storage reads these directly on its busiest paths.
        internal bool pushedBack;
        internal JsonToken token;
        internal object value;
        // Where each line of the text begins, as far as the tokenizer has counted lines.
        List<int> lineStarts;
        int lineScan;

        public JsonToken Token { get { return token; } }
        public object Value { get { return value; } }

        public JsonPullReader(string text, int maxDepth)
        {
            this.text = text;
            this.maxDepth = maxDepth;
            reader = new JsonTextReader(new StringReader(text));
            reader.DateParseHandling = DateParseHandling.None;
            reader.FloatParseHandling = FloatParseHandling.Double;
            reader.Culture = CultureInfo.InvariantCulture;
        }

        // An upper bound of the characters not read yet: the tokenizer tells its line and its
        // place in it, and the line's start is found in the text with the same line breaks
        // (a line feed, a carriage return, or both together).
        public int CharactersLeft
        {
            get
            {
                int line = Math.Max(1, reader.LineNumber);
                long passed = (long)LineStart(line) + reader.LinePosition;
                return (int)Math.Min(int.MaxValue, Math.Max(0, text.Length - passed) + ReadAhead);
            }
        }

        int LineStart(int line)
        {
            if (line == 1)
                return 0;
            if (lineStarts == null)
                lineStarts = new List<int> { 0 };
            while (lineStarts.Count < line && lineScan < text.Length)
            {
                char c = text[lineScan++];
                if (c == '\n')
                    lineStarts.Add(lineScan);
                else if (c == '\r')
                {
                    if (lineScan < text.Length && text[lineScan] == '\n')
                        ++lineScan;
                    lineStarts.Add(lineScan);
                }
            }
            return lineStarts[Math.Min(line, lineStarts.Count) - 1];
        }

        public void PushBack()
        {
            pushedBack = true;
        }

        // Small enough for the runtime to inline where it is called.
        public JsonToken Read()
        {
            return pushedBack ? TakeBack() : Next();
        }

        JsonToken TakeBack()
        {
            pushedBack = false;
            return token;
        }

        // What each of the tokenizer's tokens is here (None: a token this reader does not
        // take), and how it changes the nesting: looked up rather than switched on.
        static readonly JsonToken[] Kinds = MakeKinds();
        static readonly int[] Nesting = MakeNesting();

        static JsonToken[] MakeKinds()
        {
            JsonToken[] kinds = new JsonToken[32];
            kinds[(int)Newtonsoft.Json.JsonToken.PropertyName] = JsonToken.PropertyName;
            kinds[(int)Newtonsoft.Json.JsonToken.Integer] = JsonToken.Int;
            kinds[(int)Newtonsoft.Json.JsonToken.String] = JsonToken.String;
            kinds[(int)Newtonsoft.Json.JsonToken.StartObject] = JsonToken.ObjectStart;
            kinds[(int)Newtonsoft.Json.JsonToken.EndObject] = JsonToken.ObjectEnd;
            kinds[(int)Newtonsoft.Json.JsonToken.StartArray] = JsonToken.ArrayStart;
            kinds[(int)Newtonsoft.Json.JsonToken.EndArray] = JsonToken.ArrayEnd;
            kinds[(int)Newtonsoft.Json.JsonToken.Float] = JsonToken.Double;
            kinds[(int)Newtonsoft.Json.JsonToken.Boolean] = JsonToken.Boolean;
            kinds[(int)Newtonsoft.Json.JsonToken.Null] = JsonToken.Null;
            return kinds;
        }

        static int[] MakeNesting()
        {
            int[] nesting = new int[32];
            nesting[(int)Newtonsoft.Json.JsonToken.StartObject] = 1;
            nesting[(int)Newtonsoft.Json.JsonToken.StartArray] = 1;
            nesting[(int)Newtonsoft.Json.JsonToken.EndObject] = -1;
            nesting[(int)Newtonsoft.Json.JsonToken.EndArray] = -1;
            return nesting;
        }

        // The tokenizer's next token, comments passed over.
        internal JsonToken Next()
        {
            JsonTextReader r = reader;
            Newtonsoft.Json.JsonToken type;
            do
            {
                if (!r.Read())
                    throw new EndOfStreamException("the JSON text ends early");
                type = r.TokenType;
            } while (type == Newtonsoft.Json.JsonToken.Comment);
            int at = (int)type;
            JsonToken read = (uint)at < (uint)Kinds.Length ? Kinds[at] : JsonToken.None;
            object readValue = r.Value;
            value = readValue;
            if (read == JsonToken.Int)
            {
                if (!(readValue is long))
                    throw new FormatException("the JSON number " + readValue + " is out of range");
                long n = (long)readValue;
                if (n < int.MinValue || n > int.MaxValue)
                    read = JsonToken.Long;
            }
            else if (read == JsonToken.None)
                throw new FormatException("the JSON text holds an unexpected " + type);
            int nested = depth + Nesting[at];
            depth = nested;
            if (nested > maxDepth)
                throw TooDeep();
            token = read;
            return read;
        }

        Exception TooDeep()
        {
            return new FormatException("the JSON text nests deeper than " + maxDepth + " levels");
        }

        public JsonToken Peek()
        {
            if (!pushedBack)
            {
                Next();
                pushedBack = true;
            }
            return token;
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
        static readonly char[] NoChars = new char[0];

        // The text being written. Once the text has been taken, the characters go back to the
        // thread's spare buffer (up to a size worth keeping) and a later write starts a buffer
        // of its own from the text.
        char[] buffer = NoChars;
        int length;
        string text;
        [ThreadStatic] static char[] spareBuffer;
        const int FirstBufferLength = 1024;
        const int KeptBufferLength = 1 << 20;

        readonly JsonPullReader reader;

        // What the last object header read was.
        bool isReference;
        int referenceId = -1;
        string typeName;

        int multiDimensionDepth;
        int rowCounter;
        // Per entry being written: its value's own type when the slot is declared otherwise.
        Type[] typedScalars = new Type[16];
        int typedScalarCount;
        // Per list or dictionary section being read: whether its array was there.
        bool[] openSections = new bool[16];
        int openSectionCount;

        public JSONStorage() { }

        public JSONStorage(string text)
        {
            reader = new JsonPullReader(text, 2 * VireoSerializer.MaxNesting + 16);
        }

        public string Text
        {
            get
            {
                if (text == null)
                {
                    text = new string(buffer, 0, length);
                    if (buffer.Length > 0 && buffer.Length <= KeptBufferLength)
                        spareBuffer = buffer;
                    buffer = NoChars;
                }
                return text;
            }
        }

        public void BeginSerializing()
        {
            length = 0;
            text = null;
            if (buffer.Length == 0)
            {
                buffer = spareBuffer ?? new char[FirstBufferLength];
                spareBuffer = null;
            }
        }

        public void EndSerializing() { }
        public void BeginDeserializing() { }
        public void EndDeserializing() { }

        // Writing.

        // Room for at least count more characters.
        void Grow(int count)
        {
            char[] bigger = new char[Math.Max(Math.Max(buffer.Length * 2, FirstBufferLength), length + count)];
            if (text != null)
            {
                // The text was taken: its characters are no longer this storage's buffer.
                text.CopyTo(0, bigger, 0, length);
                text = null;
            }
            else
                Array.Copy(buffer, bigger, length);
            buffer = bigger;
        }

        void Put(char c)
        {
            if (length == buffer.Length)
                Grow(1);
            buffer[length++] = c;
        }

        void PutRaw(string fragment)
        {
            int n = fragment.Length;
            if (buffer.Length - length < n)
                Grow(n);
            char[] b = buffer;
            int at = length;
            for (int i = 0; i < n; ++i)
                b[at + i] = fragment[i];
            length = at + n;
        }

        void Separator() { Put(','); }

        // A closer never follows a separator.
        void Close(char closer)
        {
            if (length == buffer.Length)
                Grow(1);
            if (length > 0 && buffer[length - 1] == ',')
                --length;
            buffer[length++] = closer;
        }

        // A string in quotes with the JSON escapes, then the given character if it is not 0.
        void Quoted(string value, char after)
        {
            int n = value.Length;
            if (buffer.Length - length < n + 3)
                Grow(n + 3);
            char[] b = buffer;
            int at = length;
            b[at++] = '"';
            for (int i = 0; i < n; ++i)
            {
                char c = value[i];
                if (c <= '\\' ? c < ' ' || c == '"' || c == '\\' : c == '\u2028' || c == '\u2029')
                {
                    // Rare: the escaped form is made whole.
                    length = at - i;
                    PutRaw(VireoSerializer.EscapeText(value));
                    Put('"');
                    if (after != '\0')
                        Put(after);
                    return;
                }
                b[at++] = c;
            }
            b[at++] = '"';
            if (after != '\0')
                b[at++] = after;
            length = at;
        }

        void Name(string name) { Quoted(name, ':'); }

        // Digits are the same in every culture; the sign is written here.
        void Integer(long value)
        {
            if (buffer.Length - length < 20)
                Grow(20);
            char[] b = buffer;
            int at = length;
            ulong rest;
            if (value < 0)
            {
                b[at++] = '-';
                rest = (ulong)(-(value + 1)) + 1;
            }
            else
                rest = (ulong)value;
            int digits = 1;
            for (ulong bound = 10; digits < 20 && rest >= bound; bound *= 10)
                ++digits;
            int end = at + digits;
            if (rest <= uint.MaxValue)
            {
                uint small = (uint)rest;
                do
                {
                    uint next = small / 10;
                    b[--end] = (char)('0' + (small - next * 10));
                    small = next;
                } while (small != 0);
            }
            else
            {
                do
                {
                    ulong next = rest / 10;
                    b[--end] = (char)('0' + (int)(rest - next * 10));
                    rest = next;
                } while (rest != 0);
            }
            length = at + digits;
        }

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
            bool typed = type != null && type != entry.DeclaredType && VireoSerializer.IsScalarType(type);
            if (typedScalarCount == typedScalars.Length)
                Array.Resize(ref typedScalars, typedScalars.Length * 2);
            typedScalars[typedScalarCount++] = typed ? type : null;
            return false;
        }

        Type PopTypedScalar()
        {
            if (typedScalarCount == 0)
                throw new InvalidOperationException("Stack empty.");
            Type type = typedScalars[--typedScalarCount];
            typedScalars[typedScalarCount] = null;
            return type;
        }

        // The opening of an object of each type, made once per type.
        static readonly Dictionary<Type, string> openerFragments = new Dictionary<Type, string>();
        Type lastOpenerType;
        string lastOpener;

        string Opener(Type type)
        {
            if (type == lastOpenerType && type != null)
                return lastOpener;
            string opener;
            lock (openerFragments)
            {
                if (!openerFragments.TryGetValue(type, out opener))
                {
                    opener = "{\"" + TypeKey + "\":\"" + VireoSerializer.EscapeText(VireoSerializer.TypeName(type)) + "\",";
                    openerFragments[type] = opener;
                }
            }
            lastOpenerType = type;
            lastOpener = opener;
            return opener;
        }

        public void BeginWriteObject(int id, Type type, bool isReference)
        {
            PopTypedScalar();
            if (isReference)
            {
                Put('{');
                Name(ReferenceKey);
                Integer(id);
                Separator();
            }
            else
                PutRaw(Opener(type));
        }

        public void EndWriteObject() { Close('}'); }

        public void BeginWriteList(int count, Type type)
        {
            Name(ItemsKey);
            Put('[');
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
            Put('[');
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
            Put('[');
            bool first = true;
            foreach (object item in array)
            {
                if (!first)
                    Separator();
                first = false;
                if (item == null)
                    PutRaw("null");
                else
                    WriteValue(item.GetType().IsEnum ? Convert.ChangeType(item, Enum.GetUnderlyingType(item.GetType()), Invariant) : item);
            }
            Put(']');
            Separator();
        }

        public void WriteScalar(object value)
        {
            Type typed = typedScalarCount > 0 ? PopTypedScalar() : null;
            if (typed == null)
            {
                WriteValue(value);
                return;
            }
            Put('{');
            Name(TypeKey);
            Quoted(VireoSerializer.TypeName(typed), ',');
            Name(ValueKey);
            WriteValue(value);
            Put('}');
        }

        // Floating-point numbers in their shortest form that reads back to the same bits ("R"
        // tries 15 or 7 digits, reads them back and takes 17 or 9 when they do not give the
        // same value); negative zero and the non-finite values as strings.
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
            return value.ToString("R", Invariant);
        }

        static string FormatSingle(float value)
        {
            if (float.IsNaN(value) || float.IsInfinity(value) || (value == 0 && BitConverter.DoubleToInt64Bits(value) != 0))
                return FormatDouble(value);
            return value.ToString("R", Invariant);
        }

        // The round-trip form of a date ("o"): written here for dates of no zone and UTC
        // dates, which have no offset to look up.
        void WriteDate(DateTime date)
        {
            DateTimeKind kind = date.Kind;
            if (kind == DateTimeKind.Local)
            {
                Quoted(date.ToString("o", Invariant), '\0');
                return;
            }
            if (buffer.Length - length < 30)
                Grow(30);
            char[] b = buffer;
            int at = length;
            b[at++] = '"';
            Digits(b, at, date.Year, 4);
            b[at + 4] = '-';
            Digits(b, at + 5, date.Month, 2);
            b[at + 7] = '-';
            Digits(b, at + 8, date.Day, 2);
            b[at + 10] = 'T';
            Digits(b, at + 11, date.Hour, 2);
            b[at + 13] = ':';
            Digits(b, at + 14, date.Minute, 2);
            b[at + 16] = ':';
            Digits(b, at + 17, date.Second, 2);
            b[at + 19] = '.';
            Digits(b, at + 20, (int)(date.Ticks % TimeSpan.TicksPerSecond), 7);
            at += 27;
            if (kind == DateTimeKind.Utc)
                b[at++] = 'Z';
            b[at++] = '"';
            length = at;
        }

        static void Digits(char[] b, int at, int value, int count)
        {
            for (int i = at + count - 1; i >= at; --i)
            {
                int next = value / 10;
                b[i] = (char)('0' + (value - next * 10));
                value = next;
            }
        }

        void WriteValue(object value)
        {
            // The most common types first, then by type code.
            if (value is int)
            {
                Integer((int)value);
                return;
            }
            string s = value as string;
            if (s != null)
            {
                Quoted(s, '\0');
                return;
            }
            switch (Type.GetTypeCode(value.GetType()))
            {
                case TypeCode.String: Quoted((string)value, '\0'); return;
                case TypeCode.Boolean: PutRaw((bool)value ? "true" : "false"); return;
                case TypeCode.Single: PutRaw(FormatSingle((float)value)); return;
                case TypeCode.Double: PutRaw(FormatDouble((double)value)); return;
                case TypeCode.DateTime: WriteDate((DateTime)value); return;
                case TypeCode.Char: Quoted(((char)value).ToString(), '\0'); return;
                case TypeCode.Decimal: Quoted(((decimal)value).ToString(Invariant), '\0'); return;
                case TypeCode.UInt64: Quoted(((ulong)value).ToString(Invariant), '\0'); return;
                case TypeCode.Int32: Integer((int)value); return;
                case TypeCode.Int64: Integer((long)value); return;
                case TypeCode.Int16: Integer((short)value); return;
                case TypeCode.SByte: Integer((sbyte)value); return;
                case TypeCode.Byte: Integer((byte)value); return;
                case TypeCode.UInt16: Integer((ushort)value); return;
                case TypeCode.UInt32: Integer((uint)value); return;
            }
            if (value is Guid)
                Quoted(((Guid)value).ToString("D"), '\0');
            else if (value is TimeSpan)
                Quoted(((TimeSpan)value).ToString("c", Invariant), '\0');
            else
                PutRaw(Convert.ToString(value, Invariant));
        }

        public void BeginWriteDictionary(int count, Type type) { }

        public void BeginWriteDictionaryKeys()
        {
            Name(KeysKey);
            Put('[');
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
            Put('[');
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
            return (string)reader.value;
        }

        int ReadInt()
        {
            Expect(JsonToken.Int);
            return (int)(long)reader.value;
        }

        bool NextNameIs(string name)
        {
            return reader.Peek() == JsonToken.PropertyName && SameText((string)reader.value, name);
        }

        // Ordinal equality; the class library's ordinal comparison runs several times faster
        // here than its equality test on texts as long as type names.
        static bool SameText(string a, string b)
        {
            if ((object)a == (object)b)
                return true;
            return a != null && b != null && a.Length == b.Length && string.CompareOrdinal(a, b) == 0;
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
            JsonPullReader r = reader;
            JsonToken token;
            if (r.pushedBack)
            {
                r.pushedBack = false;
                token = r.token;
            }
            else
                token = r.Next();
            if (token >= JsonToken.Int && token <= JsonToken.Boolean)
            {
                Type slot = entry.DeclaredType;
                return slot != null ? ToSlotType(r.value, slot) : r.value;
            }
            if (token != JsonToken.ObjectStart)
            {
                if (token == JsonToken.ArrayStart || token == JsonToken.ArrayEnd || token == JsonToken.ObjectEnd ||
                    token == JsonToken.PropertyName)
                    throw new FormatException("the JSON text has " + token + " where a value belongs");
                if (token == JsonToken.Null)
                    throw new FormatException("the JSON text has null where a value belongs");
                Type slot = entry.DeclaredType;
                return slot != null ? ToSlotType(reader.value, slot) : reader.value;
            }
            string key = ReadName();
            if (SameText(key, ReferenceKey))
            {
                Expect(JsonToken.Int);
                isReference = true;
                referenceId = (int)(long)reader.value;
                typeName = null;
                if (entry.DeclaredType == null)
                    entry.DeclaredType = typeof(object);
                return null;
            }
            if (!SameText(key, TypeKey))
                throw new FormatException("a stored object begins with " + key);
            isReference = false;
            referenceId = -1;
            Expect(JsonToken.String);
            typeName = (string)reader.value;
            Type type = ResolveTypeName(typeName);
            if (NextNameIs(ValueKey))
            {
                reader.Read();
                if (type == null || !VireoSerializer.IsScalarType(type))
                    throw new FormatException("the stored value of type " + typeName + " is not a simple value");
                reader.Read();
                object value = ToSlotType(reader.value, type);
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

        // The types of the names this text has used, the latest few.
        readonly string[] resolvedNames = new string[4];
        readonly Type[] resolvedTypes = new Type[4];
        int nextResolved;

        Type ResolveTypeName(string name)
        {
            for (int i = 0; i < resolvedNames.Length; ++i)
                if (SameText(resolvedNames[i], name))
                    return resolvedTypes[i];
            Type type = VireoSerializer.ResolveType(name);
            // The serializer keeps what a name resolves to; a name that does not resolve is
            // asked about every time.
            if (type != null)
            {
                resolvedNames[nextResolved] = name;
                resolvedTypes[nextResolved] = type;
                nextResolved = (nextResolved + 1) % resolvedNames.Length;
            }
            return type;
        }

        // Whole numbers that are read often come back in boxes made once: a box is never
        // written to, so one box can stand for every read of its number.
        const int FirstSharedInt = -128, SharedInts = 1024 + 128;
        static readonly object[] sharedInts = MakeSharedInts();

        static object[] MakeSharedInts()
        {
            object[] boxes = new object[SharedInts];
            for (int i = 0; i < SharedInts; ++i)
                boxes[i] = FirstSharedInt + i;
            return boxes;
        }

        // A token's value as the type of the slot it is read for.
        static object ToSlotType(object value, Type type)
        {
            if (value == null)
                return null;
            // The most common slots first: whole numbers come as 64-bit integers, strings as
            // themselves, floating-point numbers as doubles, dates as their text.
            if (type == typeof(int))
            {
                if (value is long)
                {
                    long number = (long)value;
                    if (number >= FirstSharedInt && number < FirstSharedInt + SharedInts)
                        return sharedInts[(int)number - FirstSharedInt];
                    if (number >= int.MinValue && number <= int.MaxValue)
                        return (int)number;
                    return Convert.ToInt32(number);
                }
            }
            else if (type == typeof(string))
            {
                string s = value as string;
                if (s != null)
                    return s;
            }
            else if (type == typeof(float))
            {
                if (value is double)
                    return (float)(double)value;
            }
            else if (type == typeof(DateTime))
            {
                string date = value as string;
                if (date != null)
                    return ParseDate(date);
            }
            else if (type == typeof(object))
                return value;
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
                    return ParseDate(text);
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

        // The round-trip form of a date: read here when it has no zone or is UTC and every
        // field is in range; anything else is left to the class library's reading of "o".
        static DateTime ParseDate(string text)
        {
            int n = text != null ? text.Length : 0;
            if ((n == 27 || (n == 28 && text[27] == 'Z')) && text[4] == '-' && text[7] == '-' && text[10] == 'T' &&
                text[13] == ':' && text[16] == ':' && text[19] == '.')
            {
                // Every other place holds a digit: a place that does not turns bad negative.
                int bad = 0;
                for (int i = 0; i < 27; ++i)
                {
                    if (i == 4 || i == 7 || i == 10 || i == 13 || i == 16 || i == 19)
                        continue;
                    int digit = text[i] - '0';
                    bad |= digit | (9 - digit);
                }
                if (bad >= 0)
                {
                    int year = (text[0] - '0') * 1000 + (text[1] - '0') * 100 + (text[2] - '0') * 10 + (text[3] - '0');
                    int month = (text[5] - '0') * 10 + (text[6] - '0');
                    int day = (text[8] - '0') * 10 + (text[9] - '0');
                    int hour = (text[11] - '0') * 10 + (text[12] - '0');
                    int minute = (text[14] - '0') * 10 + (text[15] - '0');
                    int second = (text[17] - '0') * 10 + (text[18] - '0');
                    int fraction = 0;
                    for (int i = 20; i < 27; ++i)
                        fraction = fraction * 10 + (text[i] - '0');
                    if (year >= 1 && month >= 1 && month <= 12 && day >= 1 && hour < 24 && minute < 60 && second < 60)
                    {
                        bool leap = (year & 3) == 0 && (year % 100 != 0 || year % 400 == 0);
                        int[] before = leap ? LeapDaysBeforeMonth : DaysBeforeMonth;
                        if (day <= before[month] - before[month - 1])
                        {
                            int y = year - 1;
                            long days = y * 365L + y / 4 - y / 100 + y / 400 + before[month - 1] + day - 1;
                            long ticks = days * TimeSpan.TicksPerDay + (hour * 3600L + minute * 60 + second) * TimeSpan.TicksPerSecond + fraction;
                            return new DateTime(ticks, n == 28 ? DateTimeKind.Utc : DateTimeKind.Unspecified);
                        }
                    }
                }
            }
            return DateTime.ParseExact(text, "o", Invariant, DateTimeStyles.RoundtripKind);
        }

        static readonly int[] DaysBeforeMonth = { 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365 };
        static readonly int[] LeapDaysBeforeMonth = { 0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366 };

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
            return ToSlotType(reader.value, type);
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
                array.SetValue(ToSlotType(reader.value, elementType), i);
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
            if (openSectionCount == openSections.Length)
                Array.Resize(ref openSections, openSections.Length * 2);
            openSections[openSectionCount++] = open;
        }

        void CloseSection()
        {
            if (openSectionCount == 0)
                throw new InvalidOperationException("Stack empty.");
            if (openSections[--openSectionCount])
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
            return openSections[openSectionCount - 1] ? -1 : 0;
        }

        public object BeginReadListItem(int index, Entry entry) { return null; }
        public void EndReadListItem() { }
        public void EndReadList() { CloseSection(); }

        // Every stored member follows in the field section, until the object closes.
        public int BeginReadFields() { return -1; }

        public Entry BeginReadField(Entry entry)
        {
            JsonPullReader r = reader;
            JsonToken token;
            if (r.pushedBack)
            {
                r.pushedBack = false;
                token = r.token;
            }
            else
                token = r.Next();
            if (token != JsonToken.PropertyName)
                throw new FormatException("the JSON text has " + token + " where " + JsonToken.PropertyName + " belongs");
            entry.Name = (string)r.value;
            return entry;
        }

        public void EndReadField() { }
        public void EndReadFields() { }
        public int BeginReadProperties() { return 0; }
        public Entry BeginReadProperty(Entry entry) { return BeginReadField(entry); }
        public void EndReadProperty() { }
        public void EndReadProperties() { }

        // Runs before every item: the reader's push-back is taken here directly, as in the
        // entry header and the member name.
        public bool HasMoreItems()
        {
            JsonPullReader r = reader;
            JsonToken next;
            if (r.pushedBack)
                next = r.token;
            else
            {
                next = r.Next();
                r.pushedBack = true;
            }
            return next != JsonToken.ObjectEnd && next != JsonToken.ArrayEnd;
        }
    }
}
