#pragma once

class DataFolderBuilder;
class ScriptDataBuilder;

// The built-in GUI of the default resources: the "UserAuthorizationDialog" script and the game
// skin: the "GUISkin" script, its twenty styles as
// "GameSkin/GameSkin.guiskin" and the 26 images they draw with, at the local IDs the player's
// resource table gives them. The runtime must have the engine assembly loaded. False,
// reported, when the skin cannot be made.
bool AddBuiltinGUISkin(DataFolderBuilder& builder, ScriptDataBuilder& scripts);
