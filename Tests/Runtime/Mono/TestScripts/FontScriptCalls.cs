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
    
        // The glyph records in order, then replaced: the one at position 1 without an index
        // takes its position; a fixed font then finds it by that code.
        public static bool RecordsRoundTrip(Font font)
        {
            CharacterInfo[] records = font.characterInfo;
            if (records.Length != 2 || records[0].index != 65 || records[0].width != 7.5f || !records[0].flipped ||
                records[0].uv.width != 0.5f || records[0].vert.y != -2.0f || records[1].index != 66 || records[1].flipped)
                return false;
            CharacterInfo replaced = new CharacterInfo();
            replaced.index = -1;
            replaced.width = 3.0f;
            font.characterInfo = new CharacterInfo[] { records[0], replaced };
            CharacterInfo[] again = font.characterInfo;
            return again.Length == 2 && again[1].index == 1 && again[1].width == 3.0f && again[0].index == 65;
        }

        // 'A' looked up with a size and a style: true with the asked size when the record of
        // the font's own size answers (its advance is 7.5).
        public static bool QueryWithOverrides(Font font, int size, int style)
        {
            CharacterInfo info;
            return font.GetCharacterInfo('A', out info, size, (FontStyle)style) && info.size == size && info.width == 7.5f;
        }

        // No material exists yet: the default material reads as null and a null store keeps it so.
        public static bool MaterialIsNull(Font font)
        {
            font.material = null;
            return font.material == null;
        }
    }
}
