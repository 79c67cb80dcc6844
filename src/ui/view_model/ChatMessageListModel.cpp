/*
 * Keeps the chat rows in a list with an id-to-row hash beside it, and reports each insert,
 * prepend, update, remove or reset to views through the matching model signals. For each id, the
 * hash holds the row of its first occurrence. Every mutation that shifts rows drops and relearns
 * the entries of the shifted rows, so this stays true. Group edges are computed on demand from
 * neighbouring authors. Mutators sample a neighbour's edge before the change, and
 * _announceGroupEdge sends a role-only dataChanged afterwards when that edge flipped. After
 * dispose, every mutator refuses.
 */
#include "ui/view_model/ChatMessageListModel.h"

#include <QDateTime>
#include <utility>

ChatMessageListModel::ChatMessageListModel(QObject* parent) : QAbstractListModel(parent) {}

int ChatMessageListModel::rowCount(const QModelIndex& parent) const {
    // A flat list: no index has children.
    return parent.isValid() ? 0 : int(_messages.size());
}

QVariant ChatMessageListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ChatDisplayMessage& m = _messages.at(index.row());
    switch (role) {
    case MessageIdRole:
        return m.id;
    case AuthorIdRole:
        return m.authorId;
    case KindRole:
        return kindName(m.kind);
    case MessageTextRole:
        return m.text;
    case MediaSourceRole:
        return m.source;
    case FileNameRole:
        return m.fileName;
    case MimeTypeRole:
        return m.mimeType;
    case CreatedAtRole:
        // Stored as milliseconds; views get a local date-time.
        return QDateTime::fromMSecsSinceEpoch(m.createdAt);
    case StatusRole:
        return m.status;
    case MetadataRole:
        return m.metadata;
    case FirstOfGroupRole:
        return _isFirstOfGroup(index.row());
    case LastOfGroupRole:
        return _isLastOfGroup(index.row());
    default:
        return {};
    }
}

QHash<int, QByteArray> ChatMessageListModel::roleNames() const {
    // "id" and "text" would clash with QML's own id and with Text.text in a delegate.
    return {{MessageIdRole, "messageId"},
            {AuthorIdRole, "authorId"},
            {KindRole, "kind"},
            {MessageTextRole, "messageText"},
            {MediaSourceRole, "mediaSource"},
            {FileNameRole, "fileName"},
            {MimeTypeRole, "mimeType"},
            {CreatedAtRole, "createdAt"},
            {StatusRole, "status"},
            {MetadataRole, "metadata"},
            {FirstOfGroupRole, "firstOfGroup"},
            {LastOfGroupRole, "lastOfGroup"}};
}

bool ChatMessageListModel::insertMessage(const ChatDisplayMessage& message) {
    if (_disposed)
        return false;
    const int index = int(_messages.size());
    beginInsertRows({}, index, index);
    _messages.append(message);
    // An id that is already present keeps pointing at its earlier row, since lookups mean the
    // first occurrence.
    if (!_rows.contains(message.id))
        _rows.insert(message.id, index);
    endInsertRows();
    // The former last row always closed its group, so before is true; it stops closing it when the
    // new row has the same author.
    _announceGroupEdge(index - 1, LastOfGroupRole, true);
    return true;
}

bool ChatMessageListModel::prependMessages(const QList<ChatDisplayMessage>& messages) {
    if (_disposed)
        return false;
    if (messages.isEmpty())
        return true;
    const int count = int(messages.size());
    beginInsertRows({}, 0, count - 1);
    // Every old row moves down by count, so the hash is rebuilt from scratch; a duplicate id now
    // resolves to the prepended copy, which comes first.
    _messages = messages + _messages;
    _rows.clear();
    _learnRowsFrom(0);
    endInsertRows();
    // The old first row, now at row count, always opened a group; it stops when the last prepended
    // message shares its author.
    _announceGroupEdge(count, FirstOfGroupRole, true);
    return true;
}

