#pragma once

#include <QDialog>

class QLabel;
class QTimer;

namespace forms {
class PaintBox;
}

// The About window: a borderless picture with the module name, version and the makers' details,
// two links (web site and mail) and a box of credits that scroll up slowly, resting 3 seconds each
// time they start again at the top.
class TAboutForm : public QDialog
{
    Q_OBJECT

public:
    explicit TAboutForm(QWidget *parent = nullptr);
    ~TAboutForm() override;

    // Creates the window, shows it modally and frees it when closed.
    static void Execute(QWidget *parent = nullptr);

    // The credits text, one line per entry.
    static QString CreditsText();

    QLabel *Image1() const { return m_image1; }
    QLabel *ModuleLabel() const { return m_moduleLabel; }
    QLabel *LabelVersion() const { return m_labelVersion; }
    QLabel *Label1() const { return m_label1; }
    QLabel *LblEmail() const { return m_lblEmail; }
    forms::PaintBox *UchBox() const { return m_uchBox; }
    QTimer *UchTimer() const { return m_uchTimer; }
    QTimer *DelayTimer() const { return m_delayTimer; }

    // Vertical offset of the credits text in the box (starts at 1, runs down to -(height - 1)).
    int CreditsOffset() const { return m_offset; }
    // Height of the credits text in the box plus 5.
    int CreditsHeight() const { return m_creditsHeight; }

    // One step of the credits: up by a pixel, or back to the top (which starts the pause).
    void UchTimerTimer();
    // End of the pause at the top.
    void DelayTimerTimer();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QLabel *AddLabel(const QString &name, const QString &text, QPoint at);
    void MakeLink(QLabel *label);
    void PaintCredits(QPainter &painter);

    QLabel *m_image1 = nullptr;
    QLabel *m_moduleLabel = nullptr;
    QLabel *m_labelVersion = nullptr;
    QLabel *m_label1 = nullptr;
    QLabel *m_lblEmail = nullptr;
    forms::PaintBox *m_uchBox = nullptr;
    QTimer *m_uchTimer = nullptr;
    QTimer *m_delayTimer = nullptr;

    QString m_credits;
    int m_creditsHeight = 0;
    int m_offset = 1;
    QObject *m_pressed = nullptr;
    bool m_centred = false;
};
