using VireoEngine;

// Draws one texture, or a rectangle of it, as a single quad, normally with a material of its
// own, so any texture can be shown in a panel without being packed into an atlas.
public class UITextureWidget : UIWidget
{
    public const string DefaultTextureShaderName = "Widgets/Texture";
    public const string PremultipliedShaderMarker = "Premultiplied";
    const int GeneratedFlags = 4;

    public Shader shader;
    public Texture ownTexture;
    Material ownMaterial;
    public Rect uvRect = new Rect(0f, 0f, 1f, 1f);
    bool creatingMaterial;
    int premultipliedState = -1;

    public Rect UvRect
    {
        get { return uvRect; }
        set
        {
            if (uvRect.x != value.x || uvRect.y != value.y || uvRect.width != value.width || uvRect.height != value.height)
            {
                uvRect = value;
                MarkChanged();
            }
        }
    }

    public Shader Shader
    {
        get
        {
            if (shader == null)
            {
                Material m = Material;
                if (m != null)
                    shader = m.shader;
                if (shader == null)
                    shader = Shader.Find(DefaultTextureShaderName);
            }
            return shader;
        }
        set
        {
            if (shader == value)
                return;
            shader = value;
            Material m = Material;
            if (m != null)
                m.shader = value;
            premultipliedState = -1;
        }
    }

    public bool OwnsMaterial { get { return ownMaterial != null; } }

    public bool IsPremultiplied
    {
        get
        {
            if (premultipliedState == -1)
            {
                Material m = Material;
                premultipliedState = m != null && m.shader != null && m.shader.name.Contains(PremultipliedShaderMarker) ? 1 : 0;
            }
            return premultipliedState == 1;
        }
    }

    // -1 undetermined, 0 straight alpha, 1 premultiplied.
    public int PremultipliedState { get { return premultipliedState; } }

    public override bool KeepsMaterial { get { return true; } }

    public override Material Material
    {
        get
        {
            if (!creatingMaterial && material == null)
            {
                creatingMaterial = true;
                Texture tex = MainTexture;
                if (tex != null)
                {
                    if (shader == null)
                        shader = Shader.Find(DefaultTextureShaderName);
                    if (shader != null)
                    {
                        ownMaterial = new Material(shader);
                        ownMaterial.hideFlags = GeneratedFlags;
                        ownMaterial.mainTexture = tex;
                        base.Material = ownMaterial;
                        premultipliedState = 0;
                    }
                }
                creatingMaterial = false;
            }
            return material;
        }
        set
        {
            if (ownMaterial != value)
            {
                if (ownMaterial != null)
                    UIKitTools.DestroySafely(ownMaterial);
                ownMaterial = null;
            }
            base.Material = value;
            premultipliedState = -1;
        }
    }

    public override Texture MainTexture
    {
        get { return ownTexture != null ? ownTexture : base.MainTexture; }
        set
        {
            if (panel != null && material != null)
                panel.UnregisterWidget(this);
            if (material == null)
            {
                Shader s = Shader;
                if (s != null)
                {
                    ownMaterial = new Material(s);
                    ownMaterial.hideFlags = GeneratedFlags;
                    material = ownMaterial;
                }
            }
            panel = null;
            texture = value;
            ownTexture = value;
            if (material != null)
                material.mainTexture = value;
            if (enabled)
                AttachToPanel();
        }
    }

    public override void SnapToPixels()
    {
        Texture tex = MainTexture;
        if (tex != null)
            CachedTransform.localScale = new Vector3(tex.width * uvRect.width, tex.height * uvRect.height, 1f);
        base.SnapToPixels();
    }

    public override void FillGeometry(UIFastList<Vector3> vertices, UIFastList<Vector2> uvs, UIFastList<Color32> colours)
    {
        Color32 colour = VertexColour(IsPremultiplied);
        float x = uvRect.x, y = uvRect.y, w = uvRect.width, h = uvRect.height;
        vertices.Append(new Vector3(1f, 0f, 0f));
        uvs.Append(new Vector2(x + w, y + h));
        vertices.Append(new Vector3(1f, -1f, 0f));
        uvs.Append(new Vector2(x + w, y));
        vertices.Append(new Vector3(0f, -1f, 0f));
        uvs.Append(new Vector2(x, y));
        vertices.Append(new Vector3(0f, 0f, 0f));
        uvs.Append(new Vector2(x, y + h));
        for (int i = 0; i < 4; ++i)
            colours.Append(colour);
    }

    protected override void OnDestroy()
    {
        base.OnDestroy();
        UIKitTools.DestroySafely(ownMaterial);
    }
}
