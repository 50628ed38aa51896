#include "base/ShellOpen.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// The install step puts the manual into the program folder as "manual/index.html" with every
// picture it shows beside it; that is the file the Help command hands to the browser.
TEST(ManualInstall, PutsTheManualAndItsPicturesIntoTheProgramFolder)
{
    QTemporaryDir programFolder;
    ASSERT_TRUE(programFolder.isValid());
    QProcess install;
    install.start(QStringLiteral(ORIENTIR_CMAKE_COMMAND),
                  {QStringLiteral("--install"), QStringLiteral(ORIENTIR_BINARY_DIR),
                   QStringLiteral("--prefix"), programFolder.path(), QStringLiteral("--component"),
                   QStringLiteral("manual")});
    ASSERT_TRUE(install.waitForFinished(120000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();

    const QString index = programFolder.filePath(QStringLiteral("manual/index.html"));
    QFile file(index);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << index.toStdString();
    const QString html = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(html.contains(QStringLiteral("<html lang=\"ru\">"))) << "a Russian HTML page";
    EXPECT_TRUE(html.contains(QStringLiteral("<meta charset=\"utf-8\">")));

    // Every picture and every local link the page names lies in the installed folder.
    const QRegularExpression reference(QStringLiteral("(?:src|href)=\"([^\"#:]+)\""));
    int pictures = 0;
    for (auto match = reference.globalMatch(html); match.hasNext();) {
        const QString target = match.next().captured(1);
        SCOPED_TRACE(target.toStdString());
        EXPECT_TRUE(QFileInfo::exists(programFolder.filePath(QStringLiteral("manual/") + target)));
        pictures += target.endsWith(QStringLiteral(".png"));
    }
    EXPECT_GE(pictures, 3) << "screenshots of the program";

    // What the shell opens for the Help command's file name in that program folder.
    EXPECT_EQ(ShellOpenUrl(QStringLiteral("manual/index.html"), programFolder.path()),
              QUrl::fromLocalFile(index));
}

} // namespace
