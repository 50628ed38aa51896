#pragma once

class TGisProject;

// What shows a project and repaints it when the model asks: the model never paints itself; wherever
// a change needs a new picture it calls TGisProject::Paint, which hands over to the installed
// painter (the map view's surface).
class TGisProjectPainter
{
public:
    virtual ~TGisProjectPainter() = default;
    virtual void PaintProject(TGisProject &project) = 0;
};
