using System;
using System.Runtime.CompilerServices;

namespace VireoEngine
{
    // Assets by path from the build's resource folders, and the unloading of assets.
    public sealed class Resources
    {
        // The first asset stored under the path (any letter case) that is of the type, or a
        // game object's component of it; null when there is none.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Object Load(string path, Type systemTypeInstance);

        public static Object Load(string path)
        {
            return Load(path, typeof(Object));
        }

        // Every asset of the type in the folder and below it; the empty path is every resource.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Object[] LoadAll(string path, Type systemTypeInstance);

        public static Object[] LoadAll(string path)
        {
            return LoadAll(path, typeof(Object));
        }

        // Every loaded object of the type, assets and hidden objects included.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Object[] FindObjectsOfTypeAll(Type type);

        // Frees the asset's memory at once; a persistent one loads again when next used.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UnloadAsset(Object assetToUnload);

        // Done once the collection has run on the main thread.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern AsyncOperation UnloadUnusedAssets();
    }
}
