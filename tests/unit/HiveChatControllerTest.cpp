/*
 * Drives HiveChatController as a Qt list model of chat messages under QAbstractItemModelTester,
 * checking both what it holds and the signals it sends. Each mutation first changes the model,
 * with its rowsInserted, rowsRemoved or dataChanged signals, and only then emits an operation that
 * describes the change with the stored old message and its row. Rows expose role values for a
 * delegate, including whether a message opens or closes a run by the same author. Messages are
 * looked up by id as the first row holding it. After dispose, upload progress channels close and
 * every mutator is refused.
 */
#include "ui/view_model/HiveChatController.h"

#include <QAbstractItemModelTester>
#include <QDateTime>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Builds a text message. The author defaults to "assistant", so calls that pass no author fall
// into the same group.
ChatDisplayMessage text(const QString& id, const QString& body, const QString& author = "assistant") {
    return {.id = id, .authorId = author, .text = body, .createdAt = 1700000000000};
}

// Indexed by op.index(), so the order must follow the alternatives of the ChatOperation variant.
constexpr const char* kOperationNames[] = {"insert", "update", "remove", "set"};

// A controller under the model tester, which aborts on any inconsistency between what the model reports and
// what it holds, with every operation and model signal recorded in order.
class HiveChatControllerTest : public ::testing::Test {
protected:
    // The operation signal is connected twice. The first handler keeps the payload, and the second
    // logs its name among the model signals, so tests can check that the operation comes after
    // them.
    void SetUp() override {
        tester = std::make_unique<QAbstractItemModelTester>(
            &controller, QAbstractItemModelTester::FailureReportingMode::Fatal);
        QObject::connect(&controller, &HiveChatController::operation,
                         [this](const ChatOperation& op) { operations.push_back(op); });
        QObject::connect(&controller, &QAbstractItemModel::rowsInserted,
                         [this](const QModelIndex&, int first, int) {
                             events.push_back("rowsInserted " + std::to_string(first));
                         });
        QObject::connect(&controller, &QAbstractItemModel::rowsRemoved,
                         [this](const QModelIndex&, int first, int) {
                             events.push_back("rowsRemoved " + std::to_string(first));
                         });
        QObject::connect(&controller, &QAbstractItemModel::dataChanged,
                         [this](const QModelIndex& from, const QModelIndex&) {
                             events.push_back("dataChanged " + std::to_string(from.row()));
                         });
        QObject::connect(&controller, &QAbstractItemModel::modelReset,
                         [this] { events.push_back("modelReset"); });
        QObject::connect(&controller, &HiveChatController::operation, [this](const ChatOperation& op) {
            events.push_back(std::string("operation ") + kOperationNames[op.index()]);
        });
    }

    // Message ids in row order, read through messages() rather than through the model roles.
    QStringList ids() const {
        QStringList out;
        for (const ChatDisplayMessage& m : controller.messages())
            out << m.id;
        return out;
    }

    // Declared before tester, so the tester, which points at it, is destroyed first.
    HiveChatController controller;
    std::unique_ptr<QAbstractItemModelTester> tester;
    std::vector<ChatOperation> operations;
    std::vector<std::string> events;
};

TEST_F(HiveChatControllerTest, InsertAppendsAndAnnouncesAfterTheModelChanged) {
    const ChatDisplayMessage a = text("a", "one");
    const ChatDisplayMessage b = text("b", "two", "me");
    EXPECT_TRUE(controller.insertMessage(a));
    EXPECT_TRUE(controller.insertMessage(b));

    EXPECT_EQ(ids(), QStringList({"a", "b"}));
    ASSERT_EQ(operations.size(), 2u);
    EXPECT_EQ(std::get<ChatInsertOperation>(operations[0]), (ChatInsertOperation{a, 0}));
    EXPECT_EQ(std::get<ChatInsertOperation>(operations[1]), (ChatInsertOperation{b, 1}));
    // No dataChanged for row 0 follows the second insert: b is by "me", so a still closes its
    // group.
    EXPECT_EQ(events, (std::vector<std::string>{"rowsInserted 0", "operation insert", "rowsInserted 1",
                                                "operation insert"}));
}

