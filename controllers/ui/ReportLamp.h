#pragma once
// A lamp of an operation report: a rounded light in its colour when lit, dark otherwise.

#include <QColor>
#include <QWidget>

class CReportLamp : public QWidget {
    Q_OBJECT
public:
    CReportLamp(QColor lit, QColor dark, QWidget* parent = nullptr);
    void SetLit(bool lit);
    bool IsLit() const { return m_lit; }
    QSize sizeHint() const override { return {28, 14}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_litColour;
    QColor m_darkColour;
    bool m_lit = false;
};
