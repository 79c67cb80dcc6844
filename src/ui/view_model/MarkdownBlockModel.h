#pragma once

#include "ui/view_model/DiffingListModel.h"

#include <QString>
#include <optional>

struct MarkdownBlockRow {
    QString text;
    // Cut from the same long paragraph or list as the row before: drawn right below it, without a gap.
    bool continues = false;
    std::optional<QString> code;
    bool isTable = false;

    bool operator==(const MarkdownBlockRow&) const = default;
};

// One markdown text as a list of its top-level blocks (without their trailing blank lines), a long paragraph
// or list cut into parts, for a view that gives each its own text item.
// A new text changes only the rows whose block changed: while a reply streams that is the last row, and a
// finished block is appended once, so earlier blocks are never laid out again.
class MarkdownBlockModel : public DiffingListModel<MarkdownBlockRow> {
    Q_OBJECT
    Q_PROPERTY(QString markdown READ markdown WRITE setMarkdown NOTIFY markdownChanged)

public:
    enum Role {
        BlockRole = Qt::UserRole + 1,
        IsCodeRole,    // the block is a fenced code block
        CodeRole,      // its code without the fences; empty for other blocks
        IsTableRole,   // the block is a pipe table, drawn as a grid of cells rather than one text
        ContinuesRole, // the row goes on with the text of the row before it
    };

    using DiffingListModel::DiffingListModel;

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString markdown() const { return _markdown; }
    void setMarkdown(const QString& markdown);

signals:
    void markdownChanged();

private:
    QString _markdown;
};
