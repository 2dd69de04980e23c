#pragma once

#include <QPalette>

// The colours of the texture tiles: Window the background, AlternateBase the background
// under the mouse, Dark the frame and Highlight the frame under the mouse. Built from the
// application palette and the current scheme at each call, so tiles follow a scheme change.
struct TextureTilePalettes
{
    static QPalette addTile();
    static QPalette customTexture();
    static QPalette modelTexture();
};
