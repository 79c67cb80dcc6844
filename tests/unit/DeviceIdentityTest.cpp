/*
 * Tests DeviceIdentity: it derives an Ed25519 key pair from a 32-byte seed, encodes keys and
 * signatures as unpadded base64url, signs text, and builds the "v3" auth payload and its JSON
 * form. Signatures are checked independently with libsodium. Base64Url's padding and alphabet
 * rules get their own cases. The DeviceIdentityManager tests store identities in the "device" box
 * of a temporary storage. Each run is simulated by a new manager, often after reopening the
 * storage, with its stdout captured, because the printed lines show whether an identity was
 * created, loaded, cleared, quarantined or failed to save.
 */
#include "util/DeviceIdentity.h"

#include "data/service/DeviceIdentityManager.h"
#include "support/TempStorage.h"
#include "util/Base64Url.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sodium.h>

using testing::HasSubstr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// RFC 8032, section 7.1, test 1: the empty message.
const QByteArray kVectorSeed =
    QByteArray::fromHex("9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60");
const QByteArray kVectorPublicKey =
    QByteArray::fromHex("d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a");
// 128 hex digits, so 64 bytes, which is the length verifies() requires as crypto_sign_BYTES.
const QByteArray kVectorSignature = QByteArray::fromHex(
    "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e397"
    "01cf9b46bd25bf5f0595bbe24655141438e7a100b");

// Listed in the order that SignedTextFields expects them to appear, comma-joined, in the payload.
const QStringList kOperatorScopes{"operator.admin", "operator.approvals",    "operator.questions",
                                  "operator.read",  "operator.talk.secrets", "operator.write"};

// Sizes are checked before the signature and key reach libsodium, whose verifier reads
// fixed-length buffers. The result is true only when crypto_sign_verify_detached returns 0 for the
// UTF-8 bytes under the identity's public key. A signature or key that does not decode makes
// value() throw std::bad_optional_access.
bool verifies(const DeviceIdentity& identity, const QString& text, const QString& signature) {
    const QByteArray message = text.toUtf8();
    const QByteArray sig = Base64Url::decode(signature).value();
    const QByteArray pk = Base64Url::decode(identity.publicKey).value();
    return sig.size() == crypto_sign_BYTES && pk.size() == crypto_sign_PUBLICKEYBYTES &&
           crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(sig.constData()),
                                       reinterpret_cast<const unsigned char*>(message.constData()),
                                       static_cast<unsigned long long>(message.size()),
                                       reinterpret_cast<const unsigned char*>(pk.constData())) == 0;
}

// The private key holds the 32-byte seed followed by the 32-byte public key. At 32 bytes the
// public key takes 43 unpadded base64url characters, and 64 bytes take 86, the length of both the
// private key and the signature. The device id is the hex SHA-256 of the raw public key. A 31-byte
// seed is rejected with std::invalid_argument.
TEST(DeviceIdentityTest, Rfc8032VectorThroughOwnKeysAndSigning) {
    const DeviceIdentity identity = DeviceIdentity::fromSeed(kVectorSeed);
    EXPECT_EQ(Base64Url::decode(identity.publicKey), kVectorPublicKey);
    EXPECT_EQ(Base64Url::decode(identity.privateKey), kVectorSeed + kVectorPublicKey);
    EXPECT_EQ(Base64Url::decode(identity.signPayload("")), kVectorSignature);
    EXPECT_EQ(
        identity.deviceId,
        QString::fromLatin1(QCryptographicHash::hash(kVectorPublicKey, QCryptographicHash::Sha256).toHex()));
    EXPECT_EQ(identity.publicKey.size(), 43);
    EXPECT_EQ(identity.privateKey.size(), 86);
    EXPECT_EQ(identity.signPayload("").size(), 86);
    EXPECT_THROW(DeviceIdentity::fromSeed(kVectorSeed.left(31)), std::invalid_argument);
}

