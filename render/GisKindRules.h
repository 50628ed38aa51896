#pragma once

#include "map/GisObject.h"

class TGisRenderContext;

// The look, the drawing and the label of one kind of map object. The rules of the kinds follow
// the kinds' own class tree: a street draws as a line and then adds its own steps, a building as
// an area. Draw and DrawLabel answer whether something was drawn; Draw leaves the outcome in the
// context's draw state of the object.
class TGisKindRules
{
public:
    virtual ~TGisKindRules() = default;
    // Adjusts the drawing state after the layer's style and the object's pen colour.
    virtual void SetupCanvas(TGisRenderContext &context, const TGisObject &object) const;
    // The visibility test: not drawn when out of view, else label wanted when the object has a
    // caption, else drawn; kinds add their geometry.
    virtual bool Draw(TGisRenderContext &context, const TGisObject &object) const;
    // Writes the caption along the object's points.
    virtual bool DrawLabel(TGisRenderContext &context, const TGisObject &object) const;
};

// The rules of a kind; every kind has one.
const TGisKindRules &KindRules(TGisKind kind);
