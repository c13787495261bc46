using System;
using System.Collections.Generic;
using ScriptUtilities;
using VireoEngine;

namespace Serialization
{
    public enum MaterialPropertyKind
    {
        Unknown = -1,
        Color = 0,
        Vector = 1,
        Texture = 2,
        TextureOffset = 3,
        TextureScale = 4,
        Matrix = 5,
        Float = 6,
    }

    // Keeps the shader properties of its renderer's materials, so that a material made at run
    // time is stored with its values. Shaders cannot list their properties, so candidates are
    // tried per shader, once for the life of the process.
    public class StoreMaterials : MonoBehaviour
    {
        public class MaterialProperty
        {
            public string Name;
            public MaterialPropertyKind Kind = MaterialPropertyKind.Color;

            public MaterialProperty() { }
            public MaterialProperty(string name, MaterialPropertyKind kind) { Name = name; Kind = kind; }
        }

        public class MaterialValue
        {
            public MaterialProperty Property;
            public object Value;
        }

        public List<MaterialProperty> Properties = new List<MaterialProperty>();
        public Color UnsetColor = new Color(0, 0, 0, 0);

        public static Dictionary<string, List<MaterialProperty>> PropertiesByShader;

        static StoreMaterials()
        {
            PropertiesByShader = new Dictionary<string, List<MaterialProperty>>();
            FastInvoker.RegisterFunc<Material, int>();
            FastInvoker.RegisterFunc<MaterialProperty, MaterialPropertyKind>();
            FastInvoker.RegisterFunc<MaterialProperty, string>();
            FastInvoker.RegisterFunc<MaterialValue, MaterialProperty>();
            FastInvoker.RegisterFunc<MaterialValue, object>();
            FastInvoker.RegisterFunc<Material, Shader>();
        }

        public StoreMaterials()
        {
            if (Properties.Count == 0)
                Properties.AddRange(DefaultCandidates());
        }

        static IEnumerable<MaterialProperty> DefaultCandidates()
        {
            MaterialPropertyKind C = MaterialPropertyKind.Color, T = MaterialPropertyKind.Texture;
            MaterialPropertyKind F = MaterialPropertyKind.Float, U = MaterialPropertyKind.Unknown;
            yield return new MaterialProperty("_Color", C);
            yield return new MaterialProperty("_MainTex", T);
            yield return new MaterialProperty("_FrontTex", T);
            yield return new MaterialProperty("_Shininess", F);
            yield return new MaterialProperty("_BackTex", T);
            yield return new MaterialProperty("_LeftTex", T);
            yield return new MaterialProperty("_RightTex", T);
            yield return new MaterialProperty("_Emission", U);
            yield return new MaterialProperty("_UpTex", T);
            yield return new MaterialProperty("_SpecColor", C);
            yield return new MaterialProperty("_Cutoff", U);
            yield return new MaterialProperty("_Parallax", U);
            yield return new MaterialProperty("_BumpMap", U);
            yield return new MaterialProperty("_Illum", U);
            yield return new MaterialProperty("_Cube", U);
            yield return new MaterialProperty("_DecalTex", U);
            yield return new MaterialProperty("_Tint", C);
            yield return new MaterialProperty("_TintColor", C);
            yield return new MaterialProperty("_InvFade", F);
            yield return new MaterialProperty("_ReflectColor", C);
            yield return new MaterialProperty("_DownTex", T);
            yield return new MaterialProperty("_LightMap", U);
        }

        void Awake()
        {
            RefreshProperties();
        }

        public void RefreshProperties()
        {
            Renderer renderer = GetComponent<Renderer>();
            if (renderer == null)
                return;
            List<MaterialProperty> found = new List<MaterialProperty>();
            foreach (Material material in renderer.sharedMaterials)
                if (material != null)
                    found.AddRange(GetPropertiesFor(material));
            // Ordinal and stable: the order must not depend on the player's culture.
            List<KeyValuePair<int, MaterialProperty>> numbered = new List<KeyValuePair<int, MaterialProperty>>();
            for (int i = 0; i < found.Count; ++i)
                numbered.Add(new KeyValuePair<int, MaterialProperty>(i, found[i]));
            numbered.Sort((a, b) =>
            {
                int order = string.CompareOrdinal(a.Value.Name, b.Value.Name);
                return order != 0 ? order : a.Key.CompareTo(b.Key);
            });
            Properties = numbered.ConvertAll(pair => pair.Value);
        }

