#pragma once

#include "forms/StdGisForm.h"

#include <QStringList>

class QPlainTextEdit;
class QPushButton;

// The note's edit dialog: a framed window with a caption strip one pixel high, the memo NoteMemo
// above "Сохранить" (Button2, the default, closes with OK) and "Отменить" (Button1, closes with
// Cancel). Each edit makes a new one.
class TNoteEditForm : public TStdGisForm
{
    Q_OBJECT

public:
    static constexpr int ClientWidth = 208;
    static constexpr int ClientHeight = 120;

    explicit TNoteEditForm(QWidget *parent = nullptr);

    QPlainTextEdit *NoteMemo() const { return m_memo; }
    QPushButton *Button1() const { return m_cancel; }
    QPushButton *Button2() const { return m_save; }

    // The memo's text as lines; no lines for an empty memo.
    QStringList Lines() const;
    void SetLines(const QStringList &lines);
    // Puts the window's top-left corner at the screen point, kept on its screen.
    void PlaceNear(QPoint globalPos);

private:
    QPlainTextEdit *m_memo = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_cancel = nullptr;
};
