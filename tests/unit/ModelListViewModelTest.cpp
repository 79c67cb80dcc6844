/*
 * Tests ModelListViewModel against MemoryModels, an in-memory OpenClawModelService whose next call
 * can be made to throw. The view model loads model cards, adds and deletes models, reports each
 * result through a signal, and reloads the list after each change. It also builds the provider
 * choices and display names that the add dialog uses.
 */
#include "ui/view_model/ModelListViewModel.h"

#include "data/service/OpenClawModelService.h"
#include "support/RunTask.h"
#include "util/Result.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The configuration file as a list in memory; a step can be made to fail once.
class MemoryModels : public OpenClawModelService {
public:
    QList<OpenClawModel> models;
    QList<OpenClawProvider> providers;
    // When failNext is not empty, the next service call throws an AppException with this text.
    QString failNext;

    // std::exchange empties failNext as the exception is built, so only one call fails and the
    // call after it succeeds.
    void failIfAsked() {
        if (!failNext.isEmpty())
            throw AppException(std::exchange(failNext, QString()));
    }
    QCoro::Task<QList<OpenClawModel>> loadModels() override {
        failIfAsked();
        const QList<OpenClawModel> copy = models; // g++ 12 moves from a member named in co_return
        co_return copy;
    }
    // Only provider, id and name are stored, and the last two arguments are ignored. An empty name
    // is stored as given.
    QCoro::Task<void> addModel(QString provider, QString modelId, QString name, QString, QString) override {
        failIfAsked();
        models << OpenClawModel{provider, modelId, name};
        co_return;
    }
    QCoro::Task<void> deleteModel(OpenClawModel model) override {
        failIfAsked();
        models.removeAll(model);
        co_return;
    }
    QCoro::Task<QList<OpenClawProvider>> fetchAvailableProviders() override {
        failIfAsked();
        const QList<OpenClawProvider> copy = providers;
        co_return copy;
    }
};

class ModelListViewModelTest : public ::testing::Test {
protected:
    // service is declared before vm, which is built over it, so service is constructed first and
    // destroyed last.
    MemoryModels service;
    ModelListViewModel vm{service, "/home/u/.openclaw/openclaw.json"};

    QStringList names() const {
        QStringList out;
        for (const QVariant& card : vm.modelCards())
            out << card.toMap().value("displayName").toString();
        return out;
    }
};

TEST_F(ModelListViewModelTest, ChangesReloadTheListAndReportTheirFailureText) {
    // The view model puts "Exception: " before the thrown text in errorText.
    service.failNext = "配置文件无法解析";
    runTask(vm.loadAsync());
    EXPECT_EQ(vm.errorText(), "Exception: 配置文件无法解析");

    // The flag and the text and image input kinds become the capability label, and the provider id
    // gets a display label.
    service.models = {{"deepseek", "deepseek-chat", "DeepSeek Chat", true, {"text", "image"}}};
    runTask(vm.loadAsync());
    EXPECT_EQ(vm.errorText(), "");
    ASSERT_EQ(vm.modelCards().size(), 1);
    EXPECT_EQ(vm.modelCards()[0].toMap(), (QVariantMap{{"displayName", "DeepSeek Chat"},
                                                       {"providerLabel", "深度求索"},
                                                       {"capabilityLabel", "推理 · 视觉"},
                                                       {"provider", "deepseek"},
                                                       {"id", "deepseek-chat"}}));

    QSignalSpy saved(&vm, &ModelListViewModel::saved);
    // No name is given, so the card shows the model id. The signal may fire before the wait, so
    // the isEmpty check comes first. The signal carries a success flag and the error text.
    vm.addModel("openai", "gpt-4o", "", "sk");
    ASSERT_TRUE(!saved.isEmpty() || saved.wait(2000));
    EXPECT_EQ(saved.takeFirst(), (QVariantList{true, QString()}));
    EXPECT_EQ(names(), QStringList({"DeepSeek Chat", "gpt-4o"}));

    QSignalSpy deleted(&vm, &ModelListViewModel::deleted);
    // A failed delete leaves the list as it was. The next delete of row 0 succeeds and removes the
    // first card.
    service.failNext = "写入失败";
    vm.deleteModel(0);
    ASSERT_TRUE(!deleted.isEmpty() || deleted.wait(2000));
    EXPECT_EQ(deleted.takeFirst(), (QVariantList{false, QString("Exception: 写入失败")}));
    EXPECT_EQ(names(), QStringList({"DeepSeek Chat", "gpt-4o"}));
    vm.deleteModel(0);
    ASSERT_TRUE(!deleted.isEmpty() || deleted.wait(2000));
    EXPECT_EQ(deleted.takeFirst(), (QVariantList{true, QString()}));
    EXPECT_EQ(names(), QStringList({"gpt-4o"}));
}

TEST_F(ModelListViewModelTest, TheDialogsProvidersPutAnUnknownPreselectedOneFirst) {
    // A preselected id that is not among the known providers is put first, with its id as its
    // name. An empty or known id adds nothing. Each choice carries its base URLs.
    const QList<OpenClawProvider> known{{"deepseek", {"https://a/v1", "https://b/v1", "https://c/v1"}},
                                        {"vendor-x", {"https://x/v1"}}};
    const struct {
        QString preselected;
        QStringList ids;
        QStringList names;
    } cases[] = {
        {"", {"deepseek", "vendor-x"}, {"深度求索 (DeepSeek)", "vendor-x"}},
        {"deepseek", {"deepseek", "vendor-x"}, {"深度求索 (DeepSeek)", "vendor-x"}},
        {"OpenAI", {"OpenAI", "deepseek", "vendor-x"}, {"OpenAI", "深度求索 (DeepSeek)", "vendor-x"}},
    };
    for (const auto& c : cases) {
        QStringList ids, names;
        const QVariantList choices = ModelListViewModel::providerChoices(known, c.preselected);
        for (const QVariant& choice : choices) {
            ids << choice.toMap().value("id").toString();
            names << choice.toMap().value("name").toString();
        }
        EXPECT_EQ(ids, c.ids) << c.preselected.toStdString();
        EXPECT_EQ(names, c.names) << c.preselected.toStdString();
        EXPECT_EQ(choices[ids.indexOf("deepseek")].toMap().value("baseUrls").toStringList().size(), 3);
    }
    // Display names are looked up without regard to case, as the QWEN entry shows.
    const QHash<QString, QString> display{{"anthropic", "Anthropic"},          {"QWEN", "通义千问 (Qwen)"},
                                          {"moonshot", "月之暗面 (Moonshot)"}, {"google", "Google"},
                                          {"mistral", "Mistral AI"},           {"openrouter", "OpenRouter"}};
    for (auto it = display.begin(); it != display.end(); ++it)
        EXPECT_EQ(ModelListViewModel::providerDisplayName(it.key()), it.value());

    QSignalSpy loaded(&vm, &ModelListViewModel::providersLoaded);
    // Even when the provider fetch fails, providersLoaded still fires, carrying a list of one
    // choice.
    service.failNext = "plugins unreadable";
    vm.fetchProviders("custom");
    ASSERT_TRUE(!loaded.isEmpty() || loaded.wait(2000));
    EXPECT_EQ(loaded.takeFirst().first().toList().size(), 1);
}

} // namespace
