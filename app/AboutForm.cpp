/*
 * Builds a borderless modal About dialog whose background is a pixmap painted in code, with
 * plain-text labels placed at fixed pixel positions over it and a PaintBox that draws a scrolling
 * credits text. The constructor measures the credits once with a scratch painter, then starts the
 * scroll timer. Each 250 ms tick moves m_offset up a pixel. When the text has passed its measured
 * height, the offset returns to 0 and the scroll timer hands over to a 3000 ms delay timer, which
 * starts it again. An event filter on the picture, the credits box and the two link labels pauses
 * or resumes the scroll on mouse moves, opens the links on clicks and closes the window on a click
 * on the picture. showEvent centres the window on its screen the first time it is shown.
 */
#include "app/AboutForm.h"

#include "app/ProductInfo.h"
#include "base/DrawRoutines.h"
#include "base/ShellOpen.h"
#include "base/VersionInfo.h"
#include "forms/PaintBox.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRadialGradient>
#include <QScreen>
#include <QTimer>

#include <cmath>

namespace {

// The dialog's fixed client size. AboutBackground also draws the outer green frame from it, so
// that frame lands on the window's last pixel row and column (356, 252).
constexpr QSize kClientSize(357, 253);
// Place of the scrolling credits box. The background draws a grey frame from this rectangle grown
// by one pixel at the top and left.
constexpr QRect kUchBoxRect(34, 184, 191, 61);
const QColor kCreditsColor(119, 119, 119);
const QColor kGreen(29, 154, 61);
const QColor kDarkGreen(16, 104, 40);
const QColor kRed(225, 86, 78);

// Sizes are set in pixels, not points, so the texts match the pixel positions the labels are
// placed at.
QFont AboutFont(int pixelSize)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixelSize);
    return font;
}

// A map pin: a red drop with a white centre, its point at `tip`.
void PaintPin(QPainter &painter, QPointF tip, qreal radius)
{
    // The round head sits 2.2 radii above the tip: tip (44, 66) with radius 13 gives a centre at
    // (44, 37.4).
    const QPointF centre(tip.x(), tip.y() - radius * 2.2);
    QPainterPath pin;
    pin.moveTo(tip);
    // Left flank: a curve from the tip up to the head's leftmost point. The arc then sweeps 180
    // degrees over the top to the rightmost point, and a mirrored curve closes the shape at the
    // tip.
    pin.cubicTo(tip.x() - radius * 0.35, tip.y() - radius * 0.9, centre.x() - radius,
                centre.y() + radius * 0.75, centre.x() - radius, centre.y());
    pin.arcTo(QRectF(centre.x() - radius, centre.y() - radius, radius * 2, radius * 2), 180, -180);
    pin.cubicTo(centre.x() + radius, centre.y() + radius * 0.75, tip.x() + radius * 0.35,
                tip.y() - radius * 0.9, tip.x(), tip.y());
    // Outlined in half-transparent white. The pen is then dropped so the centre dot gets no
    // outline.
    painter.setPen(QPen(QColor(255, 255, 255, 220), 1.5));
    painter.setBrush(kRed);
    painter.drawPath(pin);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(centre, radius * 0.42, radius * 0.42);
}

// A faint compass rose, the product's sign.
void PaintCompass(QPainter &painter, QPointF centre, qreal radius, const QColor &color)
{
    painter.setPen(QPen(color, 1.2));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, radius * 0.78, radius * 0.78);
    // Eight points, one every 45 degrees clockwise from straight up (x follows the sine, y minus
    // the cosine). Even points reach the full radius, odd ones 0.55 of it.
    for (int i = 0; i < 8; ++i) {
        const qreal angle = i * M_PI / 4;
        const qreal length = i % 2 == 0 ? radius : radius * 0.55;
        const QPointF point(centre.x() + std::sin(angle) * length, centre.y() - std::cos(angle) * length);
        // The two base corners lie 0.12 radius to either side of the centre, at right angles to
        // the point's direction. Each point is therefore a thin kite: tip, one corner, centre,
        // other corner.
        const QPointF left(centre.x() + std::sin(angle - M_PI / 2) * radius * 0.12,
                           centre.y() - std::cos(angle - M_PI / 2) * radius * 0.12);
        const QPointF right(centre.x() + std::sin(angle + M_PI / 2) * radius * 0.12,
                            centre.y() - std::cos(angle + M_PI / 2) * radius * 0.12);
        // The north point gets twice the colour's alpha so it stands out. With the alpha of 40
        // used for the background that gives 80.
        painter.setBrush(i == 0 ? QColor(color.red(), color.green(), color.blue(), color.alpha() * 2)
                                : color);
        painter.drawPolygon(QPolygonF{point, left, centre, right});
    }
}

