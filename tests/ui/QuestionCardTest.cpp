/*
 * Drives the question card above the composer through a fake gateway, the way a user would. Each
 * test sends a "question.requested" event with a prompt record and waits until the card shows it.
 * It then clicks options or types, and reads back the params of the "question.resolve" requests
 * the gateway received. The fixture installs its "question.list" and "question.resolve" handlers
 * and adds a second session before the base SetUp runs. While holdAnswers is set, resolve requests
 * are kept unanswered so the card's waiting state and a refusal can be checked. After each step,
 * settle gives the card time to lay out before the next click.
 */
#include "support/GatewayShellTest.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QStyleHints>
#include <QRegularExpression>
#include <QTest>

namespace {

// Session key of the open session: the default session for prompt, and the row that must show no
// badge when another session is asked.
const std::string kMain = "agent:main:main";

// The flags object is merged over the base record with update, so keys such as isOther,
// multiSelect or isSecret are added, and a flag named like a base key would replace it.
Json question(const std::string& id, const std::string& text, Json options, Json flags = Json::object()) {
    // The header is the same text for every question, which the first test reads back.
    Json q{{"questionId", id}, {"header", "部署"}, {"question", text}, {"options", std::move(options)}};
    q.update(flags);
    return q;
}

// Builds option objects that carry only a label, e.g. {"dev", "prod"} gives
// [{"label":"dev"},{"label":"prod"}].
Json choices(std::initializer_list<const char*> labels) {
    Json out = Json::array();
    for (const char* label : labels)
        out.push_back({{"label", label}});
    return out;
}

// A prompt of the agent in a session, waiting fifteen minutes.
Json prompt(const std::string& id, Json questions, const std::string& session = kMain, qint64 createdAtMs = 1) {
    // expiresAtMs is now plus 900000 ms, i.e. 15 minutes, so the countdown starts just under
    // 15:00; the first test accepts 14 or 15 minutes for that reason.
    return Json{{"id", id},
                {"questions", std::move(questions)},
                {"agentId", "main"},
                {"sessionKey", session},
                {"createdAtMs", createdAtMs},
                {"expiresAtMs", QDateTime::currentMSecsSinceEpoch() + 900000},
                {"status", "pending"}};
}

// The card above the composer, fed by a gateway whose agent asks the user.
class QuestionCardTest : public GatewayShellTest {
protected:
    // Scopes, handlers and the extra session are set before the base SetUp, which is called last,
    // so they are already in place when it runs.
    void SetUp() override {
        gateway.hello["auth"]["scopes"] = {"operator.read", "operator.write", "operator.questions"};
        // Answers with the listed member, an empty array unless a test fills it, so no question is
        // pending at start.
        gateway.methods["question.list"] = [this](const Json& r) {
            return FakeGateway::ok(r, Json{{"questions", listed}});
        };
        // While holdAnswers is true, the request goes into held and nullopt is returned, so no
        // reply is sent until the test sends one itself from held[0]; otherwise
        // FakeGateway::questionResolved answers it at once.
        gateway.methods["question.resolve"] = [this](const Json& r) -> std::optional<Json> {
            if (holdAnswers) {
                held << r;
                return std::nullopt;
            }
            return FakeGateway::questionResolved(r);
        };
        // A second session, for the questions asked there.
        sessions.push_back({{"key", "agent:main:other"}, {"displayName", "Other"}, {"agentId", "main"}});
        GatewayShellTest::SetUp();
    }

