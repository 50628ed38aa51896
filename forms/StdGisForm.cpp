/*
 * A frameless top-level window that draws its own frame: side and bottom edges, a caption band
 * with a tiled title gradient and the title text, three caption buttons, and a content panel that
 * holds a paint box. FrameGeometry, built from the size and m_settings, supplies every rectangle;
 * LayoutFrame applies it on construction, on resize and on a caption height change. Presses are
 * hit-tested into zones: the caption moves the window and the edges resize it, through the window
 * system when it supports that and otherwise through a manual drag kept in m_drag. ShowModal runs
 * a nested event loop that closeEvent or the destructor ends.
 */
#include "forms/StdGisForm.h"

#include "forms/FrameArtwork.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

using forms::CaptionButtonKind;
using forms::FrameGeometry;
using forms::FrameZone;

namespace {

const QColor kFrameColor(29, 154, 61);
const QColor kBottomEdgeColor(225, 86, 78);
const QColor kPanelMainColor(240, 255, 243);
const QColor kPaintBoxColor(255, 252, 209);
constexpr int kMinimumSide = 80;

// Only Window, Dialog and Tool types count; popups, tool tips and other window types are left
// alone.
bool IsApplicationWindow(const QWidget *widget)
{
    const Qt::WindowType type = widget->windowType();
    return type == Qt::Window || type == Qt::Dialog || type == Qt::Tool;
}

void MinimiseApplication()
{
    // Minimising acts on the whole application: every visible top-level window that is not already
    // minimised.
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (IsApplicationWindow(window) && window->isVisible() && !window->isMinimized())
            window->setWindowState(window->windowState() | Qt::WindowMinimized);
    }
}

void RestoreApplication()
{
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (IsApplicationWindow(window) && window->isMinimized())
            window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    }
}

QWidget *MakePanel(QWidget *parent, const QString &name)
{
    // Zero margins and spacing let the single child fill the whole panel.
    auto *panel = new QWidget(parent);
    panel->setObjectName(name);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return panel;
}

} // namespace

