#include "ui/view_model/MarkdownBlockModel.h"

#include "util/MarkdownSplit.h"
#include "util/MarkdownTable.h"

namespace {
// A block's trailing blank lines and spaces render as nothing; dropping them keeps a finished paragraph's
// text unchanged when the blank line after it arrives, so it is not laid out again.
QString withoutTrailingSpace(QString block) {
    qsizetype end = block.size();
    while (end > 0 && block.at(end - 1).isSpace())
        --end;
    block.truncate(end);
    return block;
}
} // namespace

QVariant MarkdownBlockModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const MarkdownBlockRow& row = _rows.at(index.row());
    switch (role) {
    case BlockRole:
        return row.text;
    case IsCodeRole:
        return row.code.has_value();
    case CodeRole:
        return row.code.value_or(QString());
    case IsTableRole:
        return row.isTable;
    case ContinuesRole:
        return row.continues;
    default:
        return {};
    }
}

QHash<int, QByteArray> MarkdownBlockModel::roleNames() const {
    return {{BlockRole, "block"},
            {IsCodeRole, "isCode"},
            {CodeRole, "code"},
            {IsTableRole, "isTable"},
            {ContinuesRole, "continues"}};
}

void MarkdownBlockModel::setMarkdown(const QString& markdown) {
    if (markdown == _markdown)
        return;
    _markdown = markdown;
    QList<MarkdownBlockRow> rows;
    for (const QString& block : MarkdownSplit::blocks(markdown)) {
        const QStringList parts = MarkdownSplit::parts(block);
        for (qsizetype part = 0; part < parts.size(); ++part) {
            MarkdownBlockRow row;
            row.text = withoutTrailingSpace(parts.at(part));
            row.continues = part > 0;
            // What a block is, read once: a row as it was before keeps what was read of it.
            if (const qsizetype at = rows.size(); at < _rows.size() && _rows.at(at).text == row.text &&
                                                  _rows.at(at).continues == row.continues) {
                row = _rows.at(at);
            } else if (!row.continues) {
                row.code = MarkdownSplit::fencedCode(row.text);
                row.isTable = !row.code && MarkdownTable::parse(row.text).has_value();
            }
            rows << std::move(row);
        }
    }
    replaceRows(std::move(rows));
    emit markdownChanged();
}