// The window's background picture, drawn for this program: a green header with a piece of street
// map, the product name and a pin, and a light field below for the texts.
QPixmap AboutBackground()
{
    QPixmap picture(360, 256);
    picture.fill(QColor(250, 252, 250));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);

    const QRectF header(0, 0, 360, 80);
    QLinearGradient shade(header.topLeft(), header.bottomLeft());
    shade.setColorAt(0, QColor(58, 178, 88));
    shade.setColorAt(1, kDarkGreen);
    painter.fillRect(header, shade);

    // Streets of a city quarter.
    painter.save();
    // The clip keeps the long street lines and the river inside the header. save and restore
    // remove it again before the pin and the texts are drawn.
    painter.setClipRect(header);
    painter.setPen(QPen(QColor(255, 255, 255, 38), 6, Qt::SolidLine, Qt::FlatCap));
    // Slanted streets every 46 pixels from x 150, each leaning 24 pixels left over the header's
    // height. The cross streets come every 30 pixels down and sink 8 pixels across.
    for (int x = 150; x < 380; x += 46)
        painter.drawLine(QPointF(x, 0), QPointF(x - 24, 80));
    for (int y = 14; y < 90; y += 30)
        painter.drawLine(QPointF(120, y), QPointF(360, y + 8));
    painter.setPen(QPen(QColor(255, 255, 255, 60), 10, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(QPointF(100, 92), QPointF(360, -10)); // the avenue
    painter.setPen(QPen(QColor(120, 190, 255, 90), 7, Qt::SolidLine, Qt::RoundCap));
    QPainterPath river;
    river.moveTo(200, 80);
    river.cubicTo(240, 50, 280, 70, 300, 30);
    river.cubicTo(310, 12, 340, 8, 365, 0);
    painter.drawPath(river);
    painter.restore();

    PaintPin(painter, QPointF(44, 66), 13);

    QFont title = AboutFont(30);
    title.setBold(true);
    painter.setFont(title);
    // The title is drawn twice: a faint dark copy 2 pixels right and down as its shadow, then the
    // white text over it.
    painter.setPen(QColor(0, 0, 0, 60));
    painter.drawText(QPointF(87, 48), QStringLiteral("Ориентир"));
    painter.setPen(Qt::white);
    painter.drawText(QPointF(85, 46), QStringLiteral("Ориентир"));
    QFont subtitle = AboutFont(12);
    painter.setFont(subtitle);
    painter.setPen(QColor(235, 255, 240));
    painter.drawText(QPointF(87, 66), QStringLiteral("электронный справочник"));

    painter.fillRect(QRectF(0, 80, 360, 3), kRed);
    // A large faint compass on the right of the field. It starts at x 258, clear of the credits
    // box, which ends at x 225.
    PaintCompass(painter, QPointF(298, 196), 40, QColor(29, 154, 61, 40));

    // A quiet frame around the credits box and around the whole window.
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Antialiasing is off here so the one-pixel frames fall on whole pixels and stay sharp.
    painter.setPen(QColor(205, 215, 208));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(kUchBoxRect.adjusted(-1, -1, 0, 0));
    painter.setPen(kGreen);
    painter.drawRect(QRect(0, 0, kClientSize.width() - 1, kClientSize.height() - 1));
    return picture;
}

} // namespace