TEST_F(HiveChatControllerTest, RolesCarryWhatADelegateDraws) {
    const ChatDisplayMessage image{.id = "x#media0",
                                   .authorId = "assistant",
                                   .kind = ChatDisplayMessage::Kind::Image,
                                   .source = "https://example.com/a.png",
                                   .fileName = "a.png",
                                   .mimeType = "image/png",
                                   .createdAt = 1700000000123};
    const ChatDisplayMessage typing{.id = "t",
                                    .authorId = "system",
                                    .kind = ChatDisplayMessage::Kind::Custom,
                                    .metadata = {{"type", "typing"}}};
    controller.insertMessage(image);
    controller.insertMessage(typing);

    // Roles are looked up by name through roleNames(), so these checks do not depend on the
    // numeric role values.
    const QHash<int, QByteArray> names = controller.roleNames();
    const auto value = [&](int row, const char* role) {
        return controller.data(controller.index(row), names.key(role));
    };
    EXPECT_EQ(value(0, "messageId").toString(), "x#media0");
    EXPECT_EQ(value(0, "authorId").toString(), "assistant");
    EXPECT_EQ(value(0, "kind").toString(), "image");
    EXPECT_EQ(value(0, "mediaSource").toString(), "https://example.com/a.png");
    EXPECT_EQ(value(0, "fileName").toString(), "a.png");
    EXPECT_EQ(value(0, "mimeType").toString(), "image/png");
    EXPECT_EQ(value(0, "createdAt").toDateTime(), QDateTime::fromMSecsSinceEpoch(1700000000123));
    // No status was given, yet the role reads "seen".
    EXPECT_EQ(value(0, "status").toString(), "seen");
    EXPECT_EQ(value(1, "kind").toString(), "custom");
    EXPECT_EQ(value(1, "metadata").toMap().value("type").toString(), "typing");
    // A custom message without text reads as an empty string, not as an invalid value.
    EXPECT_EQ(value(1, "messageText").toString(), "");
}

TEST_F(HiveChatControllerTest, UpdateReplacesTheFirstMessageWithTheSameId) {
    const ChatDisplayMessage first = text("dup", "first");
    const ChatDisplayMessage second = text("dup", "second");
    controller.insertMessage(text("other", "x"));
    controller.insertMessage(first);
    controller.insertMessage(second);
    operations.clear();
    events.clear();

    // Found by id alone: the old message passed in need not match the stored content.
    const ChatDisplayMessage grown = text("dup", "first, grown");
    EXPECT_TRUE(controller.updateMessage(text("dup", "stale"), grown));

    EXPECT_EQ(controller.messages().at(1), grown);
    EXPECT_EQ(controller.messages().at(2), second);
    ASSERT_EQ(operations.size(), 1u);
    // The operation carries the stored message from row 1, not the stale one passed in. Only row 1
    // is reported because its neighbours keep the same author.
    EXPECT_EQ(std::get<ChatUpdateOperation>(operations[0]), (ChatUpdateOperation{first, grown, 1}));
    EXPECT_EQ(events, (std::vector<std::string>{"dataChanged 1", "operation update"}));
}

// A no-op update, and an update or removal of an absent id, still return true but emit nothing;
// false is kept for a disposed controller.
TEST_F(HiveChatControllerTest, UpdatesThatChangeNothingAnnounceNothing) {
    const ChatDisplayMessage a = text("a", "one");
    controller.insertMessage(a);
    operations.clear();
    events.clear();

    EXPECT_TRUE(controller.updateMessage(a, a));
    EXPECT_TRUE(controller.updateMessage(text("missing", "x"), text("missing", "y")));
    EXPECT_TRUE(controller.removeMessage(text("missing", "x")));

    EXPECT_EQ(controller.messages(), QList<ChatDisplayMessage>{a});
    EXPECT_TRUE(operations.empty());
    EXPECT_TRUE(events.empty());
}

TEST_F(HiveChatControllerTest, RemoveTakesTheFirstMessageWithTheIdAndReportsWhereItStood) {
    const ChatDisplayMessage typing{
        .id = "t", .authorId = "system", .kind = ChatDisplayMessage::Kind::Custom};
    controller.insertMessage(text("a", "one"));
    controller.insertMessage(typing);
    controller.insertMessage(text("t", "same id, later"));
    operations.clear();
    events.clear();

    EXPECT_TRUE(controller.removeMessage(ChatDisplayMessage{.id = "t"}));

    EXPECT_EQ(ids(), QStringList({"a", "t"}));
    EXPECT_EQ(controller.messages().at(1).text, "same id, later");
    EXPECT_EQ(controller.rowOf("t"), 1);
    ASSERT_EQ(operations.size(), 1u);
    // The removal reports the stored typing message, not the bare placeholder passed in, together
    // with the row it left.
    EXPECT_EQ(std::get<ChatRemoveOperation>(operations[0]), (ChatRemoveOperation{typing, 1}));
    // The two assistant messages now meet: the first no longer closes a group, the second no longer opens
    // one.
    EXPECT_EQ(events, (std::vector<std::string>{"rowsRemoved 1", "dataChanged 0", "dataChanged 1",
                                                "operation remove"}));
}

