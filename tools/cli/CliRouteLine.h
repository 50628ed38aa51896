#pragma once

#include <QByteArray>

class TTransInfo;
struct MarshRec;

// One route of the transport index as a JSON object: its code, kind, number and the codes of its
// stops in route order.
QByteArray RouteJsonLine(const TTransInfo &transport, const MarshRec &route);
