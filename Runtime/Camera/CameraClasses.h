#pragma once

// The camera area's classes with their class callbacks; called before RegisterEngineClassList.
void RegisterCameraClasses();

// The Skybox component (class 45) is not one of the player's registered classes: a camera
// without it takes the render settings' skybox. A host that loads Skybox components calls this
// before Object::RunClassRegistration.
void RegisterSkyboxClass();
