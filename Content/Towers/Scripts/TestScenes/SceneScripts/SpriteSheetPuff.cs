using System.Collections;
using VireoEngine;

// A puff showing one random cell of a sprite sheet, fading out over the end of its life.
public class SpriteSheetPuff : MonoBehaviour
{
    const string ColourProperty = "_Color";
    const string FadeRoutine = "Fade";
    static readonly Vector2[] corners = {new Vector2(0, 0), new Vector2(0, 1), new Vector2(1, 0), new Vector2(1, 1)};

    public float lifetime = 10.0f;
    public float fadePercent = 80.0f;
    public Vector2 sheetSize;
    public bool randomTurn;
    public float remaining;
    public float fadeTime;
    public Color colour;
    public float startAlpha;

    void Awake()
    {
        colour = GetComponent<Renderer>().material.GetColor(ColourProperty);
        startAlpha = colour.a;
    }

    void OnEnable()
    {
        int frame = Random.Range(0, (int)(sheetSize.x * sheetSize.y));
        int column = (int)(frame % sheetSize.x);
        int row = (int)(frame / sheetSize.x);
        Vector2[] uv = new Vector2[corners.Length];
        for (int i = 0; i < corners.Length; ++i)
            uv[i] = new Vector2((corners[i].x + column) / sheetSize.x, (corners[i].y + row) / sheetSize.y);
        GetComponent<MeshFilter>().mesh.uv = uv;
        if (randomTurn)
            transform.Rotate(0f, 0f, Random.Range(0f, 360f), Space.Self);
        remaining = lifetime;
        fadeTime = remaining * fadePercent / 100f;
        colour.a = startAlpha;
        GetComponent<Renderer>().material.SetColor(ColourProperty, colour);
        StopAllCoroutines();
        StartCoroutine(FadeRoutine);
    }

    IEnumerator Fade()
    {
        while (remaining > 0f)
        {
            remaining -= Time.deltaTime;
            if (fadeTime >= remaining)
            {
                colour.a = Mathf.Lerp(0f, startAlpha, remaining / fadeTime);
                GetComponent<Renderer>().material.SetColor(ColourProperty, colour);
            }
            yield return null;
        }
    }
}
