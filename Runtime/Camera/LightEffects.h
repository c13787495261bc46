#pragma once

class ILightEffects;

// The lights' halos and flares as the level's halo manager and the flare manager keep them;
// the player installs it with SetLightEffects at start-up.
ILightEffects& GetHaloAndFlareLightEffects();
