using VireoEngine;

// The full-screen fade: one game object per program whose GUI texture covers the screen at a
// large depth among the GUI elements, transparent until a colour tween changes its alpha.
public partial class TweenEngine
{
    public static GameObject ScreenFadeObject;

    const string NoScreenFade = "There is no screen fade: call TweenEngine.CreateScreenFade first";

    static bool HasScreenFade()
    {
        return ScreenFadeObject;
    }

    public static GameObject CreateScreenFade()
    {
        return CreateScreenFade(MakeSolidTexture(Color.black));
    }

    public static GameObject CreateScreenFade(Texture2D texture)
    {
        return CreateScreenFade(texture, (int)TweenDefaults.fadeDepth);
    }

    public static GameObject CreateScreenFade(Texture2D texture, int depth)
    {
        if (HasScreenFade())
            return null;
        GameObject fade = new GameObject("TweenScreenFade");
        ScreenFadeObject = fade;
        fade.transform.position = new Vector3(0.5f, 0.5f, depth);
        GUITexture element = (GUITexture)fade.AddComponent("GUITexture");
        element.texture = texture;
        element.color = new Color(0.5f, 0.5f, 0.5f, 0f);
        return fade;
    }

    public static void SetScreenFadeTexture(Texture2D texture)
    {
        if (HasScreenFade())
            ((GUITexture)ScreenFadeObject.GetComponent(typeof(GUITexture))).texture = texture;
    }

    public static void SetScreenFadeDepth(int depth)
    {
        if (!HasScreenFade())
            return;
        Vector3 p = ScreenFadeObject.transform.position;
        ScreenFadeObject.transform.position = new Vector3(p.x, p.y, depth);
    }

    public static void RemoveScreenFade()
    {
        if (HasScreenFade())
            Object.Destroy(ScreenFadeObject);
    }

    public static void ScreenFadeFrom(float amount, float time)
    {
        if (!HasScreenFade())
        {
            Debug.LogError(NoScreenFade);
            return;
        }
        ScreenFadeFrom(Hash("quantity", amount, "duration", time));
    }

    public static void ScreenFadeFrom(TweenArgs args)
    {
        if (!HasScreenFade())
        {
            Debug.LogError(NoScreenFade);
            return;
        }
        ColourFrom(ScreenFadeObject, args);
    }

    public static void ScreenFadeTo(float amount, float time)
    {
        if (!HasScreenFade())
        {
            Debug.LogError(NoScreenFade);
            return;
        }
        ScreenFadeTo(Hash("quantity", amount, "duration", time));
    }

    public static void ScreenFadeTo(TweenArgs args)
    {
        if (!HasScreenFade())
        {
            Debug.LogError(NoScreenFade);
            return;
        }
        ColourTo(ScreenFadeObject, args);
    }
}
