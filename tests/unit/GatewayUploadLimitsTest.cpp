/*
 * Checks how gateway upload limits are read from a handshake policy, how an attachment and the
 * frame that would carry it are weighed against them, and how byte counts read in refusal text.
 * Each test walks a table under SCOPED_TRACE, so a failure names the case that broke.
 */
#include "data/model/GatewayUploadLimits.h"

#include <gtest/gtest.h>

namespace {

constexpr qint64 kMiB = 1024 * 1024;

// Only a JSON integer above zero counts: a numeric string, a fraction, null, zero, a negative and
// a boolean all read as no limit. An attachments array drops both attachment ceilings, yet
// maxPayload is still taken.
TEST(GatewayUploadLimitsTest, OnlyPositiveWholeNumbersOfThePolicyAreLimits) {
    const struct {
        const char* policy;
        std::optional<qint64> maxPayload, maxBytes, maxImageBytes;
    } cases[] = {
        {R"({"maxPayload":26214400,"attachments":{"maxBytes":19464192,"maxImageBytes":6291456}})", 26214400,
         19464192, 6291456},
        {R"({})", std::nullopt, std::nullopt, std::nullopt},
        {R"({"maxPayload":"26214400","attachments":{"maxBytes":1.5,"maxImageBytes":null}})", std::nullopt,
         std::nullopt, std::nullopt},
        {R"({"maxPayload":0,"attachments":{"maxBytes":-1,"maxImageBytes":true}})", std::nullopt, std::nullopt,
         std::nullopt},
        {R"({"maxPayload":512,"attachments":[1,2]})", 512, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.policy);
        const GatewayUploadLimits limits = GatewayUploadLimits::fromPolicy(Json::parse(c.policy));
        EXPECT_EQ(limits.maxPayload, c.maxPayload);
        EXPECT_EQ(limits.maxBytes, c.maxBytes);
        EXPECT_EQ(limits.maxImageBytes, c.maxImageBytes);
    }
}

// Ceilings are inclusive: exactly 6 MiB passes and one byte more is refused. The image ceiling
// binds only kind "image", so a 10 MiB file is weighed against the 18 MiB file ceiling alone.
TEST(GatewayUploadLimitsTest, AnAttachmentOverItsCeilingOrAFrameOverThePayloadIsRefused) {
    const GatewayUploadLimits all{.maxPayload = 25 * kMiB, .maxBytes = 18 * kMiB, .maxImageBytes = 6 * kMiB};
    const GatewayUploadLimits noImageCeiling{.maxPayload = std::nullopt, .maxBytes = 18 * kMiB};
    // With only maxPayload set, the refused frame of 2,250 + 1,001 shows both its size, 4,001, and
    // the limit, 4,000, rounded to 4 KB.
    const GatewayUploadLimits payloadOnly{.maxPayload = 4000};
    const struct {
        const char* name;
        GatewayUploadLimits limits;
        const char* kind;
        qint64 bytes;
        qint64 otherFrameBytes;
        std::optional<QString> refusal;
    } cases[] = {
        {"image at its ceiling", all, "image", 6 * kMiB, 1024, std::nullopt},
        {"image over its ceiling, under the file one", all, "image", 6 * kMiB + 1, 1024,
         "图片过大（6.0 MB），网关允许的上限为 6 MB"},
        {"file over the image ceiling", all, "file", 10 * kMiB, 1024, std::nullopt},
        {"file over its ceiling", all, "file", 20 * kMiB, 1024, "文件过大（20 MB），网关允许的上限为 18 MB"},
        {"image without its own ceiling takes the file one", noImageCeiling, "image", 18 * kMiB + kMiB / 2, 0,
         "图片过大（18.5 MB），网关允许的上限为 18 MB"},
        // 2,250 bytes become 3,000 in base64: with 1,000 bytes around them the frame just fits.
        {"frame exactly at the payload limit", payloadOnly, "file", 2250, 1000, std::nullopt},
        {"frame one byte over", payloadOnly, "file", 2250, 1001,
         "消息过大（约 4 KB），超出网关单条消息的上限 4 KB"},
        {"no limits", GatewayUploadLimits{}, "file", 1024 * kMiB, 1024, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.limits.refusal(QString::fromUtf8(c.kind), c.bytes, c.otherFrameBytes), c.refusal);
    }
}

// Exact KB and MB print whole, kilobytes round to a whole number (1536 gives 2 KB), inexact
// megabytes keep one decimal (1 MiB + 1 gives 1.0 MB), and nothing goes past MB.
TEST(GatewayUploadLimitsTest, SizesReadAsAPersonWouldSayThem) {
    const std::pair<qint64, QString> cases[] = {
        {0, "0 B"},     {1023, "1023 B"},     {1024, "1 KB"},           {1536, "2 KB"},
        {kMiB, "1 MB"}, {kMiB + 1, "1.0 MB"}, {5 * kMiB / 2, "2.5 MB"}, {1024 * kMiB, "1024 MB"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(GatewayUploadLimits::formatBytes(bytes), text) << bytes;
}

} // namespace
