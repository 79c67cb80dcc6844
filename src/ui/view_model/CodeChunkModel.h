#pragma once

#include "ui/view_model/DiffingListModel.h"

#include <QString>

struct CodeChunk {
    // Plain text, one display row a line: tabs expanded, a very long line broken into rows.
    QString text;
    int firstRow = 0;
    int rows = 0;

    bool operator==(const CodeChunk&) const = default;
};

// The code of a code block as a list of chunks of a few dozen display rows each, for a view that places each
// chunk at its row and makes only the ones in sight: however long the code, what is laid out is what shows.
// Rows are lines of the code, with tabs expanded to the next multiple of four columns and a line longer than
// kMaxColumns broken into rows of that many; every row is one line height tall. Code that grows at its end
// changes only its last chunk and appends new ones.
class CodeChunkModel : public DiffingListModel<CodeChunk> {
    Q_OBJECT
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY codeChanged)
    // Display rows in all, and the widest row in columns (a wide East Asian character counts as two).
    Q_PROPERTY(int rowTotal READ rowTotal NOTIFY codeChanged)
    Q_PROPERTY(int columns READ columns NOTIFY codeChanged)

public:
    static constexpr int kChunkRows = 40;
    static constexpr qsizetype kChunkChars = 8000;
    static constexpr int kMaxColumns = 1000;

    enum Role { TextRole = Qt::UserRole + 1, FirstRowRole, RowsRole };

    using DiffingListModel::DiffingListModel;

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString code() const { return _code; }
    void setCode(const QString& code);
    int rowTotal() const { return _rowTotal; }
    int columns() const { return _columns; }

signals:
    void codeChanged();

private:
    QString _code;
    int _rowTotal = 0;
    int _columns = 0;
};
