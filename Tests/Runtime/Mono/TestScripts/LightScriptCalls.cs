using VireoEngine;

namespace VireoTests
{
    // The script API of lights and render settings.
    public static class LightScriptCalls
    {
        // Makes the light a spot light of colour (0.5, 0.25, 2, 0.75) and intensity 20; answers the
        // colour read back as "r g b a".
        public static string MakeBrightSpot(Light light)
        {
            light.type = LightType.Spot;
            light.color = new Color(0.5f, 0.25f, 2.0f, 0.75f);
            light.intensity = 20.0f;
            Color c = light.color;
            return c.r + " " + c.g + " " + c.b + " " + c.a;
        }

        public static void SetAmbient()
        {
            RenderSettings.ambientLight = new Color(0.25f, 0.5f, 0.75f, 1.0f);
        }
    }
}
