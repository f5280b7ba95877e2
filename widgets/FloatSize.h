#pragma once

// A width and a height in (fractional) pixels.
struct FloatSize
{
    float width = 0.0f;
    float height = 0.0f;
};