    QQuickItem* card() { return driver->find("questionCard"); }
    // Looks for a named part inside the card only, so items with the same name elsewhere in the
    // window are not matched.
    QQuickItem* part(const QString& name) { return driver->find(name, card()); }
    // A missing part yields a "<no name>" marker instead of an empty string, so a failed
    // comparison names the absent part.
    QString textOf(const QString& name) {
        QQuickItem* item = part(name);
        return item ? item->property("text").toString() : QString("<no " + name + ">");
    }
    // Visibility alone is not enough: a card that is visible but collapsed to zero height counts
    // as not shown.
    bool cardShown() {
        QQuickItem* c = card();
        return c && c->isVisible() && c->height() > 0;
    }
    // Shows the prompt as the gateway announces it, once the card has it.
    void ask(const Json& record) {
        // The event alone does not show anything synchronously; the wait below covers the delivery
        // and layout.
        gateway.sendEvent("question.requested", record);
        // Only questions[0] is read, so every record passed to ask needs at least one question.
        const QString text = QString::fromStdString(record["questions"][0]["question"].get<std::string>());
        // Only the last three characters are compared, so a question whose displayed form differs
        // earlier in the string still matches. The refusal test relies on this, since its
        // direction marks are replaced with visible marks.
        ASSERT_TRUE(QTest::qWaitFor([&] { return cardShown() && textOf("questionText").endsWith(text.right(3)); },
                                    3000));
        settle();
    }
    // The card lays out what it shows before a hand can reach it.
    static void settle() { QTest::qWait(200); }
    // The params of the answers the gateway was sent, oldest first.
    QList<Json> answers() {
        QList<Json> out;
        // Each entry is the params of one resolve request, in the order the gateway recorded them.
        for (const Json& r : gateway.requests("question.resolve"))
            out << r["params"];
        return out;
    }
    // Waits for an exact count of all answers sent so far, so a second answer in the same test is
    // awaited with 2.
    bool answered(int count) {
        return QTest::qWaitFor([&] { return answers().size() == count; }, 3000);
    }

    // Returned by question.list; tests may fill it before SetUp to have questions pending at
    // start.
    Json listed = Json::array();
    // Set to keep resolve requests unanswered; see the handler in SetUp.
    bool holdAnswers = false;
    // The resolve requests kept unanswered while holdAnswers is true, oldest first.
    QList<Json> held;
};

// One question with isOther set: the card shows every part, and a single click on an option sends
// the answer without a confirm step.
TEST_F(QuestionCardTest, ShowsTheQuestionAndAChoiceAnswersIt) {
    EXPECT_FALSE(cardShown());
    ask(prompt("p1", {question("target", "部署到哪里？",
                               Json::array({{{"label", "Staging"}}, {{"label", "Production"}, {"description", "真实用户"}}}),
                               {{"isOther", true}})}));
    EXPECT_EQ(textOf("questionHeader"), "部署");
    EXPECT_EQ(textOf("questionText"), "部署到哪里？");
    EXPECT_EQ(textOf("questionOption:0"), "Staging");
    EXPECT_EQ(textOf("questionOption:1"), "Production");
    EXPECT_EQ(textOf("questionOther"), "其他…");
    EXPECT_EQ(textOf("questionSkip"), "跳过");
    // Accepts a prefix, then 14 or 15 minutes and two-digit seconds, because a few seconds may
    // pass between building the prompt and reading the countdown.
    EXPECT_TRUE(QRegularExpression("^剩余 1[45]:\\d\\d$").match(textOf("questionCountdown")).hasMatch())
        << textOf("questionCountdown").toStdString();
    // One question: no stepper; a single choice needs no confirming.
    EXPECT_FALSE(part("questionStep")->isVisible());
    EXPECT_FALSE(part("questionConfirm")->isVisible());
    EXPECT_FALSE(part("questionAnswerField")->isVisible());
    shoot("question-card");

    // Option 1 is Production, the one that carries a description.
    clickOn("questionOption:1", card());
    ASSERT_TRUE(answered(1));
    // The params nest answers twice: the outer object holds the prompt id, and the inner one maps
    // each questionId to a list of labels.
    EXPECT_EQ(answers()[0].dump(), R"({"id":"p1","answers":{"answers":{"target":["Production"]}}})");
    // The card goes away once the gateway has resolved the prompt.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !cardShown(); }, 3000));
}

// Three questions are shown one at a time, and nothing is sent until the last one is answered;
// then a single request carries all three answers.
TEST_F(QuestionCardTest, SeveralQuestionsOneAtATimeThenAllAnswersTogether) {
    ask(prompt("p2", {question("env", "哪个环境？", choices({"dev", "prod"})),
                      question("checks", "运行哪些检查？", choices({"lint", "unit", "e2e"}), {{"multiSelect", true}}),
                      question("note", "备注？", Json::array())}));
    EXPECT_EQ(textOf("questionStep"), "第 1/3 题");
    clickOn("questionOption:0", card());
    // A single-choice question advances on its own after the click, without a confirm.
    ASSERT_TRUE(QTest::qWaitFor([&] { return textOf("questionStep") == "第 2/3 题"; }, 2000));
    settle();
    EXPECT_EQ(textOf("questionText"), "运行哪些检查？");
    // Several choices are picked, then confirmed; the one picked twice is put back.
    for (const char* name : {"questionOption:2", "questionOption:0", "questionOption:1", "questionOption:1"}) {
        // Clicking 2, 0, 1, 1 picks e2e, lint and unit, then unpicks unit. The sent list below is
        // lint, e2e, which is option order and not click order.
        clickOn(name, card());
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50); // clicks, not a double click
    }
    // Option 0 stays checked and option 1 is unchecked after its second click.
    EXPECT_TRUE(part("questionOption:0")->property("checked").toBool());
    EXPECT_FALSE(part("questionOption:1")->property("checked").toBool());
    // A multi-select question sends nothing until it is confirmed.
    EXPECT_TRUE(answers().isEmpty());
    clickOn("questionConfirm", card());
    // A question without options takes typed text.
    ASSERT_TRUE(QTest::qWaitFor([&] { return textOf("questionStep") == "第 3/3 题"; }, 2000));
    settle();
    // An empty options array makes the card show a text field and hide Other.
    ASSERT_TRUE(part("questionAnswerField")->isVisible());
    EXPECT_FALSE(part("questionOther")->isVisible());
    clickOn("questionAnswerField", card());
    type("ship it");
    // Return in the field submits the last question, which sends the whole prompt.
    press(Qt::Key_Return);
    ASSERT_TRUE(answered(1));
    EXPECT_EQ(answers()[0]["answers"]["answers"].dump(),
              R"({"checks":["lint","e2e"],"env":["dev"],"note":["ship it"]})");
}

