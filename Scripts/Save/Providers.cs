using System;
using System.Collections.Generic;
using System.Reflection;
using VireoEngine;

namespace Serialization
{
    // Restricts the stored members of the types it serves to a fixed list of names.
    public class AttributeListProvider : IProvideAttributeList
    {
        protected string[] names;
        protected bool allowValueTypes;

        public AttributeListProvider(string[] names) : this(names, true) { }

        public AttributeListProvider(string[] names, bool allowValueTypes)
        {
            this.names = names;
            this.allowValueTypes = allowValueTypes;
        }

        public bool AllowsValueTypes(Type type) { return allowValueTypes; }
        public IEnumerable<string> GetAttributeList(Type type) { return names; }
    }

    [AttributeListProvider(typeof(MonoBehaviour))]
    public class EmptyAttributeList : AttributeListProvider
    {
        public EmptyAttributeList() : base(new string[0], true) { }
    }

    // A transform stores its place in its parent only.
    [AttributeListProvider(typeof(Transform))]
    public class ShortAttributeList : AttributeListProvider
    {
        public ShortAttributeList() : base(new[] { "localPosition", "localRotation", "localScale" }, false) { }
    }

    [AttributeListProvider(typeof(Renderer))]
    public class FullAttributeList : AttributeListProvider
    {
        public FullAttributeList() : base(new[]
        {
            "animationState", "enabled", "weight", "speed", "length", "name", "loadedLevel",
            "loadedLevelName", "isLoadingLevel", "levelCount", "streamedBytes", "isEditor", "isPlayer",
            "isWebPlayer", "platform", "runInBackground", "targetFrameRate", "backgroundLoadingPriority",
            "dataPath", "streamingAssetsPath", "persistentDataPath", "temporaryCachePath", "srcValue",
            "absoluteURL", "absoluteUrl", "vireoVersion", "webSecurityEnabled", "webSecurityHostUrl",
            "systemLanguage", "internetReachability", "isDone", "progress", "assetBundle", "samples",
            "channels", "frequency", "isReadyToPlay", "volume", "pitch", "clip", "loop", "mute",
            "playOnAwake", "center", "extents", "size", "min", "max", "radius", "height",
            "attachedRigidbody", "isTrigger", "bounds", "relativeVelocity", "rigidbody", "collider",
            "contacts", "red", "green", "blue", "white", "black", "yellow", "cyan", "magenta", "gray",
            "gameObject", "transform", "camera", "light", "animation", "renderer", "audio", "guiText",
            "guiTexture", "particleEmitter", "particleSystem", "tag", "point", "normal", "thisCollider",
            "otherCollider", "controller", "moveDirection", "moveLength", "isDebugBuild", "main",
            "renderingWidth", "renderingHeight", "systemWidth", "text", "systemHeight", "colorBuffer",
            "depthBuffer", "graphicsShaderLevel", "color", "textureRebuiltCallback", "tag", "material",
            "fontNames", "characterInfo", "now", "text", "texture", "mute", "localUser", "layer", "active",
            "activeSelf", "activeInHierarchy", "isStatic", "persistentDataPath", "isStaticBatchable",
            "fingerId", "position", "deltaPosition", "deltaTime", "tapCount", "speed",
        }, false) { }
    }