TEST(DeviceIdentityTest, GeneratedIdentitiesAreFreshAndSignVerifiably) {
    const DeviceIdentity a = DeviceIdentity::generate();
    const DeviceIdentity b = DeviceIdentity::generate();
    EXPECT_NE(a.deviceId, b.deviceId);
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{64}$").match(a.deviceId).hasMatch())
        << a.deviceId.toStdString();
    EXPECT_TRUE(QRegularExpression("^[A-Za-z0-9_-]{43}$").match(a.publicKey).hasMatch());
    EXPECT_TRUE(QRegularExpression("^[A-Za-z0-9_-]{86}$").match(a.privateKey).hasMatch());
    EXPECT_EQ(a.deviceId, DeviceIdentity::deviceIdFor(Base64Url::decode(a.publicKey).value()));

    // The text mixes ASCII, CJK and an accented letter, so signing is checked over multibyte
    // UTF-8.
    const QString text = QStringLiteral("v3|多字节|ü");
    EXPECT_TRUE(verifies(a, text, a.signPayload(text)));
    // A signature made by a must not verify under b's public key.
    EXPECT_FALSE(verifies(b, text, a.signPayload(text)));
}

TEST(DeviceIdentityTest, SigningWithABrokenPrivateKeyThrows) {
    DeviceIdentity identity = DeviceIdentity::fromSeed(kVectorSeed);
    // An empty key, a 43-character key holding only the seed half, and an 86-character key whose
    // last character is outside the alphabet must all be rejected with std::invalid_argument.
    for (const QString& key : {QString(), identity.privateKey.left(43), identity.privateKey.left(85) + "*"}) {
        identity.privateKey = key;
        EXPECT_THROW(identity.signPayload("x"), std::invalid_argument) << key.toStdString();
    }
}