TStdGisForm::TStdGisForm(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_titleGradient(forms::DefaultTitleGradient())
{
    // Child widgets inherit this font unless they set their own.
    QFont captionFont(QStringLiteral("Arial"));
    captionFont.setPixelSize(11);
    captionFont.setBold(true);
    setFont(captionFont);

    // The white window text set here is also the caption colour used in paintEvent.
    QPalette framePalette = palette();
    framePalette.setColor(QPalette::Window, kFrameColor);
    framePalette.setColor(QPalette::WindowText, Qt::white);
    setPalette(framePalette);
    setAutoFillBackground(true);
    setMinimumSize(kMinimumSide, kMinimumSide);
    setMouseTracking(true);

    m_panelMain = MakePanel(this, QStringLiteral("Panel_Main"));
    // The content panel gets its own palette, so widgets inside it do not inherit the frame's
    // colours.
    QPalette contentPalette = m_panelMain->palette();
    contentPalette.setColor(QPalette::Window, kPanelMainColor);
    contentPalette.setColor(QPalette::WindowText, Qt::black);
    m_panelMain->setPalette(contentPalette);
    m_panelMain->setAutoFillBackground(true);

    m_panelMainPB = MakePanel(m_panelMain, QStringLiteral("Panel_Main_PB"));
    m_panelMain->layout()->addWidget(m_panelMainPB);

    m_paintBoxMain = new forms::PaintBox(m_panelMainPB);
    m_paintBoxMain->setObjectName(QStringLiteral("PaintBox_Main"));
    m_paintBoxMain->SetColor(kPaintBoxColor);
    m_panelMainPB->layout()->addWidget(m_paintBoxMain);

    const struct
    {
        forms::CaptionButton **button;
        CaptionButtonKind kind;
        const char16_t *name;
    } buttons[] = {
        {&m_buttonMin, CaptionButtonKind::Minimise, u"Button_Min"},
        {&m_buttonMax, CaptionButtonKind::Maximise, u"Button_Max"},
        {&m_buttonClose, CaptionButtonKind::Close, u"Button_Close"},
    };
    for (const auto &entry : buttons) {
        *entry.button = new forms::CaptionButton(entry.kind, this);
        (*entry.button)->setObjectName(QString::fromUtf16(entry.name));
        // All three buttons share one slot, which tells them apart by the int tag the signal
        // carries.
        connect(*entry.button, &forms::CaptionButton::Clicked, this, &TStdGisForm::CaptionButtonClick);
    }

    // Opacity starts on, at SetAlphaBlend's default value.
    SetAlphaBlend(true);
    resize(300, 200);
    // Called directly so the buttons and panel are placed before any resize event arrives.
    LayoutFrame();
}

TStdGisForm::~TStdGisForm()
{
    // A running modal loop is ended with mrCancel so ShowModal can return. Its QPointer check then
    // keeps it from touching the destroyed form.
    if (m_modalLoop)
        m_modalLoop->exit(mrCancel);
}

void TStdGisForm::SetCaptionHeight(int height)
{
    // An unchanged height needs no relayout or repaint.
    if (height == m_settings.captionHeight)
        return;
    m_settings.captionHeight = height;
    LayoutFrame();
    update();
}

forms::FrameGeometry TStdGisForm::FrameLayout() const
{
    return FrameGeometry(size(), m_settings);
}

void TStdGisForm::LayoutFrame()
{
    const FrameGeometry frame = FrameLayout();
    for (forms::CaptionButton *button : {m_buttonMin, m_buttonMax, m_buttonClose}) {
        // Both the place and the visibility of each button come from FrameGeometry, by kind.
        button->setGeometry(frame.ButtonRect(button->Kind()));
        button->setVisible(frame.IsButtonVisible(button->Kind()));
    }
    m_panelMain->setGeometry(frame.Content());
}

forms::FrameZone TStdGisForm::HitTest(QPoint windowPoint) const
{
    const FrameZone zone = forms::HitTestFrame(windowPoint, size(), m_settings, windowState());
    // When resizing is not allowed, edge zones report as Border, so no resize cursor is shown and
    // no resize starts.
    if (forms::ResizeEdges(zone) && !CanResizeNow())
        return FrameZone::Border;
    return zone;
}

bool TStdGisForm::CanResizeNow() const
{
    // Equal minimum and maximum sizes mark a fixed-size window.
    return !isMaximized() && !isFullScreen() && minimumSize() != maximumSize();
}

void TStdGisForm::SetTitleGradient(const QPixmap &picture)
{
    m_titleGradient = picture;
    // Only the caption band is repainted.
    update(FrameLayout().CaptionAndTopEdge());
}

void TStdGisForm::SetAlphaBlend(bool on, int value)
{
    m_alphaBlend = on;
    // The value is clamped to 0–255 and mapped to an opacity, e.g. 200 gives about 0.78. When off,
    // the window is fully opaque.
    m_alphaBlendValue = std::clamp(value, 0, 255);
    setWindowOpacity(on ? m_alphaBlendValue / 255.0 : 1.0);
}

void TStdGisForm::CaptionButtonClick(int tag)
{
    switch (tag) {
    case 0:
        // Tag 0 minimises, or restores, every application window rather than just this one.
        if (isMinimized())
            RestoreApplication();
        else
            MinimiseApplication();
        break;
    case 1:
        // Tag 1 toggles maximise but does nothing while the window is minimised.
        if (isMaximized())
            showNormal();
        else if (!isMinimized())
            showMaximized();
        break;
    case 2:
        // Tag 2 closes; during ShowModal, closeEvent then ends the loop.
        close();
        break;
    default:
        break;
    }
}

int TStdGisForm::ShowModal()
{
    // A second call during a running modal loop returns mrNone at once.
    if (m_modalLoop)
        return mrNone;
    m_modalResult = mrNone;
    const Qt::WindowModality formerModality = windowModality();
    const bool wasVisible = isVisible();
    if (wasVisible)
        hide(); // modality only takes effect when the window is shown
    setWindowModality(Qt::ApplicationModal);
    show();
    raise();
    activateWindow();

    // Detects the form being deleted while the loop runs; the destructor also exits the loop.
    QPointer<TStdGisForm> self(this);
    QEventLoop loop;
    m_modalLoop = &loop;
    // exec returns the value passed to exit: the modal result from closeEvent, or mrCancel from
    // the destructor.
    const int result = loop.exec(QEventLoop::DialogExec);
    if (self) {
        m_modalLoop = nullptr;
        // The former modality is restored only if the form still exists.
        setWindowModality(formerModality);
    }
    return result;
}

void TStdGisForm::SetModalResult(int result)
{
    m_modalResult = result;
    // Outside a modal loop, or with mrNone, the result is only stored. Otherwise closing hands it
    // to closeEvent, which ends the loop with it.
    if (result != mrNone && m_modalLoop)
        close();
}

void TStdGisForm::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const FrameGeometry frame = FrameLayout();
    painter.fillRect(frame.LeftEdge(), kFrameColor);
    painter.fillRect(frame.RightEdge(), kFrameColor);
    // The bottom edge has its own colour, distinct from the side edges.
    painter.fillRect(frame.BottomEdge(), kBottomEdgeColor);

    const QRect band = frame.CaptionAndTopEdge();
    if (!m_titleGradient.isNull() && band.height() > 0) {
        // A tile as wide as the gradient picture and as tall as the band is filled with the frame
        // colour first, so transparent parts show that colour. The picture is stretched to the
        // band height, and the brush repeats the tile across the band.
        QPixmap tile(m_titleGradient.width(), band.height());
        tile.fill(kFrameColor);
        {
            QPainter tilePainter(&tile);
            tilePainter.drawPixmap(tile.rect(), m_titleGradient);
        }
        painter.fillRect(band, QBrush(tile));
    }

    const QString caption = windowTitle();
    if (!caption.isEmpty() && band.height() > 0) {
        QFont captionFont = font();
        captionFont.setFamily(QStringLiteral("Arial"));
        const QFontMetrics metrics(captionFont);
        // Vertical centring of the text, e.g. a band 24 high and a font 14 high give (24 - 14 + 1)
        // / 2 = 5 below the band top. drawText takes the baseline, hence the added ascent.
        const int top = (band.height() - metrics.height() + 1) / 2 + band.top();
        // The clip keeps a long title inside the caption band.
        painter.setClipRect(band);
        painter.setFont(captionFont);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(QPoint(band.left() + 20, top + metrics.ascent()), caption);
    }
}

void TStdGisForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The buttons and panel follow every size change.
    LayoutFrame();
}

void TStdGisForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Centred on the screen the first time, unless the owner has placed the window itself.
    if (m_centred || testAttribute(Qt::WA_Moved) || isMaximized() || isFullScreen())
        return;
    m_centred = true;
    // Falls back to the primary screen when the window has none yet; with no screen at all it
    // stays put.
    const QScreen *target = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!target)
        return;
    // The whole window is centred in the screen's available area, which excludes task bars.
    QRect placed = frameGeometry();
    placed.moveCenter(target->availableGeometry().center());
    move(placed.topLeft());
}

void TStdGisForm::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    // Only an accepted close during ShowModal ends the loop.
    if (!event->isAccepted() || !m_modalLoop)
        return;
    if (m_modalResult == mrNone)
        m_modalResult = mrCancel;
    m_modalLoop->exit(m_modalResult);
}

void TStdGisForm::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) {
        m_buttonMax->SetRestoreSymbol(isMaximized());
        // A change of window state cancels any manual drag and resets the frame cursor.
        m_drag = Drag();
        unsetCursor();
    } else if (event->type() == QEvent::WindowTitleChange) {
        update(FrameLayout().CaptionAndTopEdge());
    }
}

void TStdGisForm::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const FrameZone zone = HitTest(event->position().toPoint());
    QWindow *window = windowHandle();
    if (zone == FrameZone::Caption) {
        // startSystemMove hands the move to the window system. Where it returns false, the manual
        // drag takes over.
        if (!(window && window->startSystemMove()))
            StartDrag(zone, event->globalPosition().toPoint());
        return;
    }
    const Qt::Edges edges = forms::ResizeEdges(zone);
    if (edges) {
        // The same fallback applies to a resize from an edge zone.
        if (!(window && window->startSystemResize(edges)))
            StartDrag(zone, event->globalPosition().toPoint());
        return;
    }
    QWidget::mousePressEvent(event);
}

