#pragma once

class DataFolderBuilder;

// Level levelIndex gets one game object, "Mesh Object", with a MeshFilter and a MeshRenderer
// showing the cube mesh "Level Cube" kept in the level's shared assets. No camera: the level
// only has something to draw for the cameras of later levels or scripts.
bool AddMeshObjectLevel(DataFolderBuilder& builder, int levelIndex);
