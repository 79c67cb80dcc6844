/*
 * Feeds single log lines to hideSecrets and compares the whole output. A secret value after a
 * known key becomes <redacted> while the key, quotes and separators stay. That holds for plain
 * JSON, JSON escaped inside a string, a URL fragment parameter, an environment variable, a dotted
 * config key and a Bearer header. Long opaque runs are replaced whole. The last four rows guard
 * against over-matching: prose about tokens, a UUID, a path and a dated file name stay as they
 * are.
 */
#include "util/SecretRedaction.h"

#include <gtest/gtest.h>

namespace {

// One row holds a raw line and its exact expected output.
struct Case {
    const char* line;
    const char* expected;
};

// Every shape a secret takes in what the program and the tools it runs print, and what must stay readable.
TEST(SecretRedactionTest, HidesSecretsAndKeepsTheRest) {
    const Case cases[] = {
        {R"(connect {"auth":{"token":"s3cr3t"},"password" : "hunter2"})",
         R"(connect {"auth":{"token":"<redacted>"},"password" : "<redacted>"})"},
        {R"(payload "{\"deviceToken\":\"abc\",\"x\":1}")", R"(payload "{\"deviceToken\":\"<redacted>\",\"x\":1}")"},
        {"open http://127.0.0.1:18789/#token=abc123&x=1", "open http://127.0.0.1:18789/#token=<redacted>&x=1"},
        {"OPENAI_API_KEY=sk-test gateway.auth.password: pw", "OPENAI_API_KEY=<redacted> gateway.auth.password: <redacted>"},
        {"Authorization: Bearer eyJhbGciOi.x-y", "Authorization: Bearer <redacted>"},
        {"setup code eyJ1cmwiOiJ3czovLzEyNy4wLjAuMTo0MDAwIiwiYm9vdHN0cmFwVG9rZW4iOiJhYmMifQ then",
         "setup code <redacted> then"},
        {"key 9f2c4e7a1b3d5f6e8a0c2e4f6a8b0d1c3e5f7a9b", "key <redacted>"},
        // Nothing secret: text about tokens, UUIDs, paths, long words.
        {"unauthorized: gateway token mismatch, token length 48", "unauthorized: gateway token mismatch, token length 48"},
        {"run 0f8fad5b-d9cb-469f-a165-70867728950e final", "run 0f8fad5b-d9cb-469f-a165-70867728950e final"},
        {"/root/.cache/kelvardesk-e2e/node/lib/node_modules/openclaw", "/root/.cache/kelvardesk-e2e/node/lib/node_modules/openclaw"},
        {"kelvardesk-diagnostics-20250101-120000.zip", "kelvardesk-diagnostics-20250101-120000.zip"},
    };
    // Both sides are read as UTF-8 so the comparison is between QStrings.
    for (const Case& c : cases)
        EXPECT_EQ(hideSecrets(QString::fromUtf8(c.line)), QString::fromUtf8(c.expected)) << c.line;
}

} // namespace
