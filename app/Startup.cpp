#include "app/Startup.h"

#include "app/LoginDialog.h"
#include "app/MainForm.h"
#include "app/SignalShutdown.h"
#include "app/SplashForm.h"
#include "base/EngineRoot.h"
#include "base/FileList.h"
#include "base/MemoryStatus.h"
#include "base/Settings.h"
#include "base/StartupLog.h"
#include "directory/TDM.h"
#include "mapdata/TData.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <clocale>
#include <cstdio>
#include <exception>
#include <memory>

namespace {

const QString ApplicationTitle = QStringLiteral("ГИС Верхнеград");

void PrintStartupLog()
{
    std::fprintf(stderr, "%s\n", QStringLiteral("Ориентир: запуск не удался.").toLocal8Bit().constData());
    for (const QString &line : StartupLogLines())
        std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
}

} // namespace

void FixNumberFormat()
{
    std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(QLocale::c());
}

void DeleteInfoArticles()
{
    for (const QString &extension : InfoArticleExtensions()) {
        for (const QString &file : ListFiles(TempFolderPrefix() + u'*' + extension))
            QFile::remove(file);
    }
}

void InstallLoginDialog(TData &data, bool *cancelled)
{
    data.ibdGis.setLoginHandler([&data, cancelled](QString &user, QString &password) {
        LoginDialog dialog(data.ibdGis.databaseName(), user);
        if (dialog.exec() != QDialog::Accepted) {
            if (cancelled)
                *cancelled = true;
            return false;
        }
        user = dialog.userName();
        password = dialog.password();
        return true;
    });
}

QString DatabaseFailureLine(const TData &data)
{
    QString name = data.ibdGis.databaseName();
    // A name with a server part goes to that server as it stands.
    const bool local = !name.contains(u':') || QFileInfo(name).isAbsolute();
    if (local) {
        name.replace(u'\\', u'/');
        name = QDir::current().absoluteFilePath(name);
    }
    return QStringLiteral("База данных: \"%1\"").arg(name);
}

int RunOrientir(int argc, char **argv)
{
    FixNumberFormat();

    // The embedded engine of the current folder (or else of the program folder), before anything
    // touches the client library.
    db::SetupEmbeddedEngine(FindEngineRoot());

    ClearStartupLog();
    AddStartupLogLines(MemoryLogLines(ReadMemoryStatus()));

    try {
        QApplication application(argc, argv);
        FixNumberFormat(); // the application object has applied the user's locale again
        QApplication::setApplicationName(ApplicationTitle);

        TData data;
        bool loginCancelled = false;
        InstallLoginDialog(data, &loginCancelled);
        try {
            data.Connect();
        } catch (const std::exception &error) {
            if (loginCancelled)
                return 0;
            AddStartupLogLine(QString::fromUtf8(error.what()));
            AddStartupLogLine(DatabaseFailureLine(data));
            PrintStartupLog();
            return 0;
        }

        // The engine is loaded and has put in its own signal handlers: from here on SIGTERM and
        // its kin end the program through the close steps. Outlives the main window, so that a
        // signal while the last view is written does not cut the write short.
        TSignalShutdown signalShutdown;

        // Closing the main window ends the program, whatever other windows are still open.
        QApplication::setQuitOnLastWindowClosed(false);
        std::unique_ptr<TDM> dm;
        std::unique_ptr<TMainForm> mainForm;
        if (data.ibdGis.isConnected()) {
            dm = std::make_unique<TDM>(data);
            // Creating the main window shows the start-up window, loads the map and waits for the
            // user's confirmation; the window itself appears when the message loop starts.
            mainForm = std::make_unique<TMainForm>(data, *dm);
            signalShutdown.SetMainWindow(mainForm.get());
            QObject::connect(mainForm.get(), &TMainForm::Closed, &application, &QApplication::quit,
                             Qt::QueuedConnection);
            // A signal during start-up ends the program without showing the window.
            if (!signalShutdown.Requested()) {
                mainForm->show();
                QApplication::exec();
            }
        }
        DeleteInfoArticles();
        // The main window goes first (it saves the last view), then the data modules.
        mainForm.reset();
    } catch (const std::exception &error) {
        AddStartupLogLine(QString::fromUtf8(error.what()));
        PrintStartupLog();
    }
    return 0;
}
