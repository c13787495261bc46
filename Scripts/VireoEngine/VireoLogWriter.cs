using System;
using System.IO;
using System.Runtime.CompilerServices;
using System.Text;

namespace VireoEngine
{
    // A console writer into the engine's log. Scripts install it with Init; the engine does not.
    public sealed class VireoLogWriter : TextWriter
    {
        public static void Init()
        {
            Console.SetOut(new VireoLogWriter());
        }

        public override Encoding Encoding
        {
            get { return Encoding.UTF8; }
        }

        public override void Write(char value)
        {
            WriteStringToVireoLog(value.ToString());
        }

        public override void Write(string s)
        {
            WriteStringToVireoLog(s);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void WriteStringToVireoLog(string s);
    }
}
