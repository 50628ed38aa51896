#pragma once

#include <QtGlobal>

// The base rectangle of the map database in whole map units (ALL_OBJ_MIN_RECT_GEO's m_left, m_top,
// m_right, m_bottom): every stored point counts from one of its corners, and the mini-map spans it.
// Top is the larger vertical value.
struct TGisBaseRect
{
    qint32 Left = 0;
    qint32 Top = 0;
    qint32 Right = 0;
    qint32 Bottom = 0;
};
