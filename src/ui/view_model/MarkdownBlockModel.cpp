#include "ui/view_model/MarkdownBlockModel.h"

#include "util/MarkdownSplit.h"
#include "util/MarkdownTable.h"

#include <algorithm>

namespace {
// A block's trailing blank lines and spaces render as nothing; dropping them keeps a finished paragraph's
// text unchanged when the blank line after it arrives, so it is not laid out again.
QStringList shownBlocks(const QString& markdown) {
    QStringList blocks = MarkdownSplit::blocks(markdown);
    for (QString& block : blocks) {
        qsizetype end = block.size();
        while (end > 0 && block.at(end - 1).isSpace())
            --end;
        block.truncate(end);
    }
    return blocks;
}
} // namespace

int MarkdownBlockModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(_blocks.size());
}

QVariant MarkdownBlockModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const QString& block = _blocks.at(index.row());
    switch (role) {
    case BlockRole:
        return block;
    case IsCodeRole:
        return MarkdownSplit::fencedCode(block).has_value();
    case CodeRole:
        return MarkdownSplit::fencedCode(block).value_or(QString());
    case IsTableRole:
        return MarkdownTable::parse(block).has_value();
    default:
        return {};
    }
}

QHash<int, QByteArray> MarkdownBlockModel::roleNames() const {
    return {{BlockRole, "block"}, {IsCodeRole, "isCode"}, {CodeRole, "code"}, {IsTableRole, "isTable"}};
}

void MarkdownBlockModel::setMarkdown(const QString& markdown) {
    if (markdown == _markdown)
        return;
    _markdown = markdown;
    const QStringList blocks = shownBlocks(markdown);
    const int before = int(_blocks.size());
    const int after = int(blocks.size());
    const int kept = std::min(before, after);
    int first = 0;
    while (first < kept && _blocks.at(first) == blocks.at(first))
        ++first;
    if (after < before) {
        beginRemoveRows({}, after, before - 1);
        _blocks.resize(after);
        endRemoveRows();
    }
    if (first < kept) {
        for (int row = first; row < kept; ++row)
            _blocks[row] = blocks.at(row);
        emit dataChanged(index(first), index(kept - 1), {BlockRole, IsCodeRole, CodeRole, IsTableRole});
    }
    if (after > before) {
        beginInsertRows({}, before, after - 1);
        _blocks.append(blocks.mid(before));
        endInsertRows();
    }
    emit markdownChanged();
}
