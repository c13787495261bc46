#pragma once

#include <string>
#include "Tools/DataBuilder/HumanoidContent.h"

class DataFolderBuilder;
class ScriptDataBuilder;

// A level of one animator, for whoever checks what the player makes of it. "Rig" at the
// origin carries an Animator (always animating, no root motion node) over its children
// "Bone1" at (0, 0, 0) and Bone1's child "Bone2" at (0, 1, 0), and the AnimatorLogger that
// logs "anim <frame> <delta time> <Bone1 angle about z in degrees> <Bone2 local x>" after the
// animators of each frame. Its controller has the float parameter "Speed" (0) and two states:
// "A" (the default) turns Bone1 about z from 0 to 90 degrees over its 1 s clip while a curve
// drives Speed from 0 to 1; "B" moves Bone2 from x = 0 to x = 1 over its 1 s clip. A goes to B
// when Speed > 0.5, over a quarter of A's duration. Four walkers start at x = 0, z = 2, 4, 6
// and 8, each with an Animator whose looping 1 s clip moves the root 1 m along x by root
// curves: "WalkerPlain", "WalkerBody" (a kinematic Rigidbody), "WalkerScript" (an
// AnimatorMoveCounter that takes OnAnimatorMove) and "WalkerPhysics" (m_AnimatePhysics); the
// logger adds "root <frame> <plain x> <body x> <script x> <physics x> <OnAnimatorMove calls>
// <fixed steps> <fixed delta time>" each frame. "Sampled" has a child "Arm" at local (0, 3, 0)
// and a ClipSampler that poses the arm from a clip of its own (local x 0 to 2 over 1 s) at
// 0.25 s with gameObject.SampleAnimation and logs "sample <arm local x>". "Culled" at
// z = -20, behind the camera, copies the rig with a cube on its Bone2 and culling mode 1; the
// camera's CameraTurner turns it around at kAnimatorCameraTurn seconds of game time and logs
// "turn <frame>" then, and "cull <frame> <angle of Culled's Bone1 about z>" after each render.
// Four humanoids ("HumanStandIK", "HumanCrouchIK", "HumanStand", "HumanCrouch") stand at
// x = -6, -4, 4 and 6, z = 10, each with the human avatar of AnimatorHumanoid and a controller
// of one layer with the IK pass and four states: the clips "Stand" and "Crouch" (which differ
// only in the knees) each under foot IK and without it; each humanoid plays its own state. The
// first carries an AnimatorIKCounter that counts OnAnimatorIK by layer; the logger adds
// "human <frame> <left ankle of each humanoid less its position, x y z, in the order above>
// <OnAnimatorIK(0) calls> <other OnAnimatorIK calls>" each frame. The logger quits the player
// after kAnimatorSeconds of game time.
const float kAnimatorSeconds = 3.2f;
const float kAnimatorTransition = 0.25f;
const float kAnimatorSpeedThreshold = 0.5f;
const float kAnimatorCameraTurn = 0.3f;

// Level 0 of the builder as above; the scripts' assemblies must be loaded already.
bool AddAnimatorLevel(DataFolderBuilder& builder, ScriptDataBuilder& scripts, const std::string& sampleAssembly);