// Other takes a free-text answer that is sent in place of a label; Skip then declines a second
// prompt as a whole.
TEST_F(QuestionCardTest, OtherTakesAnOwnAnswerAndSkipDeclinesThePrompt) {
    ask(prompt("p3", {question("name", "分支名？", choices({"main", "develop"}), {{"isOther", true}})}));
    clickOn("questionOther", card());
    ASSERT_TRUE(QTest::qWaitFor([&] { return part("questionAnswerField")->isVisible(); }, 2000));
    settle();
    // The Other field is not masked; compare echoMode 2 for a secret.
    EXPECT_EQ(part("questionAnswerField")->property("echoMode").toInt(), 0); // shown as typed
    type("feature/x");
    // With Other, the typed text is sent only on confirm, not on every keystroke.
    clickOn("questionConfirm", card());
    ASSERT_TRUE(answered(1));
    EXPECT_EQ(answers()[0]["answers"]["answers"].dump(), R"({"name":["feature/x"]})");

    // Without isOther the gateway takes only its options.
    ask(prompt("p4", {question("go", "继续吗？", choices({"是", "否"}))}));
    // Other is offered only when the question carries isOther.
    EXPECT_FALSE(part("questionOther")->isVisible());
    clickOn("questionSkip", card());
    // The count is 2 because the list still holds the answer to p3.
    ASSERT_TRUE(answered(2));
    // Skip sends cancel true for the prompt and no answers at all.
    EXPECT_EQ(answers()[1].dump(), R"({"id":"p4","cancel":true})");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !cardShown(); }, 3000));
}

TEST_F(QuestionCardTest, ASecretIsTypedIntoAMaskedField) {
    // An isSecret question with no options gets a password-style field.
    ask(prompt("p5", {question("api_key", "服务的 API 密钥？", Json::array(), {{"isSecret", true}})}));
    QQuickItem* field = part("questionAnswerField");
    ASSERT_TRUE(field->isVisible());
    EXPECT_EQ(field->property("echoMode").toInt(), 2); // TextInput.Password
    clickOn("questionAnswerField", card());
    type("sk-4242");
    // The text property holds the real value, while displayText must not show its digits.
    EXPECT_EQ(field->property("text").toString(), "sk-4242");
    EXPECT_FALSE(field->property("displayText").toString().contains("4242"));
    shoot("question-secret");
    // The real, unmasked text is what gets sent.
    press(Qt::Key_Return);
    ASSERT_TRUE(answered(1));
    EXPECT_EQ(answers()[0]["answers"]["answers"].dump(), R"({"api_key":["sk-4242"]})");
}

