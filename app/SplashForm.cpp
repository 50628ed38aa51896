/*
 * Runs the start-up window as one process-wide instance held in g_splash. The constructor lays out
 * a fixed picture, four advert panels, a status line, a progress bar and a hidden OK button, then
 * registers the window as the loader's progress bar. Key presses on the window and on every child
 * pass through handleKey, so the abort chord works wherever the focus is. Closing, done() and
 * destruction all unregister the window and clear g_splash. The free functions create and show it,
 * update its status while pumping events, and finally show the OK button and run the window
 * modally.
 */
#include "app/SplashForm.h"

#include "app/SplashArtwork.h"
#include "base/ProcessClock.h"
#include "base/WindowRegions.h"
#include "forms/PictureButton.h"

#include <QCoreApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>

#include <cstdio>

namespace {

// Becomes null by itself when the window is deleted, and releaseReference also clears it as soon
// as the window is closed or finished.
QPointer<TSplashForm> g_splash;

} // namespace

TSplashForm::TSplashForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("SplashForm"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(ClientWidth, ClientHeight);
    // Clips the frameless window to a rectangle with corners of radius 20, so the corners are not
    // drawn.
    setMask(RoundedRectRegion(rect(), 20, 20));
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(10, 18, 38));
    setPalette(background);

    SplashImage = new QLabel(this);
    SplashImage->setObjectName(QStringLiteral("SplashImage"));
    SplashImage->setGeometry(0, 0, 572, 434);
    // Drawn at the window's device pixel ratio, so the picture keeps full detail on high-density
    // screens.
    SplashImage->setPixmap(QPixmap::fromImage(SplashBackgroundPicture(devicePixelRatioF())));

    // Two columns at x 7 and 289 and two rows at y 50 and 204, each panel 275 x 147: 7 + 275 = 282
    // leaves a 7-pixel gap, and 289 + 275 = 564 stays inside the 572-pixel width.
    Reklama_01 = makeAdvertPanel("Reklama_01", 0, {7, 50});
    Reklama_02 = makeAdvertPanel("Reklama_02", 1, {289, 50});
    Reklama_03 = makeAdvertPanel("Reklama_03", 2, {7, 204});
    Reklama_04 = makeAdvertPanel("Reklama_04", 3, {289, 204});

    StatusLabel = new QLabel(QStringLiteral("Загрузка ..."), this);
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    QFont statusFont(QStringLiteral("Arial"));
    statusFont.setPixelSize(11);
    StatusLabel->setFont(statusFont);
    QPalette statusPalette = StatusLabel->palette();
    statusPalette.setColor(QPalette::WindowText, Qt::white);
    StatusLabel->setPalette(statusPalette);
    StatusLabel->setAutoFillBackground(false);
    StatusLabel->move(16, 360);
    StatusLabel->adjustSize();
    m_status = StatusLabel->text();

    PB = new QProgressBar(this);
    PB->setObjectName(QStringLiteral("PB"));
    PB->setGeometry(16, 375, 543, 9);
    PB->setTextVisible(false);
    // Stays at 0..100 until the loader sets its own maximum through setProgressMaximum.
    PB->setRange(0, 100);
    PB->setValue(0);
    PB->setStyleSheet(QStringLiteral(
        "QProgressBar { border: 1px solid rgba(255,255,255,110); border-radius: 3px;"
        " background: rgba(10,20,45,150); }"
        "QProgressBar::chunk { border-radius: 2px; background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
        " stop:0 #9fe08a, stop:1 #3f9e3a); }"));

    OkBtn = new PictureButton(OkButtonPicture(devicePixelRatioF()), this);
    OkBtn->setObjectName(QStringLiteral("OkBtn"));
    OkBtn->setGeometry(469, 398, 90, 24);
    OkBtn->setMask(RoundedRectRegion(OkBtn->rect(), 10, 10));
    OkBtn->setDefault(true);
    OkBtn->setAutoDefault(true);
    // Stays hidden until ConfirmSplashLoading shows it.
    OkBtn->setVisible(false);
    // accept goes through the done override, so pressing OK also unregisters the window and clears
    // g_splash.
    connect(OkBtn, &QPushButton::clicked, this, &QDialog::accept);

    // Keys pressed on a child reach the window first.
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);
    setFocusPolicy(Qt::StrongFocus);

    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - QPoint(ClientWidth / 2, ClientHeight / 2));

    // From here on the loader drives the progress bar through the four progress overrides.
    RegisterLoadProgressBar(this);
}

TSplashForm::~TSplashForm()
{
    // Covers deletion without a close or done(), for example by a parent; g_splash is only cleared
    // if it still points at this window.
    releaseReference();
}

