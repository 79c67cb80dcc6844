/*
 * Tests ChatMessageListModel, a Qt list model of display bubbles. It covers appending, update and
 * removal by id, whole-list replacement, prepending older messages, row lookup by id, group-edge
 * roles, upload progress channels and disposal. The fixture wraps the model in
 * QAbstractItemModelTester in fatal mode, so any mismatch between signals and contents aborts the
 * run. It also logs rowsInserted, rowsRemoved, dataChanged and modelReset in order, letting tests
 * compare exact signal sequences. Once dispose has run, every mutator returns false and leaves
 * contents and signals untouched.
 */
#include "ui/view_model/ChatMessageListModel.h"

#include <QAbstractItemModelTester>
#include <QDateTime>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// A fixed createdAt makes equal arguments give equal messages; the assistant default puts
// consecutive calls into one author group.
ChatDisplayMessage text(const QString& id, const QString& body, const QString& author = "assistant") {
    return {.id = id, .authorId = author, .text = body, .createdAt = 1700000000000};
}

// A list under the model tester, which aborts on any inconsistency between what the model reports and what
// it holds, with every model signal recorded in order.
class ChatMessageListModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Attached after the model exists; declared after list, so it is destroyed first and never
        // checks a dead model.
        tester = std::make_unique<QAbstractItemModelTester>(
            &list, QAbstractItemModelTester::FailureReportingMode::Fatal);
        // Only the first row of each range is logged; the tests compare against that.
        QObject::connect(&list, &QAbstractItemModel::rowsInserted,
                         [this](const QModelIndex&, int first, int) {
                             events.push_back("rowsInserted " + std::to_string(first));
                         });
        QObject::connect(&list, &QAbstractItemModel::rowsRemoved,
                         [this](const QModelIndex&, int first, int) {
                             events.push_back("rowsRemoved " + std::to_string(first));
                         });
        // Roles are ignored here; the group-edge test connects its own slot to see them.
        QObject::connect(&list, &QAbstractItemModel::dataChanged,
                         [this](const QModelIndex& from, const QModelIndex&) {
                             events.push_back("dataChanged " + std::to_string(from.row()));
                         });
        QObject::connect(&list, &QAbstractItemModel::modelReset,
                         [this] { events.push_back("modelReset"); });
    }

    // Ids in row order, read from the model's own copy.
    QStringList ids() const {
        QStringList out;
        for (const ChatDisplayMessage& m : list.messages())
            out << m.id;
        return out;
    }

    ChatMessageListModel list;
    std::unique_ptr<QAbstractItemModelTester> tester;
    std::vector<std::string> events;
};

// a is assistant and b is "me", so appending b touches no neighbour's group edge and only
// rowsInserted is emitted.
TEST_F(ChatMessageListModelTest, InsertAppendsAndTellsTheViewsOfTheNewRow) {
    const ChatDisplayMessage a = text("a", "one");
    const ChatDisplayMessage b = text("b", "two", "me");
    EXPECT_TRUE(list.insertMessage(a));
    EXPECT_TRUE(list.insertMessage(b));

    EXPECT_EQ(list.messages(), (QList<ChatDisplayMessage>{a, b}));
    EXPECT_EQ(events, (std::vector<std::string>{"rowsInserted 0", "rowsInserted 1"}));
}

