/*
 * Turns the code into display rows and packs them into chunks for the list. setCode splits the
 * code on '\n' and feeds each line to a Chunker. Its addLine expands tabs and breaks lines at
 * kMaxColumns, and its addRow groups the rows into chunks with at most kChunkRows rows and about
 * kChunkChars characters. finish returns the chunks and fills in the row total and the widest row;
 * data then serves each chunk's fields under roleNames.
 */
#include "ui/view_model/CodeChunkModel.h"

#include <QStringView>

namespace {

// Wide East Asian characters (CJK, Hangul, full-width forms) and those beyond the basic plane (emoji among
// them) take two columns of a monospace font.
int columnsOf(QStringView text, qsizetype at) {
    const char16_t c = text[at].unicode();
    // The high surrogate already counts two columns for the whole pair, so its low half adds none.
    if (QChar::isLowSurrogate(c))
        return 0;
    const bool wide = QChar::isHighSurrogate(c) || (c >= 0x1100 && c <= 0x115F) ||
                      (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
                      (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
                      (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6);
    return wide ? 2 : 1;
}

// Builds chunks row by row.
class Chunker {
public:
    void addLine(QStringView line) {
        // Splitting on '\n' leaves the '\r' of a CRLF line in place; dropping it keeps it out of
        // the row.
        if (line.endsWith(u'\r'))
            line.chop(1);
        QString row;
        int width = 0;
        for (qsizetype i = 0; i < line.size(); ++i) {
            if (line[i] == u'\t') {
                // Moves to the next multiple of four: at width 5 a tab adds 3 spaces and ends at
                // width 8, and at width 8 it adds 4.
                const int spaces = 4 - width % 4;
                row += QString(spaces, u' ');
                width += spaces;
            } else {
                const int columns = columnsOf(line, i);
                // A pair of surrogates stays on one row.
                if (width + columns > CodeChunkModel::kMaxColumns && columns > 0) {
                    addRow(row, width);
                    row.clear();
                    width = 0;
                }
                row += line[i];
                width += columns;
            }
        }
        // The remainder always becomes a row, so an empty line still yields one empty row.
        addRow(row, width);
    }

    QList<CodeChunk> finish(int& rowTotal, int& columns) {
        if (_chunk.rows > 0)
            _chunks << _chunk;
        rowTotal = _rows;
        columns = _columns;
        return _chunks;
    }

private:
    void addRow(const QString& row, int width) {
        // Closes the chunk before a 41st row, or before a row that would take its text past
        // kChunkChars. An empty chunk is never closed, so a row longer than kChunkChars sits alone
        // in its chunk.
        if (_chunk.rows >= CodeChunkModel::kChunkRows ||
            _chunk.text.size() + row.size() > CodeChunkModel::kChunkChars) {
            if (_chunk.rows > 0) {
                _chunks << std::exchange(_chunk, {});
                // The new chunk starts at the index of the row about to be added; the first chunk
                // keeps the default firstRow of 0.
                _chunk.firstRow = _rows;
            }
        }
        if (_chunk.rows > 0)
            _chunk.text += u'\n';
        _chunk.text += row;
        ++_chunk.rows;
        ++_rows;
        _columns = std::max(_columns, width);
    }

    QList<CodeChunk> _chunks;
    CodeChunk _chunk;
    int _rows = 0;
    int _columns = 0;
};

} // namespace

QVariant CodeChunkModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const CodeChunk& chunk = _rows.at(index.row());
    switch (role) {
    case TextRole:
        return chunk.text;
    case FirstRowRole:
        return chunk.firstRow;
    case RowsRole:
        return chunk.rows;
    default:
        return {};
    }
}

QHash<int, QByteArray> CodeChunkModel::roleNames() const {
    return {{TextRole, "text"}, {FirstRowRole, "firstRow"}, {RowsRole, "rows"}};
}

void CodeChunkModel::setCode(const QString& code) {
    // Unchanged code skips rebuilding the chunks and skips the signal.
    if (code == _code)
        return;
    _code = code;
    Chunker chunker;
    for (QStringView line : QStringView(code).tokenize(u'\n'))
        chunker.addLine(line);
    replaceRows(chunker.finish(_rowTotal, _columns));
    emit codeChanged();
}
