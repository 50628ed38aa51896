#pragma once

#include "map/GisObjectKinds.h"
#include "map/GisProject.h"
#include "map/GisStandardStyles.h"
#include "view/MapView.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <cmath>
#include <gtest/gtest.h>
#include <memory>

namespace viewtest {

// The city of the tests: a park filling the base rectangle (4000 wide, 2000 high, centred on the
// map point (10000, 10000)) and a few buildings with codes 201.. in it.
inline constexpr TGisBaseRect kBase{8000, 11000, 12000, 9000};
inline constexpr int kParkLayer = 3;
inline constexpr int kBuildingLayer = 33;
inline constexpr int kUserLayer = 1000;

inline TGisObject *AddArea(TGisProject &project, TGisKind kind, int layer, int code, double top, double left,
                           double bottom, double right)
{
    auto object = CreateGisObject(kind, &project);
    TGisObject *raw = object.get();
    raw->SetCode(code);
    raw->SetLayerCode(layer);
    raw->SetGpt(kind == TGisKind::Zdanie ? 1 : 3);
    raw->AddPoint(MakePoint(top, left));
    raw->AddPoint(MakePoint(top, right));
    raw->AddPoint(MakePoint(bottom, right));
    raw->AddPoint(MakePoint(bottom, left));
    project.SetObject(-1, std::move(object));
    return raw;
}

// A map pane of 400 x 300 map pixels in a shown window, set up as the main window does it, showing
// the whole city. The pointer is parked far away from the window so that nothing moves it there.
class MapViewTest : public ::testing::Test
{
protected:
    static constexpr int W = 400;
    static constexpr int H = 300;

    void SetUp() override
    {
        QCursor::setPos(QPoint(5000, 5000));
        host = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(host.get());
        layout->setContentsMargins(0, 0, 0, 0);
        view = new TMapView(host.get());
        layout->addWidget(view);
        host->resize(W, H);
        host->move(100, 100);
        host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
        ASSERT_EQ(view->PaintBoxMain()->size(), QSize(W, H));

        project = view->CreateProject();
        project->SetBusy(true);
        AddStandardStyles(*project);
        AddArea(*project, TGisKind::Poly, kParkLayer, 101, 11000, 8000, 9000, 12000);
        AddArea(*project, TGisKind::Zdanie, kBuildingLayer, 201, 10100, 9900, 9900, 10100);
        AddArea(*project, TGisKind::Zdanie, kBuildingLayer, 202, 10600, 10900, 10500, 11100);
        AddArea(*project, TGisKind::Zdanie, kUserLayer, 301, 9500, 8500, 9400, 8700);
        project->SetBusy(false);

        TMapLoadInfo info;
        info.BaseRect = kBase;
        info.LoadStartMs = 1000;
        info.LoadEndMs = 1000 + 62 * 1000 + 45; // 1 minute 2.045 seconds
        view->SetupMap(info);
        view->PanelMainPBResize();
        view->setFocus();
        ASSERT_TRUE(view->MapHasFocus());
    }

    void TearDown() override
    {
        host.reset();
        QCursor::setPos(QPoint(5000, 5000));
    }

    // A known view: scale and centre, painted.
    void ShowAt(double scale, TGisPoint centre = MakePoint(10000, 10000))
    {
        project->SetBusy(true);
        view->SetScale(scale);
        view->SetCenter(centre);
        project->SetBusy(false);
        view->RedrawMap();
    }

    TGisPoint MapAt(QPoint pixel) const { return view->ScreenToMap(pixel.x(), pixel.y()); }
    double UnitsPerPixelH() const { return view->Viewport().UnitsPerPixelH(); }
    double UnitsPerPixelV() const { return view->Viewport().UnitsPerPixelV(); }
    QWidget *Box() const { return view->PaintBoxMain(); }

    // Mouse input as the paint box hands it on.
    void Move(QPoint p, Qt::MouseButtons buttons = Qt::NoButton) { view->FormMouseMove(p, buttons); }
    void Press(QPoint p, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers modifiers = {})
    {
        view->FormMouseDown(button, p, modifiers, Box()->mapToGlobal(p));
    }
    void Release(QPoint p, Qt::MouseButton button = Qt::LeftButton) { view->FormMouseUp(button, p); }
    void Click(QPoint p, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers modifiers = {})
    {
        Move(p);
        Press(p, button, modifiers);
        Release(p, button);
    }

    // One key event as the window system delivers it (QTest would add presses of the modifiers).
    // QKeyEvent::modifiers() flips the bit of a modifier key itself, so the event is built with
    // that bit flipped: modifiers are what the handlers see.
    void Key(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers = {}, const QString &text = {})
    {
        Qt::KeyboardModifiers raw = modifiers;
        if (key == Qt::Key_Shift)
            raw ^= Qt::ShiftModifier;
        else if (key == Qt::Key_Alt)
            raw ^= Qt::AltModifier;
        else if (key == Qt::Key_Control)
            raw ^= Qt::ControlModifier;
        QKeyEvent event(type, key, raw, text);
        EXPECT_EQ(event.modifiers(), modifiers);
        QApplication::sendEvent(view, &event);
    }
    void KeyDown(int key, Qt::KeyboardModifiers modifiers = {}, const QString &text = {})
    {
        Key(QEvent::KeyPress, key, modifiers, text);
    }
    void KeyUp(int key, Qt::KeyboardModifiers modifiers = {}) { Key(QEvent::KeyRelease, key, modifiers); }

    std::unique_ptr<QWidget> host;
    TMapView *view = nullptr;
    TGisProject *project = nullptr;
};

inline ::testing::AssertionResult Near(const TGisPoint &a, const TGisPoint &b, double tolerance)
{
    if (std::fabs(a.X - b.X) <= tolerance && std::fabs(a.Y - b.Y) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << a.X << ", " << a.Y << ") vs (" << b.X << ", " << b.Y << "), tolerance " << tolerance;
}

} // namespace viewtest