// Frameless, so the picture fills the window and there is no title bar. A click on the picture is
// how the user closes it.
TAboutForm::TAboutForm(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("AboutForm"));
    setFont(AboutFont(11));
    setFixedSize(kClientSize);
    // The window must not delete itself on closing, because Execute deletes it once exec returns.
    setAttribute(Qt::WA_DeleteOnClose, false);

    // The picture covers the whole window and is made first, so every label made after it lies on
    // top of it.
    m_image1 = new QLabel(this);
    m_image1->setObjectName(QStringLiteral("Image1"));
    m_image1->setGeometry(0, 0, 360, 256);
    m_image1->setPixmap(AboutBackground());
    // Tracking lets the filter see moves over the picture with no button down; such a move
    // restarts the scrolling.
    m_image1->setMouseTracking(true);
    m_image1->installEventFilter(this);

    // The module and version labels start empty. After their texts are set below, adjustSize
    // refits them.
    m_moduleLabel = AddLabel(QStringLiteral("ModuleLabel"), QString(), QPoint(85, 90));
    AddLabel(QStringLiteral("Label5"), QStringLiteral("Версия : "), QPoint(85, 104));
    m_labelVersion = AddLabel(QStringLiteral("Label_Version"), QString(), QPoint(136, 104));
    AddLabel(QStringLiteral("Label2"), QStringLiteral("Разработка: группа «Ориентир-Софт»"), QPoint(34, 121));
    AddLabel(QStringLiteral("Label3"), QStringLiteral("Верхнеград, ул. Картографов, 1"), QPoint(34, 137));
    AddLabel(QStringLiteral("Label4"), QStringLiteral("Сайт: "), QPoint(34, 155));
    // The label shows the display text of the address, but a click opens product::MakerWebSite(),
    // not the shown text.
    m_label1 = AddLabel(QStringLiteral("Label1"), product::WebAddressShown(), QPoint(68, 155));
    AddLabel(QStringLiteral("Label7"), QStringLiteral("e-mail: "), QPoint(34, 170));
    m_lblEmail = AddLabel(QStringLiteral("lblEmail"), product::MailAddress(), QPoint(73, 170));
    MakeLink(m_label1);
    MakeLink(m_lblEmail);

    m_uchBox = new forms::PaintBox(this);
    m_uchBox->setObjectName(QStringLiteral("UchBox"));
    m_uchBox->setGeometry(kUchBoxRect);
    m_uchBox->setFont(AboutFont(12));
    m_uchBox->SetColor(Qt::white);
    // Moves over the box reach the filter too, which stops the scrolling so the text holds still
    // while the user reads it.
    m_uchBox->setMouseTracking(true);
    m_uchBox->installEventFilter(this);
    m_uchBox->SetOnPaint([this](QPainter &painter) { PaintCredits(painter); });

    m_uchTimer = new QTimer(this);
    m_uchTimer->setObjectName(QStringLiteral("UchTimer"));
    m_uchTimer->setInterval(250);
    connect(m_uchTimer, &QTimer::timeout, this, &TAboutForm::UchTimerTimer);
    m_delayTimer = new QTimer(this);
    m_delayTimer->setObjectName(QStringLiteral("DelayTimer"));
    m_delayTimer->setInterval(3000);
    connect(m_delayTimer, &QTimer::timeout, this, &TAboutForm::DelayTimerTimer);

    // Creation: module name, version, and the credits measured over the box's width.
    m_moduleLabel->setText(QStringLiteral("Модуль \"Верхнеград\""));
    m_moduleLabel->adjustSize();
    m_labelVersion->setText(GetVersionValue(QStringLiteral("ProductVersion")));
    m_labelVersion->adjustSize();
    m_credits = CreditsText();
    {
        // Measuring needs a painter with the box's font but no window; a one-pixel image serves as
        // its device.
        QImage scratch(1, 1, QImage::Format_RGB32);
        QPainter measure(&scratch);
        measure.setFont(m_uchBox->font());
        m_creditsHeight =
            DrawWrappedText(&measure, TRect{0, 0, m_uchBox->width(), m_uchBox->height()}, m_credits, true);
    }
    // Starting at 1 makes the first tick land on 0. That stops the scroll at once and opens the
    // 3-second pause, so the text first rests at the top.
    m_offset = 1;
    m_uchTimer->start();
}

TAboutForm::~TAboutForm() = default;

void TAboutForm::Execute(QWidget *parent)
{
    // QPointer turns null if the window is destroyed while exec runs. The delete then does nothing
    // instead of freeing it a second time.
    QPointer<TAboutForm> form = new TAboutForm(parent);
    form->exec();
    delete form;
}

