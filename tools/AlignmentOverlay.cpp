// velsker-align OUT.png: the room's picture with the lanes' positions drawn
// over it, for checking by eye that the art matches the numbers the game
// plays by.
//
// Per lane, in bright colours:
//   yellow   the row a guest's centre walks along, from the door x to the
//            bartender's-end x, with a tick at each end
//   cyan     the row of a glass's centre (its launch y), from the counter's
//            door end to its bartender's end, with a tick at each end
//   white    the row a glass's base stands on, over the same stretch
//   green    the catching zone, just under the base row
//   red      a cross at each of the bartender's three spots: standing (a
//            plus), first serving pose (an x), second serving pose (a dot
//            in a square)
// and magenta boxes where the score digits and the mugs are drawn.

#include "ports/png/PngFile.h"

#include "game/LaneGeometry.h"
#include "graphics/FrameSet.h"
#include "graphics/Image.h"
#include "graphics/Palette.h"
#include "platform/TerminalText.h"

#include <array>
#include <cstdio>
#include <string>
#include <vector>

using namespace velsker;

namespace {

constexpr int BackgroundId = 256;
constexpr int PaletteId = 139;
constexpr int BarFramesId = 282;
constexpr int DigitFramesId = 280;
constexpr int MugIconId = 257;
constexpr std::uint16_t FullGlassFrame = 5;

struct Canvas {
    IndexedPng png;

    void put(std::int32_t x, std::int32_t y, std::uint8_t colour)
    {
        if (x < 0 || y < 0 || x >= png.width || y >= png.height)
            return;
        png.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(png.width) + static_cast<std::size_t>(x)] =
            colour;
    }
    void row(std::int32_t x0, std::int32_t x1, std::int32_t y, std::uint8_t colour, std::int32_t dash = 0)
    {
        for (std::int32_t x = x0; x <= x1; ++x)
            if (dash == 0 || (x - x0) % (2 * dash) < dash)
                put(x, y, colour);
    }
    void column(std::int32_t x, std::int32_t y0, std::int32_t y1, std::uint8_t colour)
    {
        for (std::int32_t y = y0; y <= y1; ++y)
            put(x, y, colour);
    }
    void box(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, std::uint8_t colour)
    {
        row(x0, x1, y0, colour);
        row(x0, x1, y1, colour);
        column(x0, y0, y1, colour);
        column(x1, y0, y1, colour);
    }
};

// Entries the background never uses (253 aside) are free for the marks;
// they are given pure, bright colours in the written picture's palette so
// the marks stand out from every colour of the room.
struct Marks {
    std::vector<std::uint8_t> free;
    std::size_t used = 0;

    std::uint8_t take(IndexedPng& png, std::uint8_t red, std::uint8_t green, std::uint8_t blue)
    {
        if (used >= free.size())
            return 0;
        const std::uint8_t index = free[used++];
        png.palette[index] = {red, green, blue};
        return index;
    }
};

// The lowest row of the image with a drawn pixel; -1 when there is none.
std::int32_t lowestOpaqueRow(const Image& image)
{
    for (std::int32_t y = image.height() - 1; y >= 0; --y)
        for (std::int32_t x = 0; x < image.width(); ++x)
            if (image.row(y)[x] != TransparentIndex)
                return y;
    return -1;
}

