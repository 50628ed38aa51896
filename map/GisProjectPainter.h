#pragma once

class TGisProject;

// Draws a project on its current paint device. The map model never paints itself: wherever it
// needs a repaint it calls TGisProject::Paint, which hands over to the installed painter.
class TGisProjectPainter
{
public:
    virtual ~TGisProjectPainter() = default;
    virtual void PaintProject(TGisProject &project) = 0;
};