bool ChatMessageListModel::updateMessage(const ChatDisplayMessage& oldMessage,
                                       const ChatDisplayMessage& newMessage) {
    if (_disposed)
        return false;
    if (oldMessage == newMessage)
        return true;
    const int index = rowOf(oldMessage.id);
    // An unknown id is not an error: nothing changes and the call still reports true.
    if (index < 0)
        return true;
    // Sampled before the replacement, because the new message may have a different author and so
    // move either neighbour's edge.
    const bool nextWasFirst = _isFirstOfGroup(index + 1);
    const bool previousWasLast = _isLastOfGroup(index - 1);
    const bool idChanged = _messages.at(index).id != newMessage.id;
    // With a new id, the entries from this row on are dropped and relearnt. The old id then falls
    // to a later duplicate if there is one, and the new id takes this row unless it already occurs
    // earlier.
    if (idChanged)
        _forgetRowsFrom(index);
    _messages[index] = newMessage;
    if (idChanged)
        _learnRowsFrom(index);
    // Without a role list, so every role of the row is refreshed.
    emit dataChanged(this->index(index), this->index(index));
    _announceGroupEdge(index - 1, LastOfGroupRole, previousWasLast);
    _announceGroupEdge(index + 1, FirstOfGroupRole, nextWasFirst);
    return true;
}

bool ChatMessageListModel::removeMessage(const ChatDisplayMessage& message) {
    if (_disposed)
        return false;
    const int index = rowOf(message.id);
    if (index < 0)
        return true;
    // The neighbours that will meet: the one before may stop closing a group, the one after stop opening one.
    const bool previousWasLast = _isLastOfGroup(index - 1);
    const bool nextWasFirst = _isFirstOfGroup(index + 1);
    beginRemoveRows({}, index, index);
    // Entries from index on are dropped before the removal and relearnt after it. Every later
    // row's entry moves up by one, and a later duplicate of the removed id takes over its lookups.
    _forgetRowsFrom(index);
    _messages.removeAt(index);
    _learnRowsFrom(index);
    endRemoveRows();
    _announceGroupEdge(index - 1, LastOfGroupRole, previousWasLast);
    // The old next row now sits at index.
    _announceGroupEdge(index, FirstOfGroupRole, nextWasFirst);
    return true;
}

bool ChatMessageListModel::setMessages(const QList<ChatDisplayMessage>& messages) {
    if (_disposed)
        return false;
    beginResetModel();
    _messages = messages;
    _rows.clear();
    _learnRowsFrom(0);
    endResetModel();
    return true;
}

UploadProgressChannel* ChatMessageListModel::uploadProgress(const QString& messageId) {
    // The reference into the hash inserts a null entry on first request, which is then filled with
    // a channel owned by this model.
    UploadProgressChannel*& channel = _uploadProgress[messageId];
    if (!channel) {
        channel = new UploadProgressChannel(messageId, this);
        // A channel made after dispose is closed at once, like every channel dispose closed.
        if (_disposed)
            channel->close();
    }
    return channel;
}

void ChatMessageListModel::dispose() {
    if (_disposed)
        return;
    _disposed = true;
    for (UploadProgressChannel* channel : std::as_const(_uploadProgress))
        channel->close();
}

int ChatMessageListModel::rowOf(const QString& id) const {
    return _rows.value(id, -1);
}

// Rows outside the list count as opening a group, so row 0 always opens one and callers may pass
// index + 1 past the end.
bool ChatMessageListModel::_isFirstOfGroup(int row) const {
    return row <= 0 || row >= _messages.size() ||
           _messages.at(row - 1).authorId != _messages.at(row).authorId;
}

// Symmetric to _isFirstOfGroup: the last row and out-of-range rows always close a group.
bool ChatMessageListModel::_isLastOfGroup(int row) const {
    return row < 0 || row + 1 >= _messages.size() ||
           _messages.at(row + 1).authorId != _messages.at(row).authorId;
}

void ChatMessageListModel::_announceGroupEdge(int row, Role role, bool before) {
    // Rows outside the list are ignored, so callers pass neighbours without checking bounds.
    if (row < 0 || row >= _messages.size())
        return;
    if ((role == FirstOfGroupRole ? _isFirstOfGroup(row) : _isLastOfGroup(row)) != before)
        emit dataChanged(index(row), index(row), {role});
}

// Only entries pointing at row or later are erased; an id whose first occurrence lies before row
// keeps its entry.
void ChatMessageListModel::_forgetRowsFrom(int row) {
    for (int i = row; i < _messages.size(); ++i)
        if (const auto it = _rows.constFind(_messages.at(i).id); it != _rows.cend() && *it >= row)
            _rows.erase(it);
}

// Rows are walked in order and an existing entry is never overwritten, so each relearnt id lands
// on its first row from here on, unless it already points earlier.
void ChatMessageListModel::_learnRowsFrom(int row) {
    for (int i = row; i < _messages.size(); ++i)
        if (!_rows.contains(_messages.at(i).id))
            _rows.insert(_messages.at(i).id, i);
}
