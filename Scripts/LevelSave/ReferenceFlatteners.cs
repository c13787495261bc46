using System;
using System.Collections.Generic;
using ScriptUtilities;
using VireoEngine;
using Object = VireoEngine.Object;

namespace Serialization
{
    // Shared steps of the flatteners that refer to engine objects: asset records through the
    // save game manager, run-time objects, scene objects and enumeration elements.
    public static class EngineReferences
    {
        // Objects made while the game runs are never assets, though the engine lists them
        // among its loaded objects.
        public static AssetLocator AssetReferenceOf(Object o)
        {
            if (o != null && IsRuntimeObject(o))
                return new AssetLocator();
            return SaveGameManager.Current.AssetIdOf(o);
        }

        public static Object Resolve(object stored)
        {
            return SaveGameManager.Current.AssetForId((AssetLocator)stored);
        }

        // Made while the game runs rather than loaded from the game's files.
        public static bool IsRuntimeObject(Object o)
        {
            return o.GetInstanceID() < 0;
        }

        // A game object of the open scenes: referred to by its identifier, never as an asset.
        public static bool IsSceneObject(GameObject go)
        {
            if (IsRuntimeObject(go) || go.activeInHierarchy || go.GetComponent<UniqueIdentifier>() != null)
                return true;
            foreach (Object found in Object.FindObjectsOfType(typeof(GameObject)))
                if (found == go)
                    return true;
            return false;
        }

        // The asset record of an object, or a record of no asset for scene objects.
        public static AssetLocator SceneAwareReferenceOf(Object o, GameObject owner)
        {
            return IsSceneObject(owner) ? new AssetLocator() : AssetReferenceOf(o);
        }

        public static int EnumValue(object element)
        {
            if (element is Enum)
                return Convert.ToInt32(element);
            return (int)element;
        }
    }

    // Textures: an asset by its record; a texture made at run time by value, its image as PNG.
    [AssignableFlattener(typeof(Texture2D))]
    public class Texture2DFlattener : ValueFlattener<Texture2D>
    {
        // The largest side the engine makes a texture with.
        public const int MaxSide = 10000;
        public const string RefusedMessage = "A stored texture was refused: ";

        public override bool CanFlattenInstance(Type type, object instance)
        {
            Texture2D texture = instance as Texture2D;
            if (texture == null)
                return false;
            if (EngineReferences.IsRuntimeObject(texture))
                return true;
            return EngineReferences.AssetReferenceOf(texture).Position != -1;
        }

        public override IEnumerable<object> Store(Texture2D t)
        {
            if (!EngineReferences.IsRuntimeObject(t))
                return new object[] { true, EngineReferences.AssetReferenceOf(t) };
            return new object[] { false, t.anisoLevel, t.filterMode, t.format, t.mipMapBias, t.mipmapCount, t.name, t.texelSize, t.wrapMode, t.EncodeToPNG() };
        }

        public override object Restore(object[] data, object instance)
        {
            if ((bool)data[0])
                return EngineReferences.Resolve(data[1]);
            if (data.Length == 10)
                return RestoreEncoded(data);
            return RestorePixels(data);
        }

        static Texture2D RestoreEncoded(object[] data)
        {
            TextureFormat format = (TextureFormat)EngineReferences.EnumValue(data[3]);
            bool mipmaps = (int)data[5] > 0;
            byte[] png = data[9] == null ? null : (byte[])data[9];
            Texture2D texture = new Texture2D(1, 1, format, mipmaps);
            if (png != null)
                texture.LoadImage(png);
            texture.anisoLevel = (int)data[1];
            texture.filterMode = (FilterMode)EngineReferences.EnumValue(data[2]);
            texture.mipMapBias = (float)data[4];
            texture.name = (string)data[6];
            texture.wrapMode = (TextureWrapMode)EngineReferences.EnumValue(data[8]);
            texture.Apply();
            return texture;
        }

