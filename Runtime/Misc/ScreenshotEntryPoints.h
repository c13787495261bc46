#pragma once

// What the shell border and engine clean-up use of the screenshots.
#include "Runtime/Misc/Screenshot.h"
