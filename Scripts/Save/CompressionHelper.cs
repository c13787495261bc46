using System;
using System.IO;
using System.Runtime.InteropServices;

namespace Serialization
{
    // Turns bytes into a printable text and back: a fixed prefix, then the Base64 text of the
    // byte count (32-bit little-endian) followed by one zlib stream of the bytes (level 6).
    public static class CompressionHelper
    {
        public static readonly string methodName = "VireoZlib";
        public const string Separator = ":";
        public static readonly string Prefix = methodName + Separator;

        // Deflate never expands its input more than 1032 times.
        const long MaxExpansion = 1032;

        // A saved level is state, not bulk data: a stored length past this is refused before
        // anything is allocated, and past the first 8 MiB no more than MaxRatio bytes may come
        // out of each compressed byte, as the whole payload promises and as the stream inflates.
        // Zero runs inflate about 1030 times: a small save of zeros still reads, a bomb does not.
        public const int MaxInflatedLength = 64 << 20;
        public const long MaxRatio = 256;
        const long RatioFloor = 8 << 20;
        // The stream inflates in windows of this many bytes, the ratio checked after each.
        const int InflateWindow = 1 << 20;

        static long RatioBound(long compressed)
        {
            return Math.Max(RatioFloor, compressed * MaxRatio);
        }

        static InvalidDataException CannotInflateTo(long length)
        {
            return new InvalidDataException("the compressed data cannot inflate to " + length + " bytes");
        }

        // Working buffers kept on each thread between calls, up to a size worth keeping: the
        // compressed bytes and the characters of the text.
        [ThreadStatic] static byte[] spareBytes;
        [ThreadStatic] static char[] spareChars;
        const int KeptLength = 1 << 21;

        static byte[] TakeBytes(int length)
        {
            byte[] bytes = spareBytes;
            if (bytes == null || bytes.Length < length)
                return new byte[length];
            spareBytes = null;
            return bytes;
        }

        static void Keep(byte[] bytes)
        {
            if (bytes.Length <= KeptLength && (spareBytes == null || spareBytes.Length < bytes.Length))
                spareBytes = bytes;
        }

        // zlib's stream record: its uLong fields are pointer-sized on this system's ABI.
        [StructLayout(LayoutKind.Sequential)]
        struct ZStream
        {
            public IntPtr nextIn;
            public uint availIn;
            public UIntPtr totalIn;
            public IntPtr nextOut;
            public uint availOut;
            public UIntPtr totalOut;
            public IntPtr msg;
            public IntPtr state;
            public IntPtr zalloc;
            public IntPtr zfree;
            public IntPtr opaque;
            public int dataType;
            public UIntPtr adler;
            public UIntPtr reserved;
        }

        const string Library = "libz.so.1";
        const int Z_OK = 0, Z_STREAM_END = 1, Z_NEED_DICT = 2, Z_BUF_ERROR = -5, Z_FINISH = 4, Z_NO_FLUSH = 0;

        [DllImport(Library)] static extern IntPtr zlibVersion();
        [DllImport(Library)] static extern int deflateInit2_(ref ZStream strm, int level, int method, int windowBits, int memLevel, int strategy, IntPtr version, int size);
        [DllImport(Library)] static extern int deflate(ref ZStream strm, int flush);
        [DllImport(Library)] static extern int deflateEnd(ref ZStream strm);
        [DllImport(Library)] static extern UIntPtr deflateBound(ref ZStream strm, UIntPtr sourceLength);
        [DllImport(Library)] static extern int inflateInit_(ref ZStream strm, IntPtr version, int size);
        [DllImport(Library)] static extern int inflate(ref ZStream strm, int flush);
        [DllImport(Library)] static extern int inflateEnd(ref ZStream strm);

        static string Message(ZStream stream, int code)
        {
            return stream.msg != IntPtr.Zero ? Marshal.PtrToStringAnsi(stream.msg) : "zlib error " + code;
        }

