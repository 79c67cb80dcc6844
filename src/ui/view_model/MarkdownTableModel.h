#pragma once

#include "util/MarkdownTable.h"

#include <QAbstractTableModel>

// A markdown pipe table as a grid of cells for a TableView, which creates only the cells in sight: a table of
// thousands of rows costs what its visible part costs. The header is row 0. While the table streams in only
// the changed rows are touched: new rows are inserted, the growing last one changes.
class MarkdownTableModel : public QAbstractTableModel {
    Q_OBJECT
    Q_PROPERTY(QString markdown READ markdown WRITE setMarkdown NOTIFY markdownChanged)

public:
    enum Role {
        CellTextRole = Qt::UserRole + 1, // the cell's inline markdown
        IsHeaderRole,
        AlignmentRole, // Qt::AlignLeft, Qt::AlignHCenter or Qt::AlignRight
    };

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString markdown() const { return _markdown; }
    // The longest text in a column, header included: a view sizes the column by it once, instead of by
    // the cells it happens to have made so far.
    Q_INVOKABLE QString longestCell(int column) const;
    // A text that is not a table shows as no cells.
    void setMarkdown(const QString& markdown);

signals:
    void markdownChanged();

private:
    QString _markdown;
    MarkdownTable _table;
};
