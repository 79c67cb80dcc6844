/*
 * Holds the chat messages shown in a QML list and reports each change twice: once through the
 * list-model signals, so views redraw, and then through the operation signal, which names the
 * change, the messages involved and their row. Messages are appended at the end, and are replaced
 * or removed by their id. Row signals always come before the operation signal, so a listener to
 * operation sees the list already changed. After dispose, every change is refused with false,
 * every upload progress channel is closed, and operationsClosed is emitted once.
 */
#include "ui/view_model/HiveChatController.h"

#include <QDateTime>
#include <utility>

HiveChatController::HiveChatController(QObject* parent) : QAbstractListModel(parent) {}

int HiveChatController::rowCount(const QModelIndex& parent) const {
    // A flat list: only the invisible root has rows, so any valid parent has none.
    return parent.isValid() ? 0 : int(_messages.size());
}

QVariant HiveChatController::data(const QModelIndex& index, int role) const {
    // checkIndex turns away other models' indexes, out-of-range rows and child indexes, so the
    // at() below is always in range.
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
        // createdAt is kept as milliseconds since the Unix epoch and handed to QML as a date.
        return QDateTime::fromMSecsSinceEpoch(m.createdAt);
    case StatusRole:
        return m.status;
    case MetadataRole:
        return m.metadata;
    default:
        return {};
    }
}

QHash<int, QByteArray> HiveChatController::roleNames() const {
    // "id" and "text" would clash with QML's own id and with Text.text in a delegate.
    return {{MessageIdRole, "messageId"},     {AuthorIdRole, "authorId"},       {KindRole, "kind"},
            {MessageTextRole, "messageText"}, {MediaSourceRole, "mediaSource"}, {FileNameRole, "fileName"},
            {MimeTypeRole, "mimeType"},       {CreatedAtRole, "createdAt"},     {StatusRole, "status"},
            {MetadataRole, "metadata"}};
}

bool HiveChatController::insertMessage(const ChatDisplayMessage& message) {
    if (_disposed)
        return false;
    // New messages always go after the last row; with 3 messages held, the new one becomes row 3.
    const int index = int(_messages.size());
    beginInsertRows({}, index, index);
    _messages.append(message);
    endInsertRows();
    emit operation(ChatInsertOperation{message, index});
    return true;
}

bool HiveChatController::updateMessage(const ChatDisplayMessage& oldMessage,
                                       const ChatDisplayMessage& newMessage) {
    if (_disposed)
        return false;
    // An equal message is no change: true, with no signal.
    if (oldMessage == newMessage)
        return true;
    // The row is found by the old message's id, so newMessage may carry another id, and later
    // lookups must then use the new one.
    const int index = _indexOfId(oldMessage.id);
    // An unknown id is not treated as a failure: it reports true and emits nothing.
    if (index < 0)
        return true;
    // The replaced message is kept so that the operation can carry both the old and the new value.
    const ChatDisplayMessage replaced = std::exchange(_messages[index], newMessage);
    // No role list is passed, so the view refreshes every role of that one row.
    emit dataChanged(this->index(index), this->index(index));
    emit operation(ChatUpdateOperation{replaced, newMessage, index});
    return true;
}

bool HiveChatController::removeMessage(const ChatDisplayMessage& message) {
    if (_disposed)
        return false;
    const int index = _indexOfId(message.id);
    if (index < 0)
        return true;
    beginRemoveRows({}, index, index);
    // takeAt runs between beginRemoveRows and endRemoveRows so that the view never sees the row
    // count and the rows disagree.
    const ChatDisplayMessage removed = _messages.takeAt(index);
    endRemoveRows();
    emit operation(ChatRemoveOperation{removed, index});
    return true;
}

bool HiveChatController::setMessages(const QList<ChatDisplayMessage>& messages) {
    if (_disposed)
        return false;
    beginResetModel();
    // The list is swapped whole inside a reset, not as per-row inserts and removals.
    _messages = messages;
    endResetModel();
    emit operation(ChatSetOperation{_messages});
    return true;
}

UploadProgressChannel* HiveChatController::uploadProgress(const QString& messageId) {
    // operator[] adds an empty entry on the first request for an id, so each message id has one
    // channel, made here and owned by this controller.
    UploadProgressChannel*& channel = _uploadProgress[messageId];
    if (!channel) {
        channel = new UploadProgressChannel(messageId, this);
        // A channel first asked for after dispose is still made, but closed at once, so callers
        // always get one.
        if (_disposed)
            channel->close();
    }
    return channel;
}

void HiveChatController::dispose() {
    if (_disposed)
        return;
    // The flag is set first, so a second dispose returns early and operationsClosed is emitted
    // only once.
    _disposed = true;
    for (UploadProgressChannel* channel : std::as_const(_uploadProgress))
        channel->close();
    emit operationsClosed();
}

int HiveChatController::_indexOfId(const QString& id) const {
    // A linear scan; if two messages share an id, the first one is the one updated or removed.
    for (int i = 0; i < _messages.size(); ++i)
        if (_messages.at(i).id == id)
            return i;
    return -1;
}
