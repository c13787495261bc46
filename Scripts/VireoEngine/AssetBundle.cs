using System;
using System.Runtime.CompilerServices;

namespace VireoEngine
{
    // A set of assets delivered by a download. Made by native code only.
    public sealed class AssetBundle : Object
    {
        AssetBundle() {}

        // The first asset under the name (any letter case) of the type, or null.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Object Load(string name, Type type);

        public Object Load(string name)
        {
            return Load(name, typeof(Object));
        }

        // Every asset of the bundle of the type, in name order.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Object[] LoadAll(Type type);

        public Object[] LoadAll()
        {
            return LoadAll(typeof(Object));
        }

        // Closes the bundle's files; with true its loaded assets are destroyed too.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Unload(bool unloadAllLoadedObjects);
    }
}
