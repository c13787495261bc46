#pragma once

// The renderer targets of animation curves on real renderers: material values on the
// renderer's own instance of its material, blend-shape weights of skinned mesh renderers.
// The animation classes install them when they are initialised and remove them at clean-up.
void InstallAnimationRendererTargets();
void RemoveAnimationRendererTargets();
