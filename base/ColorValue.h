#pragma once

#include <QColor>

#include <cstdint>

// A 32-bit colour value as stored in the database and written in the drawing tables: red in the
// lowest byte, then green, then blue. A set fourth byte marks a system colour whose number is in
// the lowest byte (for example 0xFF00000F, the button face).
using TColor = std::uint32_t;

constexpr TColor RgbColor(int red, int green, int blue)
{
    return TColor(red & 0xFF) | TColor(green & 0xFF) << 8 | TColor(blue & 0xFF) << 16;
}

constexpr int RedOf(TColor color)
{
    return int(color & 0xFF);
}
constexpr int GreenOf(TColor color)
{
    return int(color >> 8 & 0xFF);
}
constexpr int BlueOf(TColor color)
{
    return int(color >> 16 & 0xFF);
}
constexpr bool IsSystemColor(TColor color)
{
    return (color >> 24) != 0;
}

// System colour numbers of the values with the fourth byte set.
enum class SystemColor : int {
    ScrollBar = 0,
    Background = 1,
    ActiveCaption = 2,
    InactiveCaption = 3,
    Menu = 4,
    Window = 5,
    WindowFrame = 6,
    MenuText = 7,
    WindowText = 8,
    CaptionText = 9,
    ActiveBorder = 10,
    InactiveBorder = 11,
    AppWorkspace = 12,
    Highlight = 13,
    HighlightText = 14,
    ButtonFace = 15,
    ButtonShadow = 16,
    GrayText = 17,
    ButtonText = 18,
    InactiveCaptionText = 19,
    ButtonHighlight = 20,
    DarkShadow3D = 21,
    Light3D = 22,
    InfoText = 23,
    InfoBackground = 24,
    HotLight = 26,
};

constexpr TColor SystemColorValue(SystemColor which)
{
    return 0xFF000000u | TColor(which);
}

// An explicit value becomes that RGB colour; a system colour is taken from the application palette.
QColor ToQColor(TColor color);

// The value of an explicit colour (alpha is dropped).
TColor FromQColor(const QColor &color);
