#pragma once

class Ray;

// What the player loop and level loading use of the physics manager (global manager slot 10).
// The physics manager installs itself while it exists; until physics lands there is none and
// the loop skips the physics steps.
class IPhysicsManager
{
public:
    virtual void ResetInterpolations() = 0;
    virtual void SimulateSecondaryScenes() = 0;
    virtual void FixedUpdate() = 0;
    virtual void Interpolate() = 0;
    virtual void RecreateScene() = 0;
    virtual bool RaycastAny(const Ray& ray, float distance, int layerMask) = 0;
    virtual void SimulateZeroTime() = 0;

protected:
    ~IPhysicsManager() {}
};

// Null while no physics manager exists.
IPhysicsManager* GetPhysicsManagerInterface();
void SetPhysicsManagerInterface(IPhysicsManager* manager);
