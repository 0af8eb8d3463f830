/*
 * Presents the model's matches as table rows through m_order, which holds for each row the index
 * of its match. TakeNewMatches appends indexes, SortBy rearranges them and the matches themselves
 * never move. The indexes stay valid only while the model's matches merely grow, so the list has
 * to be cleared when a scan starts over.
 */
#include "devices/ui/DeviceListModel.h"

#include "devices/AdapterCodes.h"
#include "devices/DeviceTables.h"
#include "devices/DeviceTypeDlg.h"

#include <QString>

#include <algorithm>

namespace {

const char* const kHeaders[] = {"Device", "Manu", "Pkg", "Adapter"};

// Supplies both the displayed text and the sort key, so text columns sort by what the user sees.
std::string CellText(const DeviceMatch& match, int column, int family) {
    switch (column) {
    case CDeviceListModel::COLUMN_DEVICE: return match.name;
    case CDeviceListModel::COLUMN_MANUFACTURER: return ManufacturerShortName(match.manufacturer);
    case CDeviceListModel::COLUMN_PACKAGE: return PackageName(match.package);
    case CDeviceListModel::COLUMN_ADAPTER:
        return AdapterDesignation(static_cast<uint16_t>(match.adapter), family);
    default: return {};
    }
}

} // namespace

CDeviceListModel::CDeviceListModel(const CDeviceTypeDlg& device, QObject* parent)
    : QAbstractTableModel(parent), m_device(device) {}

int CDeviceListModel::rowCount(const QModelIndex& parent) const {
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_order.size());
}

int CDeviceListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : COLUMNS;
}

QVariant CDeviceListModel::data(const QModelIndex& index, int role) const {
    const int match = MatchOfRow(index.row());
    // MatchOfRow gives -1 for a row outside the list, so the lookup below stays in range.
    if (role != Qt::DisplayRole || match < 0)
        return {};
    const DeviceMatch& m = m_device.GetMatches()[static_cast<size_t>(match)];
    return QString::fromStdString(CellText(m, index.column(), m_device.GetFamily()));
}

QVariant CDeviceListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < COLUMNS)
        return QString(kHeaders[section]);
    return {};
}

void CDeviceListModel::Clear() {
    beginResetModel();
    m_order.clear();
    endResetModel();
}

void CDeviceListModel::TakeNewMatches() {
    const size_t found = m_device.GetMatches().size();
    // Nothing new means no insertion at all, since an empty row range must not be announced to the
    // views.
    if (found <= m_order.size())
        return;
    // The last row is inclusive: with 3 rows listed and 10 matches found, rows 3 to 9 are
    // announced. New rows go to the end, also after a sort.
    beginInsertRows({}, static_cast<int>(m_order.size()), static_cast<int>(found) - 1);
    for (size_t i = m_order.size(); i < found; ++i)
        m_order.push_back(i);
    endInsertRows();
}

void CDeviceListModel::SortBy(int column) {
    const std::vector<DeviceMatch>& matches = m_device.GetMatches();
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // The views hold the current row and the selection as persistent indexes. Their matches are
    // noted before sorting, so that each index can follow its device to the new row.
    const QModelIndexList before = persistentIndexList();
    std::vector<size_t> matchesBefore;
    for (const QModelIndex& index : before)
        matchesBefore.push_back(m_order[static_cast<size_t>(index.row())]);
    if (column == COLUMN_ADAPTER) {
        // A stable sort keeps the previous order among equal rows, so sorting by name and then by
        // adapter leaves the names in order within each adapter.
        std::stable_sort(m_order.begin(), m_order.end(), [&](size_t a, size_t b) {
            return matches[a].adapter < matches[b].adapter;
        });
    } else {
        // The keys once per row, not once per comparison.
        std::vector<QString> keys(matches.size());
        // Keys are stored by match index, not by row, because the comparison receives entries of
        // m_order.
        for (size_t i : m_order)
            keys[i] = QString::fromStdString(CellText(matches[i], column, m_device.GetFamily()));
        std::stable_sort(m_order.begin(), m_order.end(), [&](size_t a, size_t b) {
            return QString::compare(keys[a], keys[b], Qt::CaseInsensitive) < 0;
        });
    }
    // The inverse of m_order: with the order 2, 0, 1, match 0 is found at row 1. Matches not
    // listed yet keep 0 but are not asked for.
    std::vector<size_t> rowOf(matches.size());
    for (size_t row = 0; row < m_order.size(); ++row)
        rowOf[m_order[row]] = row;
    QModelIndexList after;
    for (qsizetype i = 0; i < before.size(); ++i)
        after.push_back(index(static_cast<int>(rowOf[matchesBefore[static_cast<size_t>(i)]]),
                              before[i].column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int CDeviceListModel::MatchOfRow(int row) const {
    if (row < 0 || static_cast<size_t>(row) >= m_order.size())
        return -1;
    return static_cast<int>(m_order[static_cast<size_t>(row)]);
}
