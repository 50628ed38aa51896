#pragma once

#include "forms/CaptionButton.h"
#include "forms/FrameGeometry.h"
#include "forms/PaintBox.h"

#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QWidget>

class QEventLoop;

// Base of every framed window of the program: a frameless top-level window that paints its own thin
// frame and a caption bar with a gradient and the window title, carries three small caption buttons
// and lays its content panel out inside the frame. A press on the caption bar moves the window, a
// press on an edge resizes it (not while maximised). Descendants put their controls into
// PanelMain(); the default content is Panel_Main_PB holding the paint box PaintBox_Main.
class TStdGisForm : public QWidget
{
    Q_OBJECT

public:
    enum ModalResult { mrNone = 0, mrOk = 1, mrCancel = 2 };

    explicit TStdGisForm(QWidget *parent = nullptr);
    ~TStdGisForm() override;

    int CaptionHeight() const { return m_settings.captionHeight; }
    // Stores a new height and lays the frame out again; an unchanged height does nothing.
    void SetCaptionHeight(int height);

    // Plain settings: a descendant that changes them calls LayoutFrame() afterwards.
    forms::FrameWidths FrameWidths() const { return m_settings.widths; }
    void SetFrameWidths(const forms::FrameWidths &widths) { m_settings.widths = widths; }
    forms::CaptionButtons CaptionButtons() const { return m_settings.buttons; }
    void SetCaptionButtons(forms::CaptionButtons buttons) { m_settings.buttons = buttons; }
    const forms::FrameSettings &FrameSettings() const { return m_settings; }

    // Places the caption buttons, then sets Panel_Main to the content area.
    void LayoutFrame();

    // The frame's areas at the window's current size.
    forms::FrameGeometry FrameLayout() const;
    // What a press at a window point means now (window state and fixed size taken into account).
    forms::FrameZone HitTest(QPoint windowPoint) const;

    // The caption bar's gradient (TitleGradImg); an empty picture leaves the caption unpainted.
    QPixmap TitleGradient() const { return m_titleGradient; }
    void SetTitleGradient(const QPixmap &picture);

    // Framed windows are slightly see-through (220 of 255) unless switched off.
    void SetAlphaBlend(bool on, int value = 220);
    bool AlphaBlend() const { return m_alphaBlend; }
    int AlphaBlendValue() const { return m_alphaBlendValue; }

    QWidget *PanelMain() const { return m_panelMain; }
    QWidget *PanelMainPB() const { return m_panelMainPB; }
    forms::PaintBox *PaintBoxMain() const { return m_paintBoxMain; }
    forms::CaptionButton *ButtonMin() const { return m_buttonMin; }
    forms::CaptionButton *ButtonMax() const { return m_buttonMax; }
    forms::CaptionButton *ButtonClose() const { return m_buttonClose; }

    // A caption button's action by its tag: 0 minimises (or restores) the whole application,
    // 1 switches between normal and maximised, 2 closes the window.
    void CaptionButtonClick(int tag);

    // Shows the window application-modal and returns when it closes, with its modal result
    // (mrCancel when it was closed without one).
    int ShowModal();
    // Setting a result other than mrNone closes a modal window.
    void SetModalResult(int result);
    int GetModalResult() const { return m_modalResult; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    bool CanResizeNow() const;
    void StartDrag(forms::FrameZone zone, QPoint globalPos);
    void ContinueDrag(QPoint globalPos);
    void UpdateFrameCursor(forms::FrameZone zone);

    forms::FrameSettings m_settings;
    QPixmap m_titleGradient;
    bool m_alphaBlend = true;
    int m_alphaBlendValue = 220;
    bool m_centred = false;

    QWidget *m_panelMain = nullptr;
    QWidget *m_panelMainPB = nullptr;
    forms::PaintBox *m_paintBoxMain = nullptr;
    forms::CaptionButton *m_buttonMin = nullptr;
    forms::CaptionButton *m_buttonMax = nullptr;
    forms::CaptionButton *m_buttonClose = nullptr;

    // A move or resize carried out here when the window system does not take it over.
    struct Drag
    {
        forms::FrameZone zone = forms::FrameZone::Client;
        QPoint pressGlobal;
        QRect startGeometry;
    };
    Drag m_drag;

    int m_modalResult = mrNone;
    QEventLoop *m_modalLoop = nullptr;
};