        public List<MaterialProperty> GetPropertiesFor(Material material)
        {
            string key = material.shader.name;
            List<MaterialProperty> list;
            if (PropertiesByShader.TryGetValue(key, out list))
                return list;
            list = new List<MaterialProperty>();
            foreach (MaterialProperty p in Properties)
            {
                if (!material.HasProperty(p.Name))
                    continue;
                if (p.Kind != MaterialPropertyKind.Unknown)
                {
                    list.Add(p);
                    continue;
                }
                Probe(list, p.Name, MaterialPropertyKind.Color, () => material.GetColor(p.Name) != UnsetColor);
                Probe(list, p.Name, MaterialPropertyKind.Float, () => material.GetFloat(p.Name) != 0f);
                Probe(list, p.Name, MaterialPropertyKind.Texture, () => material.GetTexture(p.Name) != null);
                Probe(list, p.Name, MaterialPropertyKind.Vector, () => material.GetVector(p.Name) != Vector4.zero);
                Probe(list, p.Name, MaterialPropertyKind.Matrix, () => material.GetMatrix(p.Name) != Matrix4x4.identity);
                Probe(list, p.Name, MaterialPropertyKind.TextureOffset, () => material.GetTextureOffset(p.Name) != Vector2.zero);
                Probe(list, p.Name, MaterialPropertyKind.TextureScale, () => material.GetTextureScale(p.Name) != Vector2.zero);
            }
            PropertiesByShader[key] = list;
            return list;
        }

        static void Probe(List<MaterialProperty> list, string name, MaterialPropertyKind kind, Func<bool> differs)
        {
            try
            {
                if (differs())
                    list.Add(new MaterialProperty(name, kind));
            }
            catch (Exception)
            {
            }
        }

        public List<MaterialValue> CaptureValues(Material material)
        {
            List<MaterialValue> values = new List<MaterialValue>();
            foreach (MaterialProperty p in GetPropertiesFor(material))
            {
                MaterialValue value = new MaterialValue();
                value.Property = p;
                switch (p.Kind)
                {
                    case MaterialPropertyKind.Color: value.Value = material.GetColor(p.Name); break;
                    case MaterialPropertyKind.Vector: value.Value = material.GetVector(p.Name); break;
                    case MaterialPropertyKind.Texture: value.Value = material.GetTexture(p.Name); break;
                    case MaterialPropertyKind.TextureOffset: value.Value = material.GetTextureOffset(p.Name); break;
                    case MaterialPropertyKind.TextureScale: value.Value = material.GetTextureScale(p.Name); break;
                    case MaterialPropertyKind.Matrix: value.Value = material.GetMatrix(p.Name); break;
                    case MaterialPropertyKind.Float: value.Value = material.GetFloat(p.Name); break;
                }
                values.Add(value);
            }
            return values;
        }

        public void ApplyValues(Material material, IEnumerable<MaterialValue> values)
        {
            foreach (MaterialValue value in values)
            {
                string name = value.Property.Name;
                switch (value.Property.Kind)
                {
                    case MaterialPropertyKind.Color: material.SetColor(name, (Color)value.Value); break;
                    case MaterialPropertyKind.Vector: material.SetVector(name, (Vector4)value.Value); break;
                    case MaterialPropertyKind.Texture: material.SetTexture(name, (Texture)value.Value); break;
                    case MaterialPropertyKind.TextureOffset: material.SetTextureOffset(name, (Vector2)value.Value); break;
                    case MaterialPropertyKind.TextureScale: material.SetTextureScale(name, (Vector2)value.Value); break;
                    case MaterialPropertyKind.Matrix: material.SetMatrix(name, (Matrix4x4)value.Value); break;
                    case MaterialPropertyKind.Float: material.SetFloat(name, (float)value.Value); break;
                }
            }
        }
    }
}
