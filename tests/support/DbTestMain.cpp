#include "db/Connection.h"

#include <QApplication>

#include <gtest/gtest.h>

// The main of the suites that open databases: the embedded engine of the build tree, then an
// offscreen Qt application.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    db::SetupEmbeddedEngine(QStringLiteral(ORIENTIR_TEST_ENGINE_ROOT));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
