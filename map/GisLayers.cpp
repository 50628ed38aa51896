/*
 * Keeps each layer's list of object pointers, and the list of layers in the order they were first
 * asked for. Every change to a layer's list stamps it with a new number from one counter shared by
 * all layers, so no two stamps are ever the same. TGisLayers finds layers by a linear search on
 * the code and makes missing ones on demand, so even the lookups LayerObjectCount and LayerObject
 * can lengthen the list.
 */
#include "map/GisLayers.h"

#include "map/GisObject.h"

#include <algorithm>
#include <atomic>
#include <climits>

namespace {

std::atomic<quint64> layerRevisions{0};

} // namespace

void TGisLayer::Changed()
{
    // Pre-increment makes the first stamp 1, and the constructor stamps at once, so a layer never
    // reports revision 0.
    m_revision = ++layerRevisions;
}

TGisObject *TGisLayer::Object(int i) const
{
    return i >= 0 && i < Count() ? m_objects[static_cast<std::size_t>(i)] : nullptr;
}

int TGisLayer::IndexOf(const TGisObject *object) const
{
    const auto it = std::find(m_objects.begin(), m_objects.end(), object);
    return it == m_objects.end() ? -1 : static_cast<int>(it - m_objects.begin());
}

int TGisLayer::Add(TGisObject *object)
{
    m_objects.push_back(object);
    Changed();
    return Count() - 1;
}

bool TGisLayer::Remove(const TGisObject *object)
{
    const int i = IndexOf(object);
    if (i < 0)
        return false;
    m_objects.erase(m_objects.begin() + i);
    Changed();
    return true;
}

void TGisLayer::MoveToEnd(TGisObject *object)
{
    // Remove fails for an object outside this layer, so nothing foreign is appended; a member gets
    // two fresh stamps.
    if (Remove(object)) {
        m_objects.push_back(object);
        Changed();
    }
}

TGisLayer *TGisLayers::GetLayer(int code, int styleIndex)
{
    if (code >= 0) {
        if (TGisLayer *layer = FindLayer(code))
            return layer;
    } else {
        // Widened before negating; e.g. code -5 with layers 5 and 6 already present yields a new
        // layer 7.
        long long free = -static_cast<long long>(code);
        while (free < INT_MAX && FindLayer(static_cast<int>(free)))
            ++free;
        code = static_cast<int>(free);
    }
    m_layers.push_back(std::make_unique<TGisLayer>(code, styleIndex));
    return m_layers.back().get();
}

TGisLayer *TGisLayers::FindLayer(int code) const
{
    for (const auto &layer : m_layers) {
        if (layer->Code() == code)
            return layer.get();
    }
    return nullptr;
}

int TGisLayers::AddToLayer(TGisObject *object, int code)
{
    if (!object)
        return -1;
    // Only -1 means the object's own code; any other negative code reaches GetLayer and makes a
    // new layer.
    if (code == -1)
        code = object->LayerCode();
    // The object's style code becomes the style index only if this call creates the layer.
    return GetLayer(code, object->Gpt())->Add(object);
}

int TGisLayers::LayerObjectCount(int code)
{
    // A layer created here gets style index 0.
    return GetLayer(code, 0)->Count();
}

TGisObject *TGisLayers::LayerObject(int code, int i)
{
    return GetLayer(code, 0)->Object(i);
}

TGisLayer *TGisLayers::LayerAt(int i) const
{
    return i >= 0 && i < LayerCount() ? m_layers[static_cast<std::size_t>(i)].get() : nullptr;
}

QString TGisLayers::LayerName(int i) const
{
    const TGisLayer *layer = LayerAt(i);
    return layer ? QString::number(layer->Code()) : QString();
}

QString TGisLayers::NameOfLayer(const TGisLayer *layer) const
{
    for (const auto &entry : m_layers) {
        if (entry.get() == layer)
            return QString::number(layer->Code());
    }
    return QString();
}
