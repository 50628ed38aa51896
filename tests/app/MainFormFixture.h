#pragma once

#include "app/ErrorBox.h"
#include "app/MainForm.h"
#include "app/SplashForm.h"
#include "base/Settings.h"
#include "directory/TDM.h"
#include "forms/PictureButton.h"
#include "map/GisProject.h"
#include "mapdata/TData.h"
#include "tests/mapdata/MapDatabaseBuilder.h"
#include "tests/support/TempDatabase.h"
#include "view/MapView.h"

#include <QAction>
#include <QCursor>
#include <QPoint>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>
#include <memory>

namespace apptest {

// The city of the tests: 3000 x 2000 map units, a street across and three buildings.
inline test::MapDatabaseBuilder SmallCity()
{
    test::MapDatabaseBuilder city({1000, 5000, 4000, 3000});
    city.AddLayer(6, 1, 9);
    city.AddLayer(30, 2, 1);
    city.AddObject(10, 6, {{4000, 1000}, {4000, 4000}});
    city.AddObject(20, 30, {{4600, 1500}, {4600, 1700}, {4400, 1700}, {4400, 1500}});
    city.AddObject(21, 30, {{3600, 2500}, {3600, 2800}, {3300, 2800}, {3300, 2500}});
    city.AddObject(22, 30, {{4800, 3500}, {4800, 3900}, {4500, 3900}, {4500, 3500}});
    city.AddTag(10, 21, QStringLiteral("Садовая"));
    return city;
}

// Presses the start-up window's OK button as soon as loading has finished and it waits for it.
class SplashConfirmer
{
public:
    SplashConfirmer()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            TSplashForm *splash = SplashForm();
            if (splash && splash->isVisible() && splash->OkBtn->isVisible()) {
                ++m_confirmed;
                splash->OkBtn->click();
            }
        });
        m_timer.start();
    }
    int Confirmed() const { return m_confirmed; }

private:
    QTimer m_timer;
    int m_confirmed = 0;
};

// A main window over a small real city database, made as the program makes it: the settings file
// names the database, the map data module connects, the start-up window is confirmed. Error boxes
// are recorded instead of shown.
class MainFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QCursor::setPos(QPoint(5000, 5000));
        ASSERT_TRUE(dir.isValid());
        SetSettingsFilePath(SettingsFile());
        formerErrorBox = SetErrorBoxHandler([this](QWidget *, const QString &message) { errors << message; });
        WriteCity(database);
        WriteSetting(SettingKey::DbName, database.path());
    }

    void TearDown() override
    {
        form.reset();
        dm.reset();
        data.reset();
        SetErrorBoxHandler(formerErrorBox);
        SetSettingsFilePath(QString());
        QCursor::setPos(QPoint(5000, 5000));
    }

    virtual void WriteCity(test::TempDatabase &target) { SmallCity().Write(target.connection()); }

    QString SettingsFile() const { return dir.filePath(QStringLiteral("orientir.ini")); }

    // Connects and creates the main window; the start-up window is confirmed on the way.
    void CreateForm()
    {
        if (!data) {
            data = std::make_unique<TData>();
            data->Connect();
            dm = std::make_unique<TDM>(*data);
        }
        SplashConfirmer confirmer;
        form = std::make_unique<TMainForm>(*data, *dm);
        confirmations = confirmer.Confirmed();
    }

    // Shows the window at its design size on a 1280 x 1024 screen.
    void ShowAtDesignSize()
    {
        form->PlaceWindow(QRect(0, 0, 1280, 1024));
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        QCoreApplication::processEvents();
    }

    QAction *Action(const char16_t *name) const { return form->Action(QString::fromUtf16(name)); }
    TMapView *View() const { return form->MapView(); }
    TGisProject *Project() const { return form->MapView()->Project(); }

    QTemporaryDir dir;
    test::TempDatabase database;
    std::unique_ptr<TData> data;
    std::unique_ptr<TDM> dm;
    std::unique_ptr<TMainForm> form;
    ErrorBoxHandler formerErrorBox;
    QStringList errors;
    int confirmations = 0;
};

} // namespace apptest