TEST_F(HiveChatControllerTest, SetMessagesKeepsItsOwnCopy) {
    controller.insertMessage(text("old", "gone"));
    // Only operations are cleared, because this test never checks events.
    operations.clear();

    QList<ChatDisplayMessage> list{text("a", "one"), text("b", "two")};
    EXPECT_TRUE(controller.setMessages(list));
    // A copy taken before the caller's edits, to compare with what the set operation carried.
    const QList<ChatDisplayMessage> announced = list;
    list[0].text = "changed by the caller";
    list.append(text("c", "three"));

    EXPECT_EQ(ids(), QStringList({"a", "b"}));
    EXPECT_EQ(controller.messages().at(0).text, "one");
    EXPECT_EQ(controller.rowCount(), 2);
    ASSERT_EQ(operations.size(), 1u);
    EXPECT_EQ(std::get<ChatSetOperation>(operations[0]).messages, announced);
}

TEST_F(HiveChatControllerTest, EachRowTellsWhetherItOpensOrClosesItsAuthorsGroup) {
    // Renders each row as its id, with "[" before it when it opens its author's group and "]"
    // after it when it closes one.
    const auto edges = [&] {
        QStringList out;
        const QHash<int, QByteArray> names = controller.roleNames();
        for (int row = 0; row < controller.rowCount(); ++row)
            out << QStringLiteral("%1%2%3")
                       .arg(controller.data(controller.index(row), names.key("firstOfGroup")).toBool() ? "["
                                                                                                       : "")
                       .arg(controller.messages().at(row).id)
                       .arg(controller.data(controller.index(row), names.key("lastOfGroup")).toBool() ? "]"
                                                                                                      : "");
        return out.join(' ');
    };
    // The rows told of a change, with the roles they were told about; empty roles mean the whole row.
    std::vector<std::pair<int, QList<int>>> told;
    QObject::connect(&controller, &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex& from, const QModelIndex&, const QList<int>& roles) {
                         told.push_back({from.row(), roles});
                     });
    const QList<int> first{HiveChatController::FirstOfGroupRole};
    const QList<int> last{HiveChatController::LastOfGroupRole};

    controller.setMessages({text("u1", "q", "me"), text("a1", "x"), text("a2", "y")});
    EXPECT_EQ(edges(), "[u1] [a1 a2]");

    controller.insertMessage(text("a3", "z"));
    EXPECT_EQ(edges(), "[u1] [a1 a2 a3]");
    // Appending a3 after a2 takes the closing edge from a2, so only a2's LastOfGroupRole is
    // reported.
    EXPECT_EQ(told, (std::vector<std::pair<int, QList<int>>>{{2, last}}));

    told.clear();
    controller.insertMessage(text("u2", "again", "me"));
    EXPECT_EQ(edges(), "[u1] [a1 a2 a3] [u2]");
    EXPECT_TRUE(told.empty()) << "a3 closed its group before and still does";

    told.clear();
    // Changing a2's author splits the assistant run. Row 2 changes as a whole, a1 now closes its
    // group and a3 now opens one.
    controller.updateMessage(text("a2", ""), text("a2", "y", "me"));
    EXPECT_EQ(edges(), "[u1] [a1] [a2] [a3] [u2]");
    EXPECT_EQ(told, (std::vector<std::pair<int, QList<int>>>{{2, {}}, {1, last}, {3, first}}));

    told.clear();
    // The prepended rows differ in author from each other and from u1, so no existing row changes
    // an edge. The new rows themselves are not reported through dataChanged.
    controller.prependMessages({text("o1", "older", "me"), text("o2", "older")});
    EXPECT_EQ(edges(), "[o1] [o2] [u1] [a1] [a2] [a3] [u2]");
    EXPECT_TRUE(told.empty());
    // o0 (assistant) lands before o1 (me), so nothing changes. told is not cleared here, and the
    // final check shows this step added nothing.
    controller.prependMessages({text("o0", "oldest")});
    EXPECT_EQ(edges(), "[o0] [o1] [o2] [u1] [a1] [a2] [a3] [u2]");
    // p joins o0's group, so o0, now at row 1, loses only its opening edge.
    controller.prependMessages({text("p", "oldest of all")});
    EXPECT_EQ(edges(), "[p o0] [o1] [o2] [u1] [a1] [a2] [a3] [u2]");
    EXPECT_EQ(told, (std::vector<std::pair<int, QList<int>>>{{1, first}}));
}