QFrame *TSplashForm::makeAdvertPanel(const char *name, int index, QPoint place)
{
    auto *panel = new QFrame(this);
    panel->setObjectName(QString::fromLatin1(name));
    // The 271 x 143 picture placed at (2, 2) leaves a 2-pixel white border on each side of the
    // panel.
    panel->setGeometry(QRect(place, QSize(275, 147)));
    panel->setAutoFillBackground(true);
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    panel->setPalette(white);

    auto *picture = new QLabel(panel);
    picture->setObjectName(QString::fromLatin1(name) + QStringLiteral("_Picture"));
    picture->setGeometry(QRect(QPoint(2, 2), AdvertPictureSize));
    picture->setPixmap(QPixmap::fromImage(AdvertPicture(index, picture->devicePixelRatioF())));
    return panel;
}

bool TSplashForm::IsAbortKeyChord(int key, Qt::KeyboardModifiers modifiers)
{
    // Only these four modifiers count, so a keypad flag is ignored. For example, Shift+Alt+Ctrl+F9
    // with the keypad flag matches, while adding Meta does not.
    const Qt::KeyboardModifiers relevant =
        modifiers & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier);
    return key == Qt::Key_F9 && relevant == (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier);
}

void TSplashForm::setStatus(const QString &text)
{
    m_status = text;
    StatusLabel->setText(text);
    StatusLabel->adjustSize();
}

int TSplashForm::progressMaximum() const
{
    return PB->maximum();
}

void TSplashForm::setProgressMaximum(int maximum)
{
    // A negative maximum becomes 0, which gives the range 0..0.
    PB->setRange(0, std::max(maximum, 0));
}

int TSplashForm::progressPosition() const
{
    return PB->value();
}

void TSplashForm::setProgressPosition(int position)
{
    // With a maximum of 50, a position of 70 shows 50 and a position of -5 shows 0.
    PB->setValue(std::clamp(position, PB->minimum(), PB->maximum()));
}

bool TSplashForm::handleKey(QKeyEvent *event)
{
    if (IsAbortKeyChord(event->key(), event->modifiers())) {
        RequestLoadAbort();
        return true;
    }
    // The window has no cancel action: Escape does not close it.
    return event->key() == Qt::Key_Escape;
}

void TSplashForm::keyPressEvent(QKeyEvent *event)
{
    if (handleKey(event))
        return;
    QDialog::keyPressEvent(event);
}

bool TSplashForm::eventFilter(QObject *watched, QEvent *event)
{
    // Children are filtered as well, so the abort chord and the swallowed Escape work even when
    // the OK button has focus.
    if (event->type() == QEvent::KeyPress && handleKey(static_cast<QKeyEvent *>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

void TSplashForm::closeEvent(QCloseEvent *event)
{
    releaseReference();
    QDialog::closeEvent(event);
}

void TSplashForm::done(int result)
{
    // accept and reject end here without a closeEvent, so the reference has to be released here
    // too.
    releaseReference();
    QDialog::done(result);
}

void TSplashForm::releaseReference()
{
    UnregisterLoadProgressBar(this);
    if (g_splash == this)
        g_splash = nullptr;
}

TSplashForm *SplashForm()
{
    return g_splash.data();
}

void ShowSplash()
{
    // The pointer is null once an earlier window has been deleted, so a new window is made then.
    if (!g_splash)
        g_splash = new TSplashForm; // deletes itself when closed
    g_splash->show();
    g_splash->raise();
    // Lets the window paint before the caller goes on with work that blocks the event loop.
    QCoreApplication::processEvents();
}

void SetSplashStatus(const QString &text)
{
    if (!g_splash)
        return;
    g_splash->setStatus(text);
    QCoreApplication::processEvents();
}

void ConfirmSplashLoading()
{
    if (!g_splash)
        return;
    // Hidden first so that exec shows it again, this time as a modal window.
    g_splash->hide();
    g_splash->OkBtn->setVisible(true);
    SetSplashStatus(QStringLiteral("Загрузка выполнена успешно"));
    // For the start-up benchmark (tests/bench/bench_start.sh): how long the start took.
    if (qEnvironmentVariableIsSet("ORIENTIR_REPORT_START"))
        std::fprintf(stderr, "orientir: map loaded %lld ms after the process started\n",
                     static_cast<long long>(MillisecondsSinceProcessStart()));
    // SetSplashStatus runs pending events, during which the window may have been closed and
    // deleted, so it is checked again here.
    if (QPointer<TSplashForm> splash = g_splash.data()) {
        splash->OkBtn->setFocus();
        // Blocks until the window is accepted through OK; Escape does not end it.
        splash->exec();
    }
}
