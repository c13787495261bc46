#pragma once

#include <string>

class DataFolderBuilder;
class ScriptDataBuilder;

// A level of one animator, for whoever checks what the player makes of it. "Rig" at the
// origin carries an Animator (always animating, no root motion node) over its children
// "Bone1" at (0, 0, 0) and Bone1's child "Bone2" at (0, 1, 0), and the AnimatorLogger that
// logs "anim <frame> <delta time> <Bone1 angle about z in degrees> <Bone2 local x>" after the
// animators of each frame. Its controller has the float parameter "Speed" (0) and two states:
// "A" (the default) turns Bone1 about z from 0 to 90 degrees over its 1 s clip while a curve
// drives Speed from 0 to 1; "B" moves Bone2 from x = 0 to x = 1 over its 1 s clip. A goes to B
// when Speed > 0.5, over a quarter of A's duration. The logger quits the player after
// kAnimatorSeconds of game time.
const float kAnimatorSeconds = 1.6f;
const float kAnimatorTransition = 0.25f;
const float kAnimatorSpeedThreshold = 0.5f;

// Level 0 of the builder as above; the scripts' assemblies must be loaded already.
bool AddAnimatorLevel(DataFolderBuilder& builder, ScriptDataBuilder& scripts, const std::string& sampleAssembly);
