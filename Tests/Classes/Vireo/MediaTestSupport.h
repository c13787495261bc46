#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

// Writes a lossless movie of solid-colour frames (B, G, R per frame) at the given rate;
// false when the encoder is missing.
bool WriteSolidColourMovie(const std::string& path, int width, int height, int frames, int fps,
                           const std::function<std::array<uint8_t, 3>(int frame)>& colourOfFrame);

// Runs the media main queue until the condition holds; false after a few seconds.
bool PumpMediaMainQueueUntil(const std::function<bool()>& condition);

// The RGBA of pixel (x, y) of a GL texture, read through a framebuffer.
std::array<int, 4> TexturePixel(uint32_t texture, int x, int y);
