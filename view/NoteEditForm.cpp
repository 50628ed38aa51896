/*
 * Builds the note editor: a frameless tool window that stays on top, with a one-pixel caption
 * strip, a memo, and two buttons that close it with OK or Cancel through SetModalResult. The
 * constructor places the widgets at fixed pixel positions and then sizes the window so that the
 * client panel is exactly ClientWidth x ClientHeight. Lines and SetLines pass the memo text as a
 * list of lines. PlaceNear moves the window onto the screen around a given point.
 */
#include "view/NoteEditForm.h"

#include "view/GisNotesFile.h"

#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

TNoteEditForm::TNoteEditForm(QWidget *parent) : TStdGisForm(parent)
{
    setObjectName(QStringLiteral("NoteEditForm"));
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setWindowTitle(QString());
    SetCaptionButtons(forms::CaptionButtons{});
    SetCaptionHeight(1);
    LayoutFrame();

    QWidget *client = PanelMain();
    PanelMainPB()->hide();
    // Its own plain font, not the bold one of the window it belongs to.
    QFont plain(QStringLiteral("Arial"));
    plain.setPixelSize(12);
    plain.setWeight(QFont::Normal);
    client->setFont(plain);
    m_memo = new QPlainTextEdit(client);
    m_memo->setObjectName(QStringLiteral("NoteMemo"));
    m_memo->setGeometry(9, 8, 190, 73);
    m_save = new QPushButton(QStringLiteral("Сохранить"), client);
    m_save->setObjectName(QStringLiteral("Button2"));
    m_save->setGeometry(9, 89, 90, 23);
    m_save->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Отменить"), client);
    m_cancel->setObjectName(QStringLiteral("Button1"));
    m_cancel->setGeometry(109, 89, 90, 23);
    connect(m_save, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });

    // The frame is whatever surrounds the client panel after the first LayoutFrame. Adding it to
    // 208 x 120 gives the panel itself that exact size. The minimum is cleared first so that an
    // earlier minimum cannot hold the resize larger than wanted.
    const QSize frame = size() - client->size();
    const QSize wanted = QSize(ClientWidth, ClientHeight) + frame;
    setMinimumSize(0, 0);
    resize(wanted);
    setFixedSize(wanted);
    // Lays the panels out again for the new window size.
    LayoutFrame();
    m_memo->setFocus();
}

QStringList TNoteEditForm::Lines() const
{
    return SplitFileLines(m_memo->toPlainText());
}

void TNoteEditForm::SetLines(const QStringList &lines)
{
    m_memo->setPlainText(lines.join(u'\n'));
    // Puts the cursor after the existing text, so typing continues the note.
    m_memo->moveCursor(QTextCursor::End);
}

void TNoteEditForm::PlaceNear(QPoint globalPos)
{
    QPoint target = globalPos;
    // With no screen under the point, the window goes exactly to the point.
    if (const QScreen *screen = QGuiApplication::screenAt(globalPos)) {
        const QRect area = screen->availableGeometry();
        // On an area from 0 to 1919 with a 220-wide window, x may be at most 1700, so 1800 becomes
        // 1700. std::max keeps the upper bound from falling below the lower one when the window is
        // wider than the area.
        target.setX(std::clamp(target.x(), area.left(), std::max(area.left(), area.right() + 1 - width())));
        target.setY(std::clamp(target.y(), area.top(), std::max(area.top(), area.bottom() + 1 - height())));
    }
    move(target);
}
