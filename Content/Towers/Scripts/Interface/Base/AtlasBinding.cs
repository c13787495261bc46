using System;

// A reference atlas the widgets draw with, and the name of the atlas that stands in for it.
[Serializable]
public class AtlasBinding
{
    public UISpriteAtlas atlas;
    public string name;
}