    [AttributeListProvider(typeof(Light))]
    public class ReducedAttributeList : AttributeListProvider
    {
        public ReducedAttributeList() : base(new[]
        {
            "animationState", "enabled", "weight", "speed", "length", "loadedLevel", "loadedLevelName",
            "isLoadingLevel", "levelCount", "streamedBytes", "isEditor", "isPlayer", "isWebPlayer",
            "platform", "runInBackground", "targetFrameRate", "backgroundLoadingPriority", "dataPath",
            "streamingAssetsPath", "persistentDataPath", "temporaryCachePath", "srcValue", "absoluteURL",
            "absoluteUrl", "vireoVersion", "webSecurityEnabled", "webSecurityHostUrl", "systemLanguage",
            "internetReachability", "isDone", "progress", "assetBundle", "samples", "channels", "frequency",
            "isReadyToPlay", "volume", "pitch", "clip", "loop", "mute", "playOnAwake", "center", "extents",
            "size", "min", "max", "radius", "height", "isTrigger", "bounds", "relativeVelocity", "rigidbody",
            "collider", "contacts", "red", "green", "blue", "white", "black", "sharedMaterial", "yellow",
            "cyan", "magenta", "gray", "gameObject", "transform", "camera", "light", "animation", "renderer",
            "audio", "guiText", "guiTexture", "particleEmitter", "particleSystem", "tag", "point", "normal",
            "thisCollider", "otherCollider", "controller", "moveDirection", "moveLength", "isDebugBuild",
            "main", "renderingWidth", "renderingHeight", "systemWidth", "text", "systemHeight",
            "colorBuffer", "depthBuffer", "graphicsShaderLevel", "color", "textureRebuiltCallback", "tag",
            "material", "fontNames", "characterInfo", "now", "text", "texture", "mute", "localUser", "layer",
            "active", "activeSelf", "activeInHierarchy", "isStatic", "persistentDataPath",
            "isStaticBatchable", "fingerId", "position", "deltaPosition", "deltaTime", "tapCount", "speed",
        }, false) { }
    }

    // Names a non-public field that is stored for the types of one name (short or full; a
    // full-name registration wins).
    public class SerializePrivateFieldOfType
    {
        static readonly Dictionary<string, List<SerializePrivateFieldOfType>> table =
            new Dictionary<string, List<SerializePrivateFieldOfType>>();

        public readonly string fieldName;

        public SerializePrivateFieldOfType(string typeName, string fieldName)
        {
            this.fieldName = fieldName;
            lock (table)
            {
                List<SerializePrivateFieldOfType> list;
                if (!table.TryGetValue(typeName, out list))
                {
                    list = new List<SerializePrivateFieldOfType>();
                    table[typeName] = list;
                }
                list.Add(this);
            }
        }

        public static FieldInfo[] GetFields(Type type)
        {
            List<SerializePrivateFieldOfType> entries = null;
            lock (table)
            {
                List<SerializePrivateFieldOfType> found;
                if (type.Name != null && table.TryGetValue(type.Name, out found))
                    entries = found;
                if (type.FullName != null && table.TryGetValue(type.FullName, out found))
                    entries = found;
                if (entries == null)
                    return new FieldInfo[0];
                entries = new List<SerializePrivateFieldOfType>(entries);
            }
            List<FieldInfo> fields = new List<FieldInfo>();
            foreach (FieldInfo field in type.GetFields(BindingFlags.NonPublic | BindingFlags.Instance | BindingFlags.Static))
                if (!field.IsPublic && entries.Exists(e => string.Equals(e.fieldName, field.Name, StringComparison.Ordinal)))
                    fields.Add(field);
            return fields.ToArray();
        }
    }

    // A bounds box is stored through its centre and extents.
    public class PrivateFieldRegistrations
    {
        static readonly SerializePrivateFieldOfType center = new SerializePrivateFieldOfType("VireoEngine.Bounds", "m_Center");
        static readonly SerializePrivateFieldOfType extents = new SerializePrivateFieldOfType("VireoEngine.Bounds", "m_Extents");

        public PrivateFieldRegistrations() { }

        internal static void Register()
        {
            if (center == null || extents == null)
                throw new InvalidOperationException("the private-field registrations are missing");
        }
    }

    // Logs how long the span between its making and its disposal took.
    public sealed class ElapsedTimeLog : IDisposable
    {
        const string Format = "{0} took {1} ms";
        readonly string label;
        readonly DateTime start;

        public ElapsedTimeLog(string label)
        {
            this.label = label;
            start = DateTime.Now;
        }

        public void Dispose()
        {
            ScriptLog.Log(Format, label, (DateTime.Now - start).TotalMilliseconds);
        }
    }
}
