#pragma once

#include "forms/ImageList.h"
#include "map/GisGeometry.h"
#include "view/MapOverlays.h"
#include "view/PlacemarksFile.h"

#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

#include <array>
#include <utility>
#include <vector>

class TMapView;

// The placemarks: icons with a text at points of interest, read at creation from the placemark
// file (and from lines the main window gives). They show at 1:10000 and larger; a click on one shows
// its text in a temporary note. The stored positions are offset from map positions by
// (20976, 6532).
class TGisSigns : public TMapSignOverlay
{
public:
    static constexpr double MaxShownScale = 10000;
    static constexpr double StoredOffsetX = 21000 - 24;
    static constexpr double StoredOffsetY = 6500 + 32;

    enum class TSaveResult { NotAsked, Written, Failed };

    // The icons are the placemark pictures the kinds number (ImageList_Signs).
    TGisSigns(TMapView *view, const QString &fileName, const forms::ImageList &icons,
              const QStringList &builtInLines = QStringList());
    // Writes the file when the settings ask for it and the main window has not done so.
    ~TGisSigns() override;
    TGisSigns(const TGisSigns &) = delete;
    TGisSigns &operator=(const TGisSigns &) = delete;

    const QString &FileName() const { return m_fileName; }
    // False when the file is there but could not be read: it is then never written.
    bool LoadSignFile();
    void LoadSignLines(const QStringList &lines);
    // Writes every placemark, one line each; nothing without placemarks. A placemark that never
    // changed keeps its line as it was read.
    TSaveResult SaveSigns();
    // SaveSigns when "SAVESIGNS" is "1", once.
    TSaveResult SaveIfAsked();

    int SignCount() const { return static_cast<int>(m_signs.size()); }
    // A copy; an all-zero record for a bad index.
    MapSignRec GetSign(int i) const;
    void PutSign(int i, const MapSignRec &sign);
    void SyncSign(int i);
    // The first placemark drawn over the pixel, or -1.
    int SignAt(QPoint pixel) const;

    // --- The map view's side ---
    bool HasContent() const override { return !m_signs.empty(); }
    void Paint(QPainter &painter, const TGisViewport &viewport) override;
    int ItemAt(QPoint pixel) const override { return SignAt(pixel); }
    void ShowSignNote(int index) override;

private:
    TMapView *m_view;
    QString m_fileName;
    forms::ImageList m_icons;
    std::vector<MapSignRec> m_signs;
    QStringList m_readLines; // as read; empty for a placemark changed since
    bool m_loaded = true;
    bool m_saved = false;
};

// One result mark: a row of the result list shown on the map.
struct TGisMark
{
    int ObjCode = 0;
    int PredCode = 0;
    quint8 PictureIndex = 1;
    TGisPoint Position{}; // zero when the row's object is not on the map
    QRect ScreenRect;
};

// The result marks: one marker picture per row of the result list, on the row's map object, from
// "Отобразить на карте" until "Снять пометку объектов" or the next showing.
class TGisMarks : public TMapOverlay
{
public:
    // Slot 1 gets a copy of the picture.
    TGisMarks(TMapView *view, const QImage &picture);

    // One mark per row, given as (object code, enterprise code).
    void FillMarks(const std::vector<std::pair<int, int>> &rows);
    void ClearMarks() { m_marks.clear(); }
    int MarkCount() const { return static_cast<int>(m_marks.size()); }
    const TGisMark &Mark(int i) const { return m_marks[static_cast<std::size_t>(i)]; }
    // The rectangle around the marks that have a position; the zero rectangle when none has.
    TGisRect MarksBounds() const;
    QRect MarkRect(int i);
    int MarkAt(QPoint pixel) const;
    void SetMarkPicture(int slot, const QImage &picture);
    const QImage &MarkPicture(int slot);

    // Action_ShowOnMap: marks for the rows and the view over them: one mark's point becomes the
    // centre, several are fitted with a fifth of their box's size around them; marks without a
    // position move nothing.
    void ShowMarksOnMap(const std::vector<std::pair<int, int>> &rows);

    // --- The map view's side ---
    bool HasContent() const override { return !m_marks.empty(); }
    void Paint(QPainter &painter, const TGisViewport &viewport) override;
    int ItemAt(QPoint pixel) const override { return MarkAt(pixel); }

private:
    QRect RectAt(const TGisMark &mark, const TGisViewport &viewport) const;

    TMapView *m_view;
    std::vector<TGisMark> m_marks;
    std::array<QImage, 2> m_pictures;
};