// Values are looked up by role name, as a delegate would. kind comes back as a lowercase string
// and createdAt as a QDateTime from milliseconds. A typing bubble with no text reads as an empty
// string.
TEST_F(ChatMessageListModelTest, RolesCarryWhatADelegateDraws) {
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
    list.insertMessage(image);
    list.insertMessage(typing);

    const QHash<int, QByteArray> names = list.roleNames();
    // QHash::key returns 0 for a missing name, so a misspelled role would silently query role 0.
    const auto value = [&](int row, const char* role) {
        return list.data(list.index(row), names.key(role));
    };
    EXPECT_EQ(value(0, "messageId").toString(), "x#media0");
    EXPECT_EQ(value(0, "authorId").toString(), "assistant");
    EXPECT_EQ(value(0, "kind").toString(), "image");
    EXPECT_EQ(value(0, "mediaSource").toString(), "https://example.com/a.png");
    EXPECT_EQ(value(0, "fileName").toString(), "a.png");
    EXPECT_EQ(value(0, "mimeType").toString(), "image/png");
    EXPECT_EQ(value(0, "createdAt").toDateTime(), QDateTime::fromMSecsSinceEpoch(1700000000123));
    EXPECT_EQ(value(0, "status").toString(), "seen");
    EXPECT_EQ(value(1, "kind").toString(), "custom");
    EXPECT_EQ(value(1, "metadata").toMap().value("type").toString(), "typing");
    EXPECT_EQ(value(1, "messageText").toString(), "");
}

// Rows 1 and 2 share "dup"; the update must hit row 1 only.
TEST_F(ChatMessageListModelTest, UpdateReplacesTheFirstMessageWithTheSameId) {
    const ChatDisplayMessage first = text("dup", "first");
    const ChatDisplayMessage second = text("dup", "second");
    list.insertMessage(text("other", "x"));
    list.insertMessage(first);
    list.insertMessage(second);
    events.clear();

    // Found by id alone: the old message passed in need not match the stored content.
    const ChatDisplayMessage grown = text("dup", "first, grown");
    // The old argument supplies only the id; its stale text is never compared.
    EXPECT_TRUE(list.updateMessage(text("dup", "stale"), grown));

    EXPECT_EQ(list.messages().at(1), grown);
    EXPECT_EQ(list.messages().at(2), second);
    // All three rows keep the assistant author, so no group edge moves and row 1 is the only row
    // reported.
    EXPECT_EQ(events, (std::vector<std::string>{"dataChanged 1"}));
}

// Each of these calls returns true yet emits nothing: an identical update, an update of a missing
// id, and a removal of a missing id.
TEST_F(ChatMessageListModelTest, UpdatesThatChangeNothingAnnounceNothing) {
    const ChatDisplayMessage a = text("a", "one");
    list.insertMessage(a);
    events.clear();

    EXPECT_TRUE(list.updateMessage(a, a));
    EXPECT_TRUE(list.updateMessage(text("missing", "x"), text("missing", "y")));
    EXPECT_TRUE(list.removeMessage(text("missing", "x")));

    EXPECT_EQ(list.messages(), QList<ChatDisplayMessage>{a});
    EXPECT_TRUE(events.empty());
}

// Row 1 (typing, by system) sits between two assistant rows; the later row also uses id "t".
TEST_F(ChatMessageListModelTest, RemoveTakesTheFirstMessageWithTheIdAndReportsWhereItStood) {
    const ChatDisplayMessage typing{
        .id = "t", .authorId = "system", .kind = ChatDisplayMessage::Kind::Custom};
    list.insertMessage(text("a", "one"));
    list.insertMessage(typing);
    list.insertMessage(text("t", "same id, later"));
    events.clear();

    // Matched by id alone; the argument carries no other fields.
    EXPECT_TRUE(list.removeMessage(ChatDisplayMessage{.id = "t"}));

    // Row 0 loses lastOfGroup and row 1 loses firstOfGroup, which is why two dataChanged follow
    // the removal.
    EXPECT_EQ(ids(), QStringList({"a", "t"}));
    EXPECT_EQ(list.messages().at(1).text, "same id, later");
    EXPECT_EQ(list.rowOf("t"), 1);
    // The two assistant messages now meet: the first no longer closes a group, the second no longer opens
    // one.
    EXPECT_EQ(events, (std::vector<std::string>{"rowsRemoved 1", "dataChanged 0", "dataChanged 1"}));
}