QString TAboutForm::CreditsText()
{
    // Empty entries become blank lines between the groups.
    const QStringList lines = {
        QStringLiteral("Над программой работали:"),
        QString(),
        QStringLiteral("Карта города и обход улиц — отдел геоинформации"),
        QStringLiteral("Справочник предприятий — редакция «Ориентир»"),
        QStringLiteral("Маршруты транспорта — городская диспетчерская служба"),
        QStringLiteral("Программа — группа «Ориентир-Софт»"),
        QString(),
        QStringLiteral("Спасибо всем, кто присылал нам поправки и пожелания!"),
    };
    return lines.join(u'\n');
}

QLabel *TAboutForm::AddLabel(const QString &name, const QString &text, QPoint at)
{
    // Plain text, so the address and mail texts are shown as they are and never read as markup.
    auto *label = new QLabel(text, this);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->move(at);
    label->adjustSize();
    return label;
}

void TAboutForm::MakeLink(QLabel *label)
{
    // Link look: underlined, in the palette's Link colour, with a hand pointer. The filter
    // installed here turns clicks on the label into ShellOpen calls.
    QFont font = label->font();
    font.setUnderline(true);
    label->setFont(font);
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, colours.color(QPalette::Link));
    label->setPalette(colours);
    label->setCursor(Qt::PointingHandCursor);
    label->installEventFilter(this);
    label->adjustSize();
}

void TAboutForm::UchTimerTimer()
{
    // One pixel up per tick. The offset runs 0, -1, -2 and so on.
    --m_offset;
    // With a height of 100, the tick that reaches -100 sets 0 again.
    if (std::abs(m_offset) >= m_creditsHeight)
        m_offset = 0;
    // Reaching 0 (including the first tick from the starting 1) stops the scroll and starts the
    // pause.
    if (m_offset == 0) {
        m_uchTimer->stop();
        m_delayTimer->start();
    }
    m_uchBox->update();
}

void TAboutForm::DelayTimerTimer()
{
    // The delay timer stops itself, so the pause happens only once per pass, and then hands back
    // to the scroll timer.
    m_delayTimer->stop();
    m_uchTimer->start();
}

void TAboutForm::PaintCredits(QPainter &painter)
{
    painter.setFont(m_uchBox->font());
    painter.setPen(kCreditsColor);
    // The text's top follows m_offset. A negative offset draws it above the box, and the box's
    // edge cuts that part off.
    DrawWrappedText(&painter, TRect{0, m_offset, m_uchBox->width(), m_uchBox->height()}, m_credits, false);
}

bool TAboutForm::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
        // Over the picture the scroll resumes, which during the pause starts it before the 3
        // seconds are up. Over the credits box it stops.
        if (watched == m_image1)
            m_uchTimer->start();
        else if (watched == m_uchBox)
            m_uchTimer->stop();
        break;
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton &&
            (watched == m_image1 || watched == m_label1 || watched == m_lblEmail)) {
            m_pressed = watched;
            return true; // take the press, so that the release comes here too
        }
        break;
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        auto *widget = qobject_cast<QWidget *>(watched);
        // A click needs the left button, the same widget as the press, and a release inside that
        // widget. Pressing a link and letting go outside it does nothing.
        const bool click = mouse->button() == Qt::LeftButton && watched == m_pressed && widget &&
                           widget->rect().contains(mouse->position().toPoint());
        if (mouse->button() == Qt::LeftButton)
            m_pressed = nullptr;
        if (!click)
            break;
        if (watched == m_label1) {
            ShellOpen(product::MakerWebSite(), QCoreApplication::applicationDirPath());
            return true;
        }
        if (watched == m_lblEmail) {
            ShellOpen(QStringLiteral("mailto:") + m_lblEmail->text(), QCoreApplication::applicationDirPath());
            return true;
        }
        if (watched == m_image1) {
            // A click on any part of the picture not covered by a label or the credits box closes
            // the window.
            close();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void TAboutForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centred on the screen, not on the owner.
    if (m_centred)
        return;
    // Set first, so only the first show centres the window; a later show leaves it where it is.
    m_centred = true;
    // The window's own screen, or the primary one. With no screen at all, the window stays where
    // Qt put it.
    const QScreen *target = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!target)
        return;
    // frameGeometry includes any frame, so the whole window is centred on the screen's available
    // area.
    QRect placed = frameGeometry();
    placed.moveCenter(target->availableGeometry().center());
    move(placed.topLeft());
}
