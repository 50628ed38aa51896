/*
 * Turns the packed 32-bit colour values into QColor and back. An explicit colour is unpacked byte
 * by byte, while a system colour number is mapped through PaletteRole to a palette role and group
 * and looked up in the application palette.
 */
#include "base/ColorValue.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

// Sets group through the reference. It is Active except for grey text and inactive caption text,
// which are read as the Disabled text colour.
QPalette::ColorRole PaletteRole(int number, QPalette::ColorGroup &group)
{
    group = QPalette::Active;
    switch (SystemColor(number)) {
    case SystemColor::Window:
        return QPalette::Base;
    case SystemColor::WindowText:
    case SystemColor::MenuText:
        return QPalette::Text;
    case SystemColor::ActiveCaption:
    case SystemColor::Highlight:
        return QPalette::Highlight;
    case SystemColor::CaptionText:
    case SystemColor::HighlightText:
        return QPalette::HighlightedText;
    case SystemColor::ButtonText:
        return QPalette::ButtonText;
    case SystemColor::ButtonShadow:
        return QPalette::Mid;
    case SystemColor::ButtonHighlight:
        return QPalette::Light;
    case SystemColor::DarkShadow3D:
    case SystemColor::WindowFrame:
        return QPalette::Shadow;
    case SystemColor::Light3D:
        return QPalette::Midlight;
    case SystemColor::GrayText:
    case SystemColor::InactiveCaptionText:
        group = QPalette::Disabled;
        return QPalette::Text;
    case SystemColor::InfoText:
        return QPalette::ToolTipText;
    case SystemColor::InfoBackground:
        return QPalette::ToolTipBase;
    case SystemColor::HotLight:
        return QPalette::Link;
    case SystemColor::AppWorkspace:
        return QPalette::Dark;
    // Also takes any number not listed, including ones outside the enumeration.
    default:
        return QPalette::Button; // button face, menu, borders, scroll bar, desktop
    }
}

} // namespace

QColor ToQColor(TColor color)
{
    if (!IsSystemColor(color))
        return QColor(RedOf(color), GreenOf(color), BlueOf(color));
    QPalette::ColorGroup group;
    // Only the lowest byte selects the colour: 0xFF00000F gives 15, ButtonFace, which falls to the
    // default Button role.
    const QPalette::ColorRole role = PaletteRole(int(color & 0xFF), group);
    // Without a GUI application object the default palette is used instead of the application
    // palette.
    const QPalette palette = qobject_cast<QGuiApplication *>(QCoreApplication::instance())
                                 ? QGuiApplication::palette()
                                 : QPalette();
    return palette.color(group, role);
}

TColor FromQColor(const QColor &color)
{
    // toRgb first converts colours held in other specs; the result always has a zero fourth byte,
    // so it is never read as a system colour.
    const QColor rgb = color.toRgb();
    return RgbColor(rgb.red(), rgb.green(), rgb.blue());
}
