#pragma once

#include <QString>

#include <memory>

class QCheckBox;
class QPrinter;
class QWidget;
class TMapView;

// What became of a print command.
enum class TPrintOutcome {
    NotPrintable, // no map, or a scale less detailed than 1:8999: nothing happens
    Cancelled,    // a dialog was cancelled
    Printed,
    Failed, // the job could not start or failed; the user was told
};

// Map printing (Action_Main_File_Print): the printer and its page setup, kept for the whole run so
// that the choices stay for the next print (A4 portrait, margins of 25 mm at first), the page setup
// dialog, then the print dialog (any printer, or a PDF file) with the choice of a sharp print, then
// one page.
class TPrintMap
{
public:
    TPrintMap();
    ~TPrintMap();
    TPrintMap(const TPrintMap &) = delete;
    TPrintMap &operator=(const TPrintMap &) = delete;

    QPrinter &Printer() { return *m_printer; }

    // The map drawn afresh at the printer's resolution (same view, layers, labels and square)
    // instead of the picture of the map buffer. Off at first; the print dialog offers it and keeps
    // the last choice.
    bool Sharp() const { return m_sharp; }
    void SetSharp(bool sharp) { m_sharp = sharp; }

    // The whole command: the scale rule, the two dialogs (modal), the page. Failures are shown in
    // the error box.
    TPrintOutcome PrintMap(TMapView &view, QWidget *parent);
    // The page alone, as the dialogs leave the printer: false with the message when it failed.
    bool PrintPage(TMapView &view, QString &error);

    // The object name of the sharp print's check box in the print dialog.
    static const char *SharpCheckBoxName();

private:
    std::unique_ptr<QPrinter> m_printer;
    bool m_sharp = false;
};
