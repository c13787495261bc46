#pragma once

// The shadow keywords of the global keyword set, in their registry order. Receivers pick their
// shader variant through them.
enum ShadowKeyword
{
    kShadowsOff = 0,
    kShadowsDepth,
    kShadowsScreen,
    kShadowsCube,
    kShadowsSoft,
    kShadowsSplitSpheres,
    kShadowsNative,
    kShadowKeywordCount
};

// "SHADOWS_OFF", "SHADOWS_DEPTH", "SHADOWS_SCREEN", "SHADOWS_CUBE", "SHADOWS_SOFT",
// "SHADOWS_SPLIT_SPHERES", "SHADOWS_NATIVE".
const char* GetShadowKeywordName(int keyword);
// The keyword's bit in the global set; 64 or more addresses no bit.
int GetShadowKeywordIndex(int keyword);

// "SHADOWS_OFF" on, the other six off: for receivers drawn without shadows and after a
// shadow map was rendered.
void ClearShadowKeywords();
// The keywords for the receivers of one light (LightType), shadow kind (0 none, 1 hard,
// 2 soft), read from a screen-space collection or from the map itself.
void SelectShadowKeywords(int lightType, int shadowType, bool screenSpace, bool softAllowed);
// The device can draw soft shadows and the quality level asks for them within a distance.
bool AreSoftShadowsEnabled();
