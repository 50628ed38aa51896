#pragma once

#include "map/GisObject.h"

class TGisMapPainter;

// The look, the drawing and the label of one kind of map object. The rules of the kinds follow
// the kinds' own class tree: a street draws as a line and then adds its own steps, a building as
// an area. Draw and DrawLabel answer whether something was drawn; Draw leaves the outcome in the
// object's DrawState (0 not drawn, 1 drawn, 2 drawn without label, 3 label wanted).
class TGisKindRules
{
public:
    virtual ~TGisKindRules() = default;
    // Adjusts the drawing state after the layer's style and the object's pen colour.
    virtual void SetupCanvas(TGisMapPainter &painter, TGisObject &object) const;
    // The visibility test; kinds add their geometry.
    virtual bool Draw(TGisMapPainter &painter, TGisObject &object) const;
    // Writes the caption along the object's points.
    virtual bool DrawLabel(TGisMapPainter &painter, TGisObject &object) const;
};

// The rules of a kind; every kind has one.
const TGisKindRules &KindRules(TGisKind kind);
