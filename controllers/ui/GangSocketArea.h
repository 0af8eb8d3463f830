#pragma once
// The sockets of a gang report where the model has them: for each a label, a lamp and a
// result box in its colour, with the master-checksum boxes and the lines between socket
// groups, placed in dialog units through the window's font.

#include "controllers/GangReportLayout.h"

#include <QWidget>

#include <array>

class CGangReportModel;
class CReportLamp;
class QLabel;

class CGangSocketArea : public QWidget {
    Q_OBJECT
public:
    explicit CGangSocketArea(const CGangReportModel& model, QWidget* parent = nullptr);
    // Places the controls for the model and shows what the report holds.
    void Sync();
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Place();

    // The rows the model's sockets and masters take, in dialog units: the area shows only them.
    DialogRect Extent() const;

    const CGangReportModel& m_model;
    int m_placedFor = -1;
    int m_topUnits = 0;
    std::array<QLabel*, 16> m_boxes{};
    std::array<CReportLamp*, 16> m_lamps{};
    std::array<QLabel*, 16> m_labels{};
    std::array<QLabel*, 8> m_masters{};
};