std::int32_t whole(float v)
{
    return static_cast<std::int32_t>(v);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: velsker-align OUT.png\n"
                   "Writes the room's picture with the lanes' positions drawn over it.\n",
            stderr);
        return 2;
    }
    Image background;
    Palette palette;
    FrameSet barFrames;
    FrameSet digits;
    Image mug;
    if (!background.load(BackgroundId) || palette.loadFromBitmap(PaletteId) == 0 || !barFrames.load(BarFramesId) ||
        !digits.load(DigitFramesId) || !mug.load(MugIconId) || barFrames.frameAt(FullGlassFrame) == nullptr) {
        std::fputs("velsker-align: the built-in pictures are missing\n", stderr);
        return 1;
    }

    Canvas canvas;
    canvas.png.width = background.width();
    canvas.png.height = background.height();
    for (std::int32_t y = 0; y < background.height(); ++y)
        for (std::int32_t x = 0; x < background.width(); ++x)
            canvas.png.pixels.push_back(background.row(y)[x]);
    for (const PaletteEntry& e : palette.entries())
        canvas.png.palette.push_back({e.red, e.green, e.blue});

    std::array<bool, Palette::EntryCount> inUse{};
    for (const std::uint8_t v : canvas.png.pixels)
        inUse[v] = true;
    Marks marks;
    for (std::size_t i = 0; i < Palette::EntryCount; ++i)
        if (!inUse[i] && i != TransparentIndex)
            marks.free.push_back(static_cast<std::uint8_t>(i));
    if (marks.free.size() < 6) {
        std::fputs("velsker-align: the room uses too many colours to mark it\n", stderr);
        return 1;
    }
    const std::uint8_t yellow = marks.take(canvas.png, 255, 255, 0);
    const std::uint8_t cyan = marks.take(canvas.png, 0, 255, 255);
    const std::uint8_t white = marks.take(canvas.png, 255, 255, 255);
    const std::uint8_t green = marks.take(canvas.png, 0, 255, 0);
    const std::uint8_t red = marks.take(canvas.png, 255, 0, 0);
    const std::uint8_t magenta = marks.take(canvas.png, 255, 0, 255);

    const Image& glass = *barFrames.frameAt(FullGlassFrame);
    const std::int32_t baseOffset = lowestOpaqueRow(glass) - glass.hotspot().y;

    for (std::size_t lane = 0; lane < lanes::Count; ++lane) {
        const lanes::GuestLane& guest = lanes::Guests[lane];
        const std::int32_t gy = whole(guest.y);
        canvas.row(guest.doorX, guest.bartenderEndX, gy, yellow);
        canvas.column(guest.doorX, gy - 4, gy + 4, yellow);
        canvas.column(guest.bartenderEndX, gy - 4, gy + 4, yellow);

        const lanes::GlassLane& g = lanes::Glasses[lane];
        const std::int32_t cy = whole(g.launchY);
        const std::int32_t base = cy + baseOffset;
        canvas.row(g.doorEndX, g.bartenderEndX, cy, cyan);
        canvas.column(g.doorEndX, cy - 4, base, cyan);
        canvas.column(g.bartenderEndX, cy - 4, base, cyan);
        canvas.row(g.doorEndX, g.bartenderEndX, base, white, 2);
        canvas.row(g.catchingZoneStartX, g.bartenderEndX, base + 1, green);
        canvas.column(g.catchingZoneStartX, base - 3, base + 1, green);
        // the launch point
        canvas.box(whole(g.launchX) - 1, cy - 1, whole(g.launchX) + 1, cy + 1, cyan);

        const lanes::BartenderLane& b = lanes::Bartender[lane];
        const auto plus = [&](const lanes::Spot& s) {
            canvas.row(whole(s.x) - 3, whole(s.x) + 3, whole(s.y), red);
            canvas.column(whole(s.x), whole(s.y) - 3, whole(s.y) + 3, red);
        };
        const auto cross = [&](const lanes::Spot& s) {
            for (std::int32_t d = -3; d <= 3; ++d) {
                canvas.put(whole(s.x) + d, whole(s.y) + d, red);
                canvas.put(whole(s.x) + d, whole(s.y) - d, red);
            }
        };
        const auto square = [&](const lanes::Spot& s) {
            canvas.box(whole(s.x) - 3, whole(s.y) - 3, whole(s.x) + 3, whole(s.y) + 3, red);
            canvas.put(whole(s.x), whole(s.y), red);
        };
        plus(b.standing);
        cross(b.firstServing);
        square(b.secondServing);
    }

    // The score's digits and the mugs, from their top-left corners to the
    // picture's right edge, as tall as one digit and one mug.
    const Image* digit = digits.frameAt(0);
    const std::int32_t right = background.width() - 1;
    const std::int32_t sx = whole(lanes::ScoreDisplayAt.x), sy = whole(lanes::ScoreDisplayAt.y);
    const std::int32_t wx = whole(lanes::WarningsDisplayAt.x), wy = whole(lanes::WarningsDisplayAt.y);
    canvas.box(sx, sy, right, sy + digit->height() - 1, magenta);
    canvas.box(wx, wy, right, wy + mug.height() - 1, magenta);

    std::string error;
    if (!writeIndexedPng(argv[1], canvas.png, error)) {
        std::fprintf(stderr, "velsker-align: %s\n", TerminalText::escape(error).c_str());
        return 1;
    }
    return 0;
}
