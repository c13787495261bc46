#pragma once

// What the player loop uses of legacy animation: the animation manager's update, once per
// fixed step and once per frame.
//
// Not built yet: the legacy animation issue replaces this pair of files.

void AnimationManagerUpdate();
