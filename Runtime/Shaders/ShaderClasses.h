#pragma once

// Registers the shader asset, the material and the script mapper with the class list.
void RegisterShaderClasses();