TEST_F(HiveChatControllerTest, MessagesAreFoundByIdWhereverTheyMoved) {
    controller.setMessages({text("a", "1"), text("b", "2"), text("a", "dup")});
    controller.prependMessages({text("o", "older")});
    controller.insertMessage(text("c", "3"));
    // Rows are now o, a, b, a (dup), c. rowOf returns the first match, so the duplicate at row 3
    // is never found.
    EXPECT_EQ(controller.rowOf("o"), 0);
    EXPECT_EQ(controller.rowOf("a"), 1);
    EXPECT_EQ(controller.rowOf("b"), 2);
    EXPECT_EQ(controller.rowOf("c"), 4);
    EXPECT_EQ(controller.rowOf("missing"), -1);

    // Removing by id takes row 1, which shifts b, the duplicate and c up by one.
    controller.removeMessage(text("a", ""));
    EXPECT_EQ(controller.rowOf("a"), 2) << "the duplicate further down is now the first";
    EXPECT_EQ(controller.rowOf("b"), 1);
    EXPECT_EQ(controller.rowOf("c"), 3);

    // An update may change the id, after which the old id is no longer found.
    controller.updateMessage(text("b", ""), text("renamed", "2"));
    EXPECT_EQ(controller.rowOf("b"), -1);
    EXPECT_EQ(controller.rowOf("renamed"), 1);
    controller.setMessages({});
    EXPECT_EQ(controller.rowOf("c"), -1);
}

TEST_F(HiveChatControllerTest, UploadProgressChannelsAreMadeOnRequestAndClosedAtDispose) {
    // Channels are cached per message id: the same id returns the same object, and another id gets
    // a new one.
    UploadProgressChannel* channel = controller.uploadProgress("m1");
    EXPECT_EQ(controller.uploadProgress("m1"), channel);
    EXPECT_NE(controller.uploadProgress("m2"), channel);

    QSignalSpy progress(channel, &UploadProgressChannel::progressChanged);
    channel->report(0.25);
    // The out-of-range 1.5 still emits, but the stored value is capped at 1.0.
    channel->report(1.5);
    EXPECT_EQ(progress.count(), 2);
    EXPECT_EQ(progress.at(1).at(0).toDouble(), 1.0);

    QSignalSpy closed(&controller, &HiveChatController::operationsClosed);
    // dispose closes channels already handed out, m2 included, and emits operationsClosed exactly
    // once.
    controller.dispose();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_TRUE(channel->isClosed());
    EXPECT_TRUE(controller.uploadProgress("m2")->isClosed());
    // A closed channel ignores further reports and keeps its last value.
    channel->report(0.5);
    EXPECT_EQ(channel->progress(), 1.0);
    // A channel asked for only after dispose is closed from the start.
    EXPECT_TRUE(controller.uploadProgress("late")->isClosed());
}

// After dispose every mutator returns false and leaves both the rows and the signals untouched.
TEST_F(HiveChatControllerTest, OperationsAfterDisposeAreRefused) {
    const ChatDisplayMessage a = text("a", "one");
    controller.insertMessage(a);
    controller.dispose();
    operations.clear();
    events.clear();

    EXPECT_FALSE(controller.insertMessage(text("b", "two")));
    EXPECT_FALSE(controller.updateMessage(a, text("a", "new")));
    EXPECT_FALSE(controller.removeMessage(a));
    EXPECT_FALSE(controller.setMessages({}));
    EXPECT_FALSE(controller.prependMessages({text("o", "older")}));

    EXPECT_EQ(controller.messages(), QList<ChatDisplayMessage>{a});
    EXPECT_TRUE(operations.empty());
    EXPECT_TRUE(events.empty());
}

} // namespace
