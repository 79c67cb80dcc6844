#pragma once

#include "ui/view_model/ChatDisplayMessage.h"
#include "ui/view_model/UploadProgressChannel.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>

// The ordered display list of the chat screen, oldest first, in memory only: the rows the chat list view shows,
// each change told to the views as the change of rows it is (so the list view animates it). Messages are found by id alone,
// through an index kept beside the list; with duplicate ids the first one is meant. Consecutive messages of
// one author form a group: each row tells whether it opens or closes its group, and a change that moves a
// group's edge tells the neighbour whose role changed, so delegates never look at their neighbours.
class ChatMessageListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        MessageIdRole = Qt::UserRole + 1,
        AuthorIdRole,
        KindRole, // "text", "image", "file" or "custom"
        MessageTextRole,
        MediaSourceRole,
        FileNameRole,
        MimeTypeRole,
        CreatedAtRole, // a date-time
        StatusRole,
        MetadataRole,
        FirstOfGroupRole, // the previous row has another author, or there is none
        LastOfGroupRole,  // the next row has another author, or there is none
    };
    Q_ENUM(Role)

    explicit ChatMessageListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<ChatDisplayMessage>& messages() const { return _messages; }

    // Each returns false, changing nothing, once the model is disposed.
    // Appends at the end.
    bool insertMessage(const ChatDisplayMessage& message);
    // Puts messages, in their order, before the first row (older history).
    bool prependMessages(const QList<ChatDisplayMessage>& messages);
    // Puts newMessage in place of the first message with oldMessage's id; nothing when the two are equal or
    // the id is not in the list.
    bool updateMessage(const ChatDisplayMessage& oldMessage, const ChatDisplayMessage& newMessage);
    // Removes the first message with message's id, if any.
    bool removeMessage(const ChatDisplayMessage& message);
    // The row of the first message with this id, or -1.
    int rowOf(const QString& id) const;
    // Replaces the whole list by a copy of messages.
    bool setMessages(const QList<ChatDisplayMessage>& messages);

    // The progress channel of a message, made on first request; closed at once when asked for after dispose.
    Q_INVOKABLE UploadProgressChannel* uploadProgress(const QString& messageId);

    // Closes every progress channel; the rows stay as they are from then on.
    void dispose();
    bool isDisposed() const { return _disposed; }

private:
    bool _isFirstOfGroup(int row) const;
    bool _isLastOfGroup(int row) const;
    // Tells the views that a row's group edge changed, when it differs from what it was.
    void _announceGroupEdge(int row, Role role, bool before);
    // The id index of the rows from row on: dropped before they move, learnt again once they have.
    void _forgetRowsFrom(int row);
    void _learnRowsFrom(int row);

    QList<ChatDisplayMessage> _messages;
    // Id → row of the first message with that id.
    QHash<QString, int> _rows;
    QHash<QString, UploadProgressChannel*> _uploadProgress;
    bool _disposed = false;
};
