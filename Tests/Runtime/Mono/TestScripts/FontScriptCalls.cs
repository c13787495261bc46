using VireoEngine;

namespace VireoTests
{
    // The script API of fonts, as the game's widget kit uses it.
    public static class FontScriptCalls
    {
        public static int rebuilds;

        // Requests a, b and c at size 20; true when a is found at 20 and not at 21.
        public static bool RequestAndQuery(Font font)
        {
            font.RequestCharactersInTexture("abc", 20);
            CharacterInfo info;
            bool at20 = font.GetCharacterInfo('a', out info, 20);
            bool at21 = font.GetCharacterInfo('a', out info, 21);
            return at20 && !at21 && info.size == 20 && font.GetCharacterInfo('c', out info, 20) && info.index == 'c' && info.size == 20 && info.width > 0;
        }

        public static void Listen(Font font)
        {
            rebuilds = 0;
            font.textureRebuiltCallback = delegate { ++rebuilds; };
        }

        public static bool RebuiltOnce() { return rebuilds == 1; }

        // A font made by its constructor is fixed and empty.
        public static bool NewFontIsEmpty()
        {
            Font font = new Font("made");
            font.RequestCharactersInTexture("abc");
            CharacterInfo info;
            return !font.GetCharacterInfo('a', out info) && font.fontNames.Length == 0 && font.name == "made";
        }
    }
}