// Fields are joined by "|" in this order: "v3", device id, the first two string arguments, the
// fourth (role), comma-joined scopes, the timestamp, the token, the third (nonce), then platform
// and device family. An empty scope list or token leaves an empty field. An identity from fromSeed
// reports "windows" for both of the last two fields.
TEST(DeviceIdentityTest, SignedTextFields) {
    const DeviceIdentity identity = DeviceIdentity::fromSeed(kVectorSeed);
    const QString id = identity.deviceId;
    const struct {
        QStringList scopes;
        QString token;
        QString expected;
    } cases[] = {
        {kOperatorScopes, "tok",
         "v3|" + id +
             "|gateway-client|ui|operator|operator.admin,operator.approvals,operator.questions,operator.read,"
             "operator.talk.secrets,operator.write|1797318082004|tok|nonce-1|windows|windows"},
        // Without a token the eighth field is empty: signedAt, "||", then the nonce.
        {{"operator.read"},
         "",
         "v3|" + id + "|gateway-client|ui|operator|operator.read|1797318082004||nonce-1|windows|windows"},
        {{}, "", "v3|" + id + "|gateway-client|ui|operator||1797318082004||nonce-1|windows|windows"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(identity.buildAuthPayload("gateway-client", "ui", "nonce-1", "operator", c.scopes,
                                            1797318082004LL, c.token),
                  c.expected);
    }
}

// ordered_json keeps insertion order, so comparing the dumps checks the key order as well as the
// values.
TEST(DeviceIdentityTest, ToJsonKeysInStoredOrder) {
    const DeviceIdentity identity = DeviceIdentity::fromSeed(kVectorSeed);
    const nlohmann::ordered_json expected = {{"deviceId", identity.deviceId.toStdString()},
                                             {"publicKey", identity.publicKey.toStdString()},
                                             {"privateKey", identity.privateKey.toStdString()},
                                             {"platform", "windows"},
                                             {"deviceFamily", "windows"}};
    EXPECT_EQ(identity.toJson().dump(), expected.dump());
}

// Padding brings the length up to a multiple of four: 43 characters get one "=", 86 get two, and
// 44 or an empty string get none.
TEST(Base64UrlTest, PaddingAndAlphabet) {
    const struct {
        QString text, padded;
    } padding[] = {
        {QString(43, 'A'), QString(43, 'A') + "="},
        {QString(44, 'A'), QString(44, 'A')},
        {QString(86, 'A'), QString(86, 'A') + "=="},
        {"", ""},
    };
    for (const auto& c : padding)
        EXPECT_EQ(Base64Url::withPadding(c.text), c.padded) << c.text.size();

    // The bytes fb ff give the 6-bit groups 62, 63 and 60. Standard base64 writes these as "+/8";
    // the URL alphabet writes "-_8".
    const QByteArray urlOnly = QByteArray::fromHex("fbff");
    EXPECT_EQ(Base64Url::encode(urlOnly), "-_8");
    EXPECT_EQ(Base64Url::decode("-_8"), urlOnly);
    EXPECT_EQ(Base64Url::decode("-_8="), urlOnly);
    // Decoding rejects the standard-alphabet "+" and "/", characters outside the alphabet, a
    // single character (which cannot encode a whole byte) and non-ASCII text, returning nullopt
    // for each.
    for (const char* bad : {"+/8", "ab$c", "A", "字字字字"})
        EXPECT_EQ(Base64Url::decode(QString::fromUtf8(bad)), std::nullopt) << bad;
}

class DeviceIdentityManagerTest : public ::testing::Test {
protected:
    TempStorage storage;

    // The box the manager keeps its identity and identity_version records in.
    Box& box() { return storage->box("device"); }

    // Returns nullopt when the key is absent; otherwise the stored raw text, parsed as JSON.
    std::optional<nlohmann::ordered_json> stored(const QString& key) {
        const auto entry = box().get(key);
        if (!entry)
            return std::nullopt;
        return nlohmann::ordered_json::parse(entry->raw.toStdString());
    }

    // Runs getOrCreate on a new manager and returns the identity and what it printed.
    std::pair<DeviceIdentity, std::string> runOnce() {
        // A new manager holds no identity in memory, so each call reflects only what storage
        // holds.
        DeviceIdentityManager manager(*storage);
        CaptureStdout();
        DeviceIdentity identity = manager.getOrCreate();
        return {identity, GetCapturedStdout()};
    }
};

// The first call creates and saves an identity and prints one line. The second call returns the
// in-memory copy without printing again. reopen() then makes the next manager load the identity
// from disk.
TEST_F(DeviceIdentityManagerTest, CreatedOnceThenLoadedInTheNextRun) {
    DeviceIdentityManager manager(*storage);
    CaptureStdout();
    const DeviceIdentity first = manager.getOrCreate();
    EXPECT_EQ(manager.getOrCreate(), first); // held in memory: no second creation
    EXPECT_EQ(GetCapturedStdout(),
              "[KelvarDesk] Saved new device identity: " + first.deviceId.toStdString() + "\n");
    EXPECT_EQ(stored("identity_version"), 2);

    storage.reopen();
    const auto [loaded, printed] = runOnce();
    EXPECT_EQ(loaded, first);
    EXPECT_EQ(printed, "[KelvarDesk] Loaded device identity: " + first.deviceId.toStdString() + "\n");
    EXPECT_TRUE(verifies(loaded, "x", loaded.signPayload("x")));
}

// The private key is stored in a protected form that differs from the plain one but still uses the
// base64url alphabet.
TEST_F(DeviceIdentityManagerTest, PrivateKeyIsNotReadableInTheDatabaseFile) {
    const DeviceIdentity identity = runOnce().first;
    const QString storedKey = QString::fromStdString(stored("identity")->at("privateKey").get<std::string>());
    EXPECT_NE(storedKey, identity.privateKey);
    EXPECT_TRUE(QRegularExpression("^[A-Za-z0-9_-]+$").match(storedKey).hasMatch())
        << storedKey.toStdString();

    const QByteArray raw = storage.closeAndReadDatabase();
    const QByteArray secret = Base64Url::decode(identity.privateKey).value();
    // Finding the public key shows these bytes are the file the identity went into. The seed must
    // appear neither as raw bytes nor in either base64 form.
    EXPECT_TRUE(raw.contains(identity.publicKey.toLatin1())); // the file is the one written
    EXPECT_FALSE(raw.contains(identity.privateKey.toLatin1()));
    EXPECT_FALSE(raw.contains(secret.left(32)));
    EXPECT_FALSE(raw.contains(secret.left(32).toBase64()));
}

// A gateway pins the platform and family of a paired device: an identity keeps what it was first announced
// with, across runs, and one stored by an earlier version (which said "windows" on every system) keeps that.
TEST_F(DeviceIdentityManagerTest, AnIdentityKeepsThePlatformItWasPairedWith) {
    const DeviceIdentity fresh = runOnce().first;
    EXPECT_EQ(fresh.platform, DeviceIdentity::runningPlatform());
    EXPECT_EQ(fresh.deviceFamily, DeviceIdentity::runningPlatform());
#ifdef Q_OS_LINUX
    EXPECT_EQ(fresh.platform, "linux");
#endif
    EXPECT_EQ(stored("identity")->at("platform"), fresh.platform.toStdString());
    storage.reopen();
    EXPECT_EQ(runOnce().first.platform, fresh.platform);

    // identity_version is still 2 from the first run, so this record without platform fields is
    // loaded rather than cleared as outdated.
    nlohmann::ordered_json earlier = DeviceIdentity::fromSeed(kVectorSeed).toJson();
    earlier.erase("platform");
    earlier.erase("deviceFamily");
    box().put("identity", 0, earlier);
    const DeviceIdentity kept = runOnce().first;
    EXPECT_EQ(kept.deviceId, DeviceIdentity::fromSeed(kVectorSeed).deviceId);
    EXPECT_EQ(kept.platform, "windows");
    EXPECT_EQ(kept.deviceFamily, "windows");
}

// A private key stored in the plain toJson form, not protected, is still accepted on load.
TEST_F(DeviceIdentityManagerTest, PlainPrivateKeyFromAnOlderRecordIsAccepted) {
    const DeviceIdentity old = DeviceIdentity::fromSeed(kVectorSeed);
    box().put("identity", 0, old.toJson());
    box().put("identity_version", 0, 2);
    const auto [loaded, printed] = runOnce();
    EXPECT_EQ(loaded, old);
    EXPECT_THAT(printed, HasSubstr("Loaded device identity: " + old.deviceId.toStdString()));
}

// A version of 1, a missing version (reported as v1) and a newer version of 3 all clear the record
// and create a new identity; the version is then rewritten as 2.
TEST_F(DeviceIdentityManagerTest, OutdatedRecordIsClearedAndReplaced) {
    const struct {
        std::optional<int> version;
        std::string line;
    } cases[] = {
        {1, "[KelvarDesk] Clearing outdated device identity (v1 -> v2)\n"},
        {std::nullopt, "[KelvarDesk] Clearing outdated device identity (v1 -> v2)\n"},
        {3, "[KelvarDesk] Clearing outdated device identity (v3 -> v2)\n"},
    };
    const DeviceIdentity old = DeviceIdentity::fromSeed(kVectorSeed);
    for (const auto& c : cases) {
        // Clearing first keeps the previous iteration's new identity and version from affecting
        // this case.
        box().clear();
        box().put("identity", 0, old.toJson());
        if (c.version)
            box().put("identity_version", 0, *c.version);
        const auto [fresh, printed] = runOnce();
        EXPECT_NE(fresh.deviceId, old.deviceId);
        EXPECT_EQ(printed,
                  c.line + "[KelvarDesk] Saved new device identity: " + fresh.deviceId.toStdString() + "\n");
        EXPECT_EQ(stored("identity_version"), 2);
        EXPECT_EQ(stored("identity")->at("deviceId"), fresh.deviceId.toStdString());
    }
}

TEST_F(DeviceIdentityManagerTest, UnreadableRecordIsReportedAndReplaced) {
    const DeviceIdentity good = DeviceIdentity::fromSeed(kVectorSeed);
    nlohmann::ordered_json numericKey = good.toJson();
    numericKey["publicKey"] = 5;
    nlohmann::ordered_json otherPublicKey = good.toJson();
    // A public key from another generated pair does not match the seed in the private key.
    otherPublicKey["publicKey"] = DeviceIdentity::generate().publicKey.toStdString();
    nlohmann::ordered_json sealedElsewhere = good.toJson();
    // This private key decodes as base64url but was not protected by this storage, so unprotecting
    // it fails.
    sealedElsewhere["privateKey"] = Base64Url::encode("kdp1:not-ours").toStdString();
    const struct {
        const char* name;
        nlohmann::ordered_json identity, version;
        std::string error;
    } cases[] = {
        {"field of the wrong type", numericKey, 2, "key \"publicKey\" has the wrong type"},
        {"identity not a map", "text", 2, "identity is not a map"},
        {"version not an integer", good.toJson(), "2", "identity_version is not an integer"},
        {"keys of two pairs", otherPublicKey, 2, "stored device keys do not form an Ed25519 key pair"},
        {"protected elsewhere", sealedElsewhere, 2, "the stored private key cannot be unprotected"},
    };
    // Each case must print the load error, the quarantine line and the save line, in that order.
    // The next run must then load the replacement, and the quarantine must keep the original value
    // and its reason.
    for (const auto& c : cases) {
        box().clear();
        box().put("identity", 0, c.identity);
        box().put("identity_version", 0, c.version);
        const auto [fresh, printed] = runOnce();
        EXPECT_EQ(printed, "[KelvarDesk] Failed to load device identity: " + c.error +
                               "\n[KelvarDesk] Moved the unreadable device identity to quarantine"
                               "\n[KelvarDesk] Saved new device identity: " +
                               fresh.deviceId.toStdString() + "\n")
            << c.name;
        EXPECT_NE(fresh.deviceId, good.deviceId) << c.name;

        // The new identity took the record's place; the unreadable one waits in quarantine, unchanged.
        EXPECT_THAT(runOnce().second, HasSubstr("Loaded device identity: " + fresh.deviceId.toStdString()))
            << c.name;
        const auto quarantined = storage.quarantined();
        ASSERT_FALSE(quarantined.empty()) << c.name;
        EXPECT_EQ(quarantined.back().box, "device") << c.name;
        EXPECT_EQ(quarantined.back().key, "identity") << c.name;
        EXPECT_EQ(nlohmann::ordered_json::parse(quarantined.back().value.toStdString()), c.identity)
            << c.name;
        EXPECT_EQ(quarantined.back().reason.toStdString(), c.error) << c.name;
    }
}

TEST_F(DeviceIdentityManagerTest, FailedSaveKeepsTheIdentityForThisRun) {
    // Touching the box first makes the box_device table exist, because SQLite can only create the
    // trigger on an existing table.
    box();
    {
        // The database itself refuses the write, as a full disk would.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "refuse-writes");
        // A connection under a name of its own opens the same database file without disturbing the
        // storage's connection.
        db.setDatabaseName(storage.file("db.sqlite"));
        ASSERT_TRUE(db.open());
        ASSERT_TRUE(QSqlQuery(db).exec(
            "CREATE TRIGGER refuse BEFORE INSERT ON box_device BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
        db.close();
    }
    // The connection is removed only after the db handle has left scope, so none of its handles
    // remain in use.
    QSqlDatabase::removeDatabase("refuse-writes");

    DeviceIdentityManager manager(*storage);
    CaptureStdout();
    const DeviceIdentity identity = manager.getOrCreate();
    // A failed save still leaves the identity in memory, so later calls in the same run return it
    // unchanged.
    EXPECT_EQ(manager.getOrCreate(), identity);
    EXPECT_THAT(GetCapturedStdout(),
                testing::StartsWith("[KelvarDesk] Failed to save device identity: disk full"));
    EXPECT_EQ(stored("identity"), std::nullopt);
    EXPECT_EQ(stored("identity_version"), std::nullopt);
    // Nothing reached the database, so a new manager generates a different identity.
    EXPECT_NE(runOnce().first, identity); // the next run starts over
}

} // namespace
