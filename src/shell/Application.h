#pragma once
// What every part of the program shares for the whole run: the back buffer
// everything is drawn into, the sound device, the loaded language table,
// the keyboard and the mouse.
// The back buffer becomes the image that scene objects draw into as soon as
// the application exists, before any of them is made.

#include "game/Keyboard.h"
#include "game/Mouse.h"
#include "game/SoundDevice.h"
#include "graphics/Image.h"
#include "ui/Localizer.h"

namespace velsker {

class KeySource;
class SoundOutput;

class Application {
public:
    static constexpr std::int32_t PictureWidth = 420;
    static constexpr std::int32_t PictureHeight = 300;

    // The key source and the sound output must outlive the application.
    Application(KeySource& keys, SoundOutput& soundOutput);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    Image backBuffer;
    SoundDevice sound;
    Localizer localizer;
    Keyboard keyboard;
    Mouse mouse;
};

} // namespace velsker
