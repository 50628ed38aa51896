#pragma once

#include "base/LoadProgress.h"

#include <QDialog>

class QFrame;
class QLabel;
class QProgressBar;
class PictureButton;

// The start-up window: shown while the map loads, with a status line, the loader's progress bar and
// the abort key chord (Shift+Alt+Ctrl+F9); at the end of loading it waits for the user's OK.
// Closing it in any way deletes it and clears the process-wide reference.
class TSplashForm : public QDialog, public LoadProgressBar
{
    Q_OBJECT

public:
    static constexpr int ClientWidth = 572;
    static constexpr int ClientHeight = 435;

    explicit TSplashForm(QWidget *parent = nullptr);
    ~TSplashForm() override;

    // Exactly Shift, Alt and Ctrl with F9 (the keypad flag does not count).
    static bool IsAbortKeyChord(int key, Qt::KeyboardModifiers modifiers);

    QString status() const { return m_status; }
    void setStatus(const QString &text);

    int progressMaximum() const override;
    void setProgressMaximum(int maximum) override;
    int progressPosition() const override;
    void setProgressPosition(int position) override;

    QLabel *SplashImage;
    QFrame *Reklama_01;
    QFrame *Reklama_02;
    QFrame *Reklama_03;
    QFrame *Reklama_04;
    QLabel *StatusLabel;
    QProgressBar *PB;
    PictureButton *OkBtn;

public Q_SLOTS:
    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QFrame *makeAdvertPanel(const char *name, int index, QPoint place);
    bool handleKey(QKeyEvent *event);
    void releaseReference();

    QString m_status;
};

// The start-up window while it exists, or null.
TSplashForm *SplashForm();

// Creates the start-up window unless it exists, shows it and lets pending events run.
void ShowSplash();

// Shows text in the start-up window's status line and lets pending events run; does nothing when
// there is no start-up window.
void SetSplashStatus(const QString &text);

// The end of loading: if the start-up window still exists, it is hidden, its OK button appears, the
// status reads "Загрузка выполнена успешно" and the window is shown modally until it is closed.
void ConfirmSplashLoading();
