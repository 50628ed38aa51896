#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>
#include <vector>

class TGisObject;

// The objects of one layer code in drawing order (not owned), and the style applied before them.
class TGisLayer
{
public:
    TGisLayer(int code, int styleIndex) : m_code(code), m_styleIndex(styleIndex) { Changed(); }

    int Code() const { return m_code; }
    // Set once, from the style code of the object that made the layer.
    int StyleIndex() const { return m_styleIndex; }
    int Count() const { return static_cast<int>(m_objects.size()); }
    // None when i is out of range.
    TGisObject *Object(int i) const;
    const std::vector<TGisObject *> &Objects() const { return m_objects; }
    int IndexOf(const TGisObject *object) const;

    // Position of the appended object.
    int Add(TGisObject *object);
    bool Remove(const TGisObject *object);
    // Puts an object of this layer last, so that it is drawn over the others.
    void MoveToEnd(TGisObject *object);
    // Changes with every change of the list, and is never the same for two layers, so that what is
    // kept about a list (the project's spatial index) knows when it is stale.
    quint64 Revision() const { return m_revision; }

private:
    friend class TGisLayers;
    void Changed();

    int m_code;
    int m_styleIndex;
    std::vector<TGisObject *> m_objects;
    quint64 m_revision = 0;
};

// The layers in the order they were first needed, which is the drawing order. Each is listed
// under its code in decimal.
class TGisLayers
{
public:
    // The layer of that code, made and appended with the style index when missing. A negative
    // code asks for a new layer under the first free code from its absolute value on.
    TGisLayer *GetLayer(int code, int styleIndex);
    // None when no layer has that code.
    TGisLayer *FindLayer(int code) const;
    // Code -1 stands for the object's own layer code. Position in the layer, -1 for no object.
    int AddToLayer(TGisObject *object, int code);
    // These two make an empty layer for an unknown code, like GetLayer.
    int LayerObjectCount(int code);
    TGisObject *LayerObject(int code, int i);

    int LayerCount() const { return static_cast<int>(m_layers.size()); }
    // None when i is out of range.
    TGisLayer *LayerAt(int i) const;
    // Code text of entry i; empty when i is out of range.
    QString LayerName(int i) const;
    // Code text of a layer of this list; empty when it is not one.
    QString NameOfLayer(const TGisLayer *layer) const;

    // Takes objects that are going away out of every layer.
    template <typename Predicate> void RemoveObjectsIf(Predicate doomed)
    {
        for (const auto &layer : m_layers) {
            if (std::erase_if(layer->m_objects, doomed) > 0)
                layer->Changed();
        }
    }
    void Clear() { m_layers.clear(); }

private:
    std::vector<std::unique_ptr<TGisLayer>> m_layers;
};