        public static string Compress(byte[] data)
        {
            if (data == null)
                throw new ArgumentNullException("data");
            ZStream stream = new ZStream();
            int code = deflateInit2_(ref stream, 6, 8, 15, 8, 0, zlibVersion(), Marshal.SizeOf(typeof(ZStream)));
            if (code != Z_OK)
                throw new IOException("the compressor did not start: " + code);
            GCHandle input = GCHandle.Alloc(data, GCHandleType.Pinned);
            try
            {
                // zlib's lengths are 32-bit: a bound past them cannot be written in one call.
                ulong bound = (ulong)deflateBound(ref stream, (UIntPtr)(uint)data.Length);
                if (bound > int.MaxValue - 4)
                    throw new ArgumentException("the data is too large to compress in one piece");
                byte[] output = TakeBytes(4 + (int)bound);
                GCHandle pinned = GCHandle.Alloc(output, GCHandleType.Pinned);
                try
                {
                    BitConverter.GetBytes(data.Length).CopyTo(output, 0);
                    if (!BitConverter.IsLittleEndian)
                        Array.Reverse(output, 0, 4);
                    stream.nextIn = input.AddrOfPinnedObject();
                    stream.availIn = (uint)data.Length;
                    stream.nextOut = pinned.AddrOfPinnedObject() + 4;
                    stream.availOut = (uint)(output.Length - 4);
                    code = deflate(ref stream, Z_FINISH);
                    if (code != Z_STREAM_END)
                        throw new IOException("the compressor failed: " + Message(stream, code));
                    int length = output.Length - (int)stream.availOut;
                    return PrefixedBase64(output, length);
                }
                finally
                {
                    pinned.Free();
                    Keep(output);
                }
            }
            finally
            {
                input.Free();
                deflateEnd(ref stream);
            }
        }

        // The prefix and the Base64 text of the bytes, made in one buffer.
        static string PrefixedBase64(byte[] bytes, int length)
        {
            int textLength = Prefix.Length + (length + 2) / 3 * 4;
            char[] chars = spareChars;
            if (chars == null || chars.Length < textLength)
                chars = new char[textLength];
            spareChars = null;
            Prefix.CopyTo(0, chars, 0, Prefix.Length);
            Convert.ToBase64CharArray(bytes, 0, length, chars, Prefix.Length);
            string text = new string(chars, 0, textLength);
            if (chars.Length <= KeptLength)
                spareChars = chars;
            return text;
        }

        static readonly sbyte[] Base64Values = MakeBase64Values();

        static sbyte[] MakeBase64Values()
        {
            sbyte[] values = new sbyte[128];
            for (int i = 0; i < values.Length; ++i)
                values[i] = -1;
            const string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
            for (int i = 0; i < alphabet.Length; ++i)
                values[alphabet[i]] = (sbyte)i;
            return values;
        }

        static int Base64Value(char c)
        {
            return c < 128 ? Base64Values[c] : -1;
        }

        // The bytes of the Base64 text from a place on, read in place into a buffer that may be
        // longer, when the text is in the plain form (groups of four alphabet characters, the
        // last group padded with "=" and its spare bits zero); -1 for anything else, which the
        // class library reads.
        static int FromBase64(string text, int start, out byte[] bytes)
        {
            bytes = null;
            int n = text.Length - start;
            if (n == 0 || n % 4 != 0)
                return -1;
            int pad = text[text.Length - 1] != '=' ? 0 : text[text.Length - 2] != '=' ? 1 : 2;
            int count = n / 4 * 3 - pad;
            bytes = TakeBytes(count);
            int end = pad > 0 ? text.Length - 4 : text.Length;
            int at = 0;
            for (int i = start; i < end; i += 4)
            {
                int a = Base64Value(text[i]), b = Base64Value(text[i + 1]), c = Base64Value(text[i + 2]), d = Base64Value(text[i + 3]);
                if ((a | b | c | d) < 0)
                    return -1;
                int group = a << 18 | b << 12 | c << 6 | d;
                bytes[at] = (byte)(group >> 16);
                bytes[at + 1] = (byte)(group >> 8);
                bytes[at + 2] = (byte)group;
                at += 3;
            }
            if (pad > 0)
            {
                int a = Base64Value(text[end]), b = Base64Value(text[end + 1]);
                int c = pad == 1 ? Base64Value(text[end + 2]) : 0;
                if ((a | b | c) < 0 || (pad == 2 ? b & 0x0F : c & 0x03) != 0)
                    return -1;
                int group = a << 18 | b << 12 | c << 6;
                bytes[at] = (byte)(group >> 16);
                if (pad == 1)
                    bytes[at + 1] = (byte)(group >> 8);
            }
            return count;
        }