        // The earlier form, with its size and pixels in the data: both are checked before the
        // texture is made, so stored data cannot make the engine allocate what it names.
        static Texture2D RestorePixels(object[] data)
        {
            int width = (int)data[9];
            int height = (int)data[4];
            TextureFormat format = (TextureFormat)EngineReferences.EnumValue(data[3]);
            bool mipmaps = (int)data[6] > 0;
            Color32[] pixels = data[11] == null ? null : (Color32[])data[11];
            if (width < 1 || height < 1 || width > MaxSide || height > MaxSide)
            {
                ScriptLog.Error(RefusedMessage + width + " x " + height + " is outside 1 to " + MaxSide);
                return null;
            }
            if (pixels != null && pixels.Length != (long)width * height)
            {
                ScriptLog.Error(RefusedMessage + pixels.Length + " pixels for " + width + " x " + height);
                return null;
            }
            Texture2D texture = new Texture2D(width, height, format, mipmaps);
            texture.anisoLevel = (int)data[1];
            texture.filterMode = (FilterMode)EngineReferences.EnumValue(data[2]);
            texture.mipMapBias = (float)data[5];
            texture.name = (string)data[7];
            texture.wrapMode = (TextureWrapMode)EngineReferences.EnumValue(data[10]);
            if (pixels != null)
                texture.SetPixels32(pixels);
            texture.Apply();
            return texture;
        }
    }

    // Materials: an asset by its record; a material made at run time, met while a renderer is
    // packed, by its shader's name, its name, its queue and its captured properties.
    [AssignableFlattener(typeof(Material))]
    public class MaterialFlattener : ValueFlattener<Material>
    {
        // The published store, else the one on the component whose members are being read.
        public static StoreMaterials CurrentStore
        {
            get
            {
                if (RendererPacker.materialStore != null)
                    return RendererPacker.materialStore;
                Component owner = VireoSerializer.CurrentObject as Component;
                if (owner == null)
                    return null;
                StoreMaterials store = owner.GetComponent<StoreMaterials>();
                return store != null ? store : null;
            }
        }

        public override bool CanFlattenInstance(Type type, object instance)
        {
            Material material = instance as Material;
            if (material == null)
                return false;
            if (EngineReferences.IsRuntimeObject(material) && RendererPacker.materialStore != null &&
                material.shader != null && Shader.Find(material.shader.name) != null)
                return true;
            return EngineReferences.AssetReferenceOf(material).Position != -1;
        }

        public override IEnumerable<object> Store(Material m)
        {
            if (!EngineReferences.IsRuntimeObject(m))
                return new object[] { true, EngineReferences.AssetReferenceOf(m) };
            StoreMaterials store = CurrentStore;
            return new object[] { false, m.shader.name, m.name, m.renderQueue, store != null ? store.CaptureValues(m) : null };
        }

        public override object Restore(object[] data, object instance)
        {
            if ((bool)data[0])
                return EngineReferences.Resolve(data[1]);
            string shaderName = (string)data[1];
            string name = (string)data[2];
            int queue = (int)data[3];
            Shader shader = Shader.Find(shaderName);
            if (shader == null)
                return null;
            Material material = new Material(shader);
            material.name = name;
            material.renderQueue = queue;
            StoreMaterials store = CurrentStore;
            if (data[4] != null && store != null)
                store.ApplyValues(material, (IEnumerable<StoreMaterials.MaterialValue>)data[4]);
            return material;
        }
    }

    // Meshes, which the game ships, by their asset record.
    [AssignableFlattener(typeof(Mesh))]
    public class AssetReferenceFlattener : ValueFlattener<Object>
    {
        public override bool CanFlattenInstance(Type type, object instance)
        {
            return typeof(Mesh).IsAssignableFrom(type);
        }

        public override IEnumerable<object> Store(Object o)
        {
            return new object[] { EngineReferences.AssetReferenceOf(o) };
        }

        public override object Restore(object[] data, object instance)
        {
            return EngineReferences.Resolve(data[0]);
        }
    }

    // Scriptable objects: an asset by its record, any other by its type and its contents.
    [AssignableFlattener(typeof(ScriptableObject))]
    public class ScriptableObjectFlattener : ValueFlattener<ScriptableObject>
    {
        public override bool CanFlattenInstance(Type type, object instance)
        {
            return instance != null;
        }

        public override IEnumerable<object> Store(ScriptableObject o)
        {
            AssetLocator locator = EngineReferences.AssetReferenceOf(o);
            if (locator.Position == -1)
                return new object[] { true, VireoSerializer.TypeName(o.GetType()), VireoSerializer.SerializeForRefill(o) };
            return new object[] { false, locator };
        }

        public override object Restore(object[] data, object instance)
        {
            if (!(bool)data[0])
                return EngineReferences.Resolve(data[1]);
            Type type = VireoSerializer.ResolveType((string)data[1]);
            byte[] contents = (byte[])data[2];
            if (type == null || !typeof(ScriptableObject).IsAssignableFrom(type) || type.IsAbstract)
                return null;
            ScriptableObject o = ScriptableObject.CreateInstance(type);
            VireoSerializer.RefillFrom(contents, o);
            return o;
        }
    }

