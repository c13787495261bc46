#pragma once

// The camera area's classes with their class callbacks; called before RegisterEngineClassList.
void RegisterCameraClasses();