        // The bytes of a compressed text, or null when it does not begin with the prefix.
        public static byte[] Decompress(string text)
        {
            if (text == null)
                throw new ArgumentNullException("text");
            if (!text.StartsWith(Prefix, StringComparison.Ordinal))
                return null;
            byte[] payload;
            int size = FromBase64(text, Prefix.Length, out payload);
            if (size < 0)
            {
                if (payload != null)
                    Keep(payload);
                payload = Convert.FromBase64String(text.Substring(Prefix.Length));
                size = payload.Length;
            }
            try
            {
                return Inflate(payload, size);
            }
            finally
            {
                Keep(payload);
            }
        }

        // The bytes of the first size bytes of a payload: their length, then a zlib stream.
        static byte[] Inflate(byte[] payload, int size)
        {
            if (size < 4)
                throw new InvalidDataException("the compressed data has no length");
            int length = BitConverter.ToInt32(payload, 0);
            if (length < 0)
                throw new InvalidDataException("the compressed data claims a length of " + length);
            if (length > (size - 4) * MaxExpansion || length > MaxInflatedLength || length > RatioBound(size - 4))
                throw CannotInflateTo(length);
            if (size < 6)
                throw new InvalidDataException("the compressed data ends in its header");
            int header = payload[4] << 8 | payload[5];
            if (header % 31 != 0)
                throw new InvalidDataException("the compressed data has a bad header check");
            if ((payload[4] & 0x0F) != 8)
                throw new InvalidDataException("the compressed data uses an unknown method " + (payload[4] & 0x0F));
            if ((payload[5] & 0x20) != 0)
                throw new InvalidDataException("the compressed data needs a preset dictionary");
            // The array grows with what the stream makes, so a claim never costs more than
            // the bytes behind it; a stored length past them is a zero tail.
            byte[] result = new byte[Math.Min(length, InflateWindow)];
            ZStream stream = new ZStream();
            int code = inflateInit_(ref stream, zlibVersion(), Marshal.SizeOf(typeof(ZStream)));
            if (code != Z_OK)
                throw new IOException("the decompressor did not start: " + code);
            GCHandle input = GCHandle.Alloc(payload, GCHandleType.Pinned);
            GCHandle output = GCHandle.Alloc(result, GCHandleType.Pinned);
            try
            {
                stream.nextIn = input.AddrOfPinnedObject() + 4;
                stream.availIn = (uint)(size - 4);
                // Inflates until the stored length is reached or the stream has ended; zlib
                // checks the Adler-32 whenever the stream ends inside it.
                int produced = 0;
                while (produced < length)
                {
                    if (produced == result.Length)
                    {
                        output.Free();
                        Array.Resize(ref result, (int)Math.Min(length, 2L * result.Length));
                        output = GCHandle.Alloc(result, GCHandleType.Pinned);
                    }
                    int window = Math.Min(InflateWindow, result.Length - produced);
                    stream.nextOut = output.AddrOfPinnedObject() + produced;
                    stream.availOut = (uint)window;
                    code = inflate(ref stream, Z_NO_FLUSH);
                    produced += window - (int)stream.availOut;
                    if (code == Z_STREAM_END)
                        break;
                    if (produced > RatioBound((long)(ulong)stream.totalIn))
                        throw CannotInflateTo(length);
                    if (code == Z_NEED_DICT)
                        throw new InvalidDataException("the compressed data needs a preset dictionary");
                    // No progress is possible once the input is used up.
                    if (code == Z_BUF_ERROR)
                        throw new InvalidDataException("the compressed data ends early");
                    if (code != Z_OK)
                        throw new InvalidDataException("the compressed data is damaged: " + Message(stream, code));
                }
            }
            finally
            {
                input.Free();
                output.Free();
                inflateEnd(ref stream);
            }
            if (result.Length < length)
                Array.Resize(ref result, length);
            return result;
        }
    }
}
