#pragma once

#include <QAbstractListModel>
#include <QList>
#include <algorithm>

// A list model whose rows are replaced by a whole new list at a time, telling views only about the rows that
// differ: those changed from the first difference on, then the ones removed from or added at the end. A list
// that grows at its end, as a streamed reply does, touches its last row and appends, so a view keeps (and
// does not lay out again) every item before it.
template <typename Row> class DiffingListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(_rows.size());
    }

protected:
    void replaceRows(QList<Row> rows) {
        const int before = int(_rows.size());
        const int after = int(rows.size());
        const int kept = std::min(before, after);
        int first = 0;
        while (first < kept && _rows.at(first) == rows.at(first))
            ++first;
        if (after < before) {
            beginRemoveRows({}, after, before - 1);
            _rows.resize(after);
            endRemoveRows();
        }
        if (first < kept) {
            for (int row = first; row < kept; ++row)
                _rows[row] = std::move(rows[row]);
            emit dataChanged(index(first), index(kept - 1));
        }
        if (after > before) {
            beginInsertRows({}, before, after - 1);
            _rows.append(rows.mid(before));
            endInsertRows();
        }
    }

    QList<Row> _rows;
};
