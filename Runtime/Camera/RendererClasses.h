#pragma once

// The renderer classes of the camera library: Renderer, LODGroup, and the scene-settings row
// whose start-up makes the renderer scene. Called before the class list is registered.
void RegisterRendererClasses();
