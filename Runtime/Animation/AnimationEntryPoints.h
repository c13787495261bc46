#pragma once

// What the player loop uses of legacy animation: the animation manager's update, once per
// fixed step (the components that animate physics) and once per frame (all others).
void AnimationManagerUpdate();