    // Game objects: a scene object by its identifier, found again in the deferred pass.
    [Flattener(typeof(GameObject))]
    public class GameObjectReferenceFlattener : ValueFlattener<GameObject>
    {
        // Routines and downloads are live engine handles: members of these types are never
        // stored.
        static readonly Func<Type, bool> storableTypes = type =>
            !typeof(Coroutine).IsAssignableFrom(type) && !typeof(WWW).IsAssignableFrom(type);

        static GameObjectReferenceFlattener()
        {
            VireoSerializer.CanStoreType += storableTypes;
        }

        public override IEnumerable<object> Store(GameObject g)
        {
            AssetLocator locator = EngineReferences.SceneAwareReferenceOf(g, g);
            if (locator.Position != -1)
                return new object[] { 0, true, null, locator };
            string id = ScriptHelpers.GetId(g);
            return new object[] { id, UniqueIdentifier.FindByIdOrName(id) != null };
        }

        public override object Restore(object[] data, object instance)
        {
            if (instance != null)
                return instance;
            if (data.Length > 3)
                return EngineReferences.Resolve(data[3]) as GameObject;
            VireoSerializer.DeferredSetter setter = new VireoSerializer.DeferredSetter(parameters => FindGameObjectDeferred(data));
            setter.Enabled = (bool)data[1];
            return setter;
        }

        public static object FindGameObjectDeferred(object[] data)
        {
            return UniqueIdentifier.FindByIdOrName((string)data[0]);
        }
    }

    // Components: a scene component by its object's identifier, its type and its place among
    // the components of that type there.
    [AssignableFlattener(typeof(Component))]
    public class ComponentReferenceFlattener : ValueFlattener<Component>
    {
        public const string MissingObjectText = "A stored component reference names no game object: ";
        public const string MissingTypeText = " for a component of type ";

        public override IEnumerable<object> Store(Component c)
        {
            string typeName = VireoSerializer.TypeName(c.GetType());
            AssetLocator locator = EngineReferences.SceneAwareReferenceOf(c, c.gameObject);
            if (locator.Position != -1)
                return new object[] { null, true, typeName, locator };
            GameObject owner = c.gameObject;
            string id = ScriptHelpers.GetId(owner);
            return new object[] { id, UniqueIdentifier.FindByIdOrName(id) != null, typeName, string.Empty, WriteComponentReference(c) };
        }

        // The component's place among its object's components of exactly its type.
        public static int WriteComponentReference(Component c)
        {
            Component[] all = c.gameObject.GetComponents(c.GetType());
            return Array.FindIndex(all, other => IsSameComponent(other, c));
        }

        static bool IsSameComponent(Component candidate, Component c)
        {
            return candidate == c;
        }

        public override object Restore(object[] data, object instance)
        {
            if (data.Length > 3 && data[3] != null && data[3].GetType() == typeof(AssetLocator))
                return EngineReferences.Resolve(data[3]);
            VireoSerializer.DeferredSetter setter;
            if (data.Length == 5)
            {
                // The pass evaluates a setter's producer more than once; a lost object is
                // reported once per reference.
                bool[] reported = { false };
                setter = new VireoSerializer.DeferredSetter(parameters => ResolveComponentDeferred(data, reported));
            }
            else
                setter = new VireoSerializer.DeferredSetter(parameters => ResolveComponentOfTypeDeferred(data));
            setter.Enabled = (bool)data[1];
            return setter;
        }

        public static object ResolveComponentDeferred(object[] data)
        {
            return ResolveComponentDeferred(data, null);
        }

        static object ResolveComponentDeferred(object[] data, bool[] reported)
        {
            string id = (string)data[0];
            GameObject g = UniqueIdentifier.FindByIdOrName(id);
            if (g == null)
            {
                if (reported == null || !reported[0])
                    Debug.LogError(MissingObjectText + id + MissingTypeText + data[2]);
                if (reported != null)
                    reported[0] = true;
                return null;
            }
            Type type = VireoSerializer.ResolveType((string)data[2]);
            if (type == null)
                return null;
            Component[] components = g.GetComponents(type);
            if (components == null || components.Length == 0)
                return null;
            int index = (int)data[4];
            if (index >= components.Length || index < 0)
                data[4] = 0;
            return components[(int)data[4]];
        }

        public static object ResolveComponentOfTypeDeferred(object[] data)
        {
            GameObject g = UniqueIdentifier.FindByIdOrName((string)data[0]);
            if (g == null)
                return null;
            Type type = VireoSerializer.ResolveType((string)data[2]);
            return type == null ? null : g.GetComponent(type);
        }
    }
}
