using System;
using System.Runtime.CompilerServices;

namespace VireoEngine
{
    public sealed class Shader : Object
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Shader Find(string name);

        public static extern int globalMaximumLOD
        {
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }
    }
}
