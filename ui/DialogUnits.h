#pragma once
// Dialog units to pixels through a widget's font, for the few windows whose layout is given
// as positions: a horizontal unit is a quarter of the font's average character width, a
// vertical one an eighth of its height.

#include "controllers/GangReportLayout.h"

#include <QRect>

class QWidget;

class CDialogUnits {
public:
    explicit CDialogUnits(const QWidget& widget);
    int X(int units) const { return (units * m_baseX + 2) / 4; }
    int Y(int units) const { return (units * m_baseY + 4) / 8; }
    QRect Rect(const DialogRect& r) const { return {X(r.x), Y(r.y), X(r.width), Y(r.height)}; }

private:
    int m_baseX;
    int m_baseY;
};
