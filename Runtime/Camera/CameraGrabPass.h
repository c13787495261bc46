#pragma once

// A shader's grab pass copies the current camera's viewport through these services. Camera
// start-up installs them and shut-down removes them; without them a grab does nothing.
void InstallCameraGrabPass();
void RemoveCameraGrabPass();
