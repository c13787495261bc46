#pragma once

// Registers the texture classes with the class list (Texture, Texture2D, Cubemap) and installs
// the texture decoders for the device.
void RegisterTextureClasses();
