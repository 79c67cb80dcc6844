/*
 * Holds one parsed pipe table and serves its cells by row and column, row 0 being the header.
 * setMarkdown reparses the whole text on each call. It resets the model when the column alignments
 * differ; otherwise it patches rows in place: it removes rows past the new end, reports the
 * changed span, then appends new rows.
 */
#include "ui/view_model/MarkdownTableModel.h"

#include <algorithm>

int MarkdownTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(_table.rows.size());
}

int MarkdownTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(_table.alignments.size());
}

QVariant MarkdownTableModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case CellTextRole:
        return _table.rows.at(index.row()).at(index.column());
    case IsHeaderRole:
        return index.row() == 0;
    case AlignmentRole:
        switch (_table.alignments.at(index.column())) {
        case MarkdownTable::Alignment::Center:
            return int(Qt::AlignHCenter);
        case MarkdownTable::Alignment::Right:
            return int(Qt::AlignRight);
        default:
            return int(Qt::AlignLeft);
        }
    default:
        return {};
    }
}

QHash<int, QByteArray> MarkdownTableModel::roleNames() const {
    return {{CellTextRole, "cellText"}, {IsHeaderRole, "isHeader"}, {AlignmentRole, "cellAlignment"}};
}

QString MarkdownTableModel::longestCell(int column) const {
    QString longest;
    if (column < 0 || column >= columnCount())
        return longest;
    // Scans every row, header included; on a tie the first cell stays, since only a strictly
    // longer one replaces it.
    for (const QStringList& row : _table.rows)
        if (row.at(column).size() > longest.size())
            longest = row.at(column);
    return longest;
}

void MarkdownTableModel::setMarkdown(const QString& markdown) {
    if (markdown == _markdown)
        return;
    _markdown = markdown;
    // A text that does not parse becomes an empty table with no alignments, so it takes the reset
    // branch unless the table was already empty.
    MarkdownTable next = MarkdownTable::parse(markdown).value_or(MarkdownTable{});
    // Different alignments mean a different set of columns, which row signals cannot express, so
    // the whole model is reset.
    if (next.alignments != _table.alignments) {
        beginResetModel();
        _table = std::move(next);
        endResetModel();
        emit markdownChanged();
        return;
    }
    const int before = int(_table.rows.size());
    const int after = int(next.rows.size());
    const int kept = std::min(before, after);
    int first = 0;
    // Narrows the changed span from both ends over the rows both tables share; e.g. old rows
    // [h,a,b] and new [h,a,b2,c] give first 2 and last 2, so row 2 is reported changed and row 3
    // is inserted.
    while (first < kept && _table.rows.at(first) == next.rows.at(first))
        ++first;
    int last = kept - 1;
    while (last >= first && _table.rows.at(last) == next.rows.at(last))
        --last;
    // Rows are removed before dataChanged, so that signal only names rows that still exist.
    if (after < before) {
        beginRemoveRows({}, after, before - 1);
        _table.rows.resize(after);
        endRemoveRows();
        last = std::min(last, after - 1);
    }
    if (first <= last) {
        for (int row = first; row <= last; ++row)
            _table.rows[row] = next.rows.at(row);
        emit dataChanged(index(first, 0), index(last, columnCount() - 1));
    }
    if (after > before) {
        beginInsertRows({}, before, after - 1);
        _table.rows.append(next.rows.mid(before));
        endInsertRows();
    }
    emit markdownChanged();
}