void TStdGisForm::mouseMoveEvent(QMouseEvent *event)
{
    // A zone other than Client marks a manual drag in progress; it continues only while the left
    // button is held.
    if (m_drag.zone != FrameZone::Client && event->buttons().testFlag(Qt::LeftButton)) {
        ContinueDrag(event->globalPosition().toPoint());
        return;
    }
    if (event->buttons() == Qt::NoButton)
        UpdateFrameCursor(HitTest(event->position().toPoint()));
    QWidget::mouseMoveEvent(event);
}

void TStdGisForm::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_drag.zone != FrameZone::Client) {
        // The release applies the final position before the drag is cleared.
        ContinueDrag(event->globalPosition().toPoint());
        m_drag = Drag();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void TStdGisForm::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Double-clicking the caption bar does what the maximise button does, when there is one.
    if (event->button() == Qt::LeftButton && HitTest(event->position().toPoint()) == FrameZone::Caption &&
        FrameLayout().IsButtonVisible(CaptionButtonKind::Maximise)) {
        // The first press of the double click may have started a manual caption drag, so it is
        // cancelled here.
        m_drag = Drag();
        CaptionButtonClick(m_buttonMax->Tag());
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

void TStdGisForm::StartDrag(forms::FrameZone zone, QPoint globalPos)
{
    // The press point and starting geometry are kept. ContinueDrag works from these rather than
    // from each small move, so rounding does not add up.
    m_drag.zone = zone;
    m_drag.pressGlobal = globalPos;
    m_drag.startGeometry = geometry();
}

void TStdGisForm::ContinueDrag(QPoint globalPos)
{
    const QPoint delta = globalPos - m_drag.pressGlobal;
    const QRect start = m_drag.startGeometry;
    if (m_drag.zone == FrameZone::Caption) {
        move(start.topLeft() + delta);
        return;
    }
    // The size is held to at least 1×1 and to the widget's minimum and maximum.
    const QSize least = minimumSize().expandedTo(QSize(1, 1));
    const QSize most = maximumSize();
    QRect target = start;
    switch (m_drag.zone) {
    case FrameZone::RightEdge:
        // The right and bottom edges move with the pointer directly.
        target.setWidth(std::clamp(start.width() + delta.x(), least.width(), most.width()));
        break;
    case FrameZone::BottomEdge:
        target.setHeight(std::clamp(start.height() + delta.y(), least.height(), most.height()));
        break;
    case FrameZone::LeftEdge: {
        // A left-edge drag changes the width and moves the left edge so the right edge stays put.
        // For example, left 100, width 300 and a delta of -50 give width 350 and left 50. A delta
        // of +250 with minimum 80 clamps the width to 80 and puts left at 320.
        const int width = std::clamp(start.width() - delta.x(), least.width(), most.width());
        target.setLeft(start.left() + start.width() - width);
        break;
    }
    case FrameZone::TopEdge: {
        const int height = std::clamp(start.height() - delta.y(), least.height(), most.height());
        target.setTop(start.top() + start.height() - height);
        break;
    }
    default:
        // Other zones, such as Border, move nothing.
        return;
    }
    setGeometry(target);
}

void TStdGisForm::UpdateFrameCursor(forms::FrameZone zone)
{
    switch (zone) {
    case FrameZone::LeftEdge:
    case FrameZone::RightEdge:
        setCursor(Qt::SizeHorCursor);
        break;
    case FrameZone::TopEdge:
    case FrameZone::BottomEdge:
        setCursor(Qt::SizeVerCursor);
        break;
    // Every other zone restores the default cursor.
    default:
        unsetCursor();
        break;
    }
}