// setMessages emits one modelReset and no row signals.
TEST_F(ChatMessageListModelTest, SetMessagesKeepsItsOwnCopy) {
    list.insertMessage(text("old", "gone"));
    events.clear();

    QList<ChatDisplayMessage> rows{text("a", "one"), text("b", "two")};
    EXPECT_TRUE(list.setMessages(rows));
    const QList<ChatDisplayMessage> given = rows;
    // Changes to the caller's list afterwards must not reach the model.
    rows[0].text = "changed by the caller";
    rows.append(text("c", "three"));

    EXPECT_EQ(list.messages(), given);
    EXPECT_EQ(list.rowCount(), 2);
    EXPECT_EQ(events, std::vector<std::string>{"modelReset"});
}

TEST_F(ChatMessageListModelTest, EachRowTellsWhetherItOpensOrClosesItsAuthorsGroup) {
    // Renders each row as its id, prefixed "[" if it opens an author group and suffixed "]" if it
    // closes one, rows joined by spaces; "[a1 a2]" means a1 opens and a2 closes one group.
    const auto edges = [&] {
        QStringList out;
        const QHash<int, QByteArray> names = list.roleNames();
        for (int row = 0; row < list.rowCount(); ++row)
            out << QStringLiteral("%1%2%3")
                       .arg(list.data(list.index(row), names.key("firstOfGroup")).toBool() ? "["
                                                                                                       : "")
                       .arg(list.messages().at(row).id)
                       .arg(list.data(list.index(row), names.key("lastOfGroup")).toBool() ? "]"
                                                                                                      : "");
        return out.join(' ');
    };
    // The rows told of a change, with the roles they were told about; empty roles mean the whole row.
    std::vector<std::pair<int, QList<int>>> told;
    // This overload also receives the roles list, which the fixture's own logger drops.
    QObject::connect(&list, &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex& from, const QModelIndex&, const QList<int>& roles) {
                         told.push_back({from.row(), roles});
                     });
    const QList<int> first{ChatMessageListModel::FirstOfGroupRole};
    const QList<int> last{ChatMessageListModel::LastOfGroupRole};

    list.setMessages({text("u1", "q", "me"), text("a1", "x"), text("a2", "y")});
    EXPECT_EQ(edges(), "[u1] [a1 a2]");

    // a3 joins the assistant group, so a2 stops closing it and is told on row 2 with only
    // LastOfGroupRole; a3's arrival shows as an insertion, not here.
    list.insertMessage(text("a3", "z"));
    EXPECT_EQ(edges(), "[u1] [a1 a2 a3]");
    EXPECT_EQ(told, (std::vector<std::pair<int, QList<int>>>{{2, last}}));

    told.clear();
    list.insertMessage(text("u2", "again", "me"));
    EXPECT_EQ(edges(), "[u1] [a1 a2 a3] [u2]");
    EXPECT_TRUE(told.empty()) << "a3 closed its group before and still does";

    told.clear();
    // a2 changes author to "me". Its own row is reported whole (empty roles), then a1 (row 1) now
    // closes and a3 (row 3) now opens, in that order.
    list.updateMessage(text("a2", ""), text("a2", "y", "me"));
    EXPECT_EQ(edges(), "[u1] [a1] [a2] [a3] [u2]");
    EXPECT_EQ(told, (std::vector<std::pair<int, QList<int>>>{{2, {}}, {1, last}, {3, first}}));

    told.clear();
    // o2 (assistant) lands before u1 (me), so no existing row's edge changes.
    list.prependMessages({text("o1", "older", "me"), text("o2", "older")});
    EXPECT_EQ(edges(), "[o1] [o2] [u1] [a1] [a2] [a3] [u2]");
    EXPECT_TRUE(told.empty());
    list.prependMessages({text("o0", "oldest")});
    EXPECT_EQ(edges(), "[o0] [o1] [o2] [u1] [a1] [a2] [a3] [u2]");
    // p and o0 are both assistant, so o0, now row 1, stops opening a group; told was not cleared
    // since the earlier prepends, which shows they reported nothing.
    list.prependMessages({text("p", "oldest of all")});
    EXPECT_EQ(edges(), "[p o0] [o1] [o2] [u1] [a1] [a2] [a3] [u2]");
    EXPECT_EQ(told, (std::vector<std::pair<int, QList<int>>>{{1, first}}));
}