// While an answer is in flight, every button is disabled and a sending marker shows; a refusal
// from the gateway then re-enables the card.
TEST_F(QuestionCardTest, ButtonsWaitForTheAnswerAndARefusalIsShownAsPlainText) {
    // Must be set before ask, so the first click's request is the one kept in held.
    holdAnswers = true;
    // U+202E (right-to-left override) and U+202C (pop directional formatting) would reorder the
    // text if rendered raw, and the <b> tags would be markup in rich text.
    ask(prompt("p6", {question("target", "部署到\u202Eyrots\u202C哪里？<b>现在</b>",
                               choices({"Staging", "Production"}), {{"isOther", true}})}));
    // Characters that would reorder the question show as marks; markup shows as written.
    EXPECT_EQ(textOf("questionText"), "部署到⟨U+202E⟩yrots⟨U+202C⟩哪里？<b>现在</b>");
    // PlainText keeps the tags from being rendered as bold.
    EXPECT_EQ(part("questionText")->property("textFormat").toInt(), Qt::PlainText);
    clickOn("questionOption:0", card());
    // The request reached the gateway and is being held unanswered.
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.size() == 1; }, 3000));
    for (const char* name : {"questionOption:0", "questionOption:1", "questionOther", "questionSkip"})
        EXPECT_FALSE(part(name)->isEnabled()) << name;
    EXPECT_TRUE(part("questionSending")->isVisible());
    // A second click sends nothing more.
    clickOn("questionOption:1", card());
    // Gives a second request time to arrive, if one were sent, before the count is checked.
    QTest::qWait(100);
    EXPECT_EQ(held.size(), 1);

    // Refuses the held request with an error carrying an invalid-answer reason; the card must
    // treat it as a refusal of this answer only.
    gateway.send(FakeGateway::error(held[0], "INVALID_REQUEST", "question answer <i>rejected</i>\u202E!",
                                    Json{{"reason", "QUESTION_INVALID_ANSWER"}}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return part("questionError")->isVisible(); }, 3000));
    // The error text is shown exactly as received, including the raw override character, unlike
    // the question text above; PlainText keeps its tags inert.
    EXPECT_EQ(textOf("questionError"), "question answer <i>rejected</i>\u202E!");
    EXPECT_EQ(part("questionError")->property("textFormat").toInt(), Qt::PlainText);
    // Still waiting: it can be answered again.
    EXPECT_TRUE(cardShown());
    EXPECT_TRUE(part("questionOption:0")->isEnabled());
    // A refusal ends the sending state, but the prompt stays pending.
    EXPECT_FALSE(part("questionSending")->isVisible());
}

// A question asked in a session other than the open one shows a count on that session's sidebar
// row, not a card.
TEST_F(QuestionCardTest, AQuestionOfAnotherSessionShowsABadgeOnItsRow) {
    QQuickItem* panel = sidebarPanel();
    ASSERT_NE(panel, nullptr);
    // Waits up to 5 s for the second session added in SetUp to appear in the sidebar.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sessionRow(panel, "agent:main:other") != nullptr; }, 5000));
    gateway.sendEvent("question.requested",
                      prompt("elsewhere", {question("go", "继续吗？", choices({"是", "否"}))}, "agent:main:other"));
    QQuickItem* badge = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            badge = driver->find("sessionQuestionBadge:agent:main:other", panel);
            return badge && badge->isVisible();
        },
        3000));
    // The badge shows the number of pending questions for that session, one here.
    EXPECT_EQ(badge->property("text").toString(), "1");
    // Not asked here: the open session shows no card, and its own row no badge.
    EXPECT_FALSE(cardShown());
    // The main session's own badge item exists but stays hidden.
    EXPECT_FALSE(driver->find("sessionQuestionBadge:" + QString::fromStdString(kMain), panel)->isVisible());

    // A resolved event, here with status expired, removes the question and so hides the badge.
    gateway.sendEvent("question.resolved", Json{{"id", "elsewhere"}, {"status", "expired"}});
    EXPECT_TRUE(QTest::qWaitFor([&] { return !badge->isVisible(); }, 3000));
}

} // namespace
