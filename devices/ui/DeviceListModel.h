#pragma once
// The rows of the device list: the matches of the model's scan, in the order the user sorted
// them. Matches are taken in batches while a scan runs, so that a long scan costs the list
// one insertion now and then instead of one per device.

#include <QAbstractTableModel>

#include <vector>

class CDeviceTypeDlg;

class CDeviceListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { COLUMN_DEVICE, COLUMN_MANUFACTURER, COLUMN_PACKAGE, COLUMN_ADAPTER, COLUMNS };

    explicit CDeviceListModel(const CDeviceTypeDlg& device, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Empties the list (a scan starts again).
    void Clear();
    // Lists the matches the scan has found and the list does not show yet.
    void TakeNewMatches();
    // Reorders the rows ascending by a column: names case-insensitively, adapters by code.
    void SortBy(int column);
    // The index into the model's matches of a row; -1 for none.
    int MatchOfRow(int row) const;
    const std::vector<size_t>& Order() const { return m_order; }

private:
    const CDeviceTypeDlg& m_device;
    std::vector<size_t> m_order;
};