TEST_F(ChatMessageListModelTest, MessagesAreFoundByIdWhereverTheyMoved) {
    // Duplicate "a" at rows 0 and 2; after the prepend they sit at rows 1 and 3, and rowOf returns
    // the first.
    list.setMessages({text("a", "1"), text("b", "2"), text("a", "dup")});
    list.prependMessages({text("o", "older")});
    list.insertMessage(text("c", "3"));
    EXPECT_EQ(list.rowOf("o"), 0);
    EXPECT_EQ(list.rowOf("a"), 1);
    EXPECT_EQ(list.rowOf("b"), 2);
    EXPECT_EQ(list.rowOf("c"), 4);
    EXPECT_EQ(list.rowOf("missing"), -1);

    // Removing the first "a" moves the later duplicate to row 2 and shifts b and c up by one.
    list.removeMessage(text("a", ""));
    EXPECT_EQ(list.rowOf("a"), 2) << "the duplicate further down is now the first";
    EXPECT_EQ(list.rowOf("b"), 1);
    EXPECT_EQ(list.rowOf("c"), 3);

    // An update may change the id, after which the old id is no longer found.
    list.updateMessage(text("b", ""), text("renamed", "2"));
    EXPECT_EQ(list.rowOf("b"), -1);
    EXPECT_EQ(list.rowOf("renamed"), 1);
    list.setMessages({});
    EXPECT_EQ(list.rowOf("c"), -1);
}

// A channel is created on first request per id and the same pointer is returned afterwards;
// another id gets a different one.
TEST_F(ChatMessageListModelTest, UploadProgressChannelsAreMadeOnRequestAndClosedAtDispose) {
    UploadProgressChannel* channel = list.uploadProgress("m1");
    EXPECT_EQ(list.uploadProgress("m1"), channel);
    EXPECT_NE(list.uploadProgress("m2"), channel);

    QSignalSpy progress(channel, &UploadProgressChannel::progressChanged);
    channel->report(0.25);
    // 1.5 is clamped to 1.0; each report emits progressChanged, so two reports give two signals.
    channel->report(1.5);
    EXPECT_EQ(progress.count(), 2);
    EXPECT_EQ(progress.at(1).at(0).toDouble(), 1.0);

    // dispose closes every channel handed out, including m2, which never reported.
    list.dispose();
    EXPECT_TRUE(channel->isClosed());
    EXPECT_TRUE(list.uploadProgress("m2")->isClosed());
    // A closed channel ignores reports, so progress stays at the 1.0 reached before dispose.
    channel->report(0.5);
    EXPECT_EQ(channel->progress(), 1.0);
    // A channel asked for only after dispose is closed from the start.
    EXPECT_TRUE(list.uploadProgress("late")->isClosed());
}

// After dispose each mutator returns false, the list still holds a, and no signal fires.
TEST_F(ChatMessageListModelTest, OperationsAfterDisposeAreRefused) {
    const ChatDisplayMessage a = text("a", "one");
    list.insertMessage(a);
    list.dispose();
    events.clear();

    EXPECT_FALSE(list.insertMessage(text("b", "two")));
    EXPECT_FALSE(list.updateMessage(a, text("a", "new")));
    EXPECT_FALSE(list.removeMessage(a));
    EXPECT_FALSE(list.setMessages({}));
    EXPECT_FALSE(list.prependMessages({text("o", "older")}));

    EXPECT_EQ(list.messages(), QList<ChatDisplayMessage>{a});
    EXPECT_TRUE(events.empty());
}

} // namespace
