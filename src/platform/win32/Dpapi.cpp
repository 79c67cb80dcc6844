/*
 * Wraps the two DPAPI calls. blobOf lends the input string's bytes to the call without copying
 * them. takeBlob copies the output the system allocated, then wipes and frees it, so a success
 * leaves no plaintext behind in that buffer.
 */
#include "platform/win32/Dpapi.h"

// windows.h comes before the headers that build on it.
// clang-format off
#include <windows.h>
#include <dpapi.h>
// clang-format on

namespace {
DATA_BLOB blobOf(const std::string& bytes) {
    return DATA_BLOB{static_cast<DWORD>(bytes.size()),
                     reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data()))};
}

std::string takeBlob(DATA_BLOB& blob) {
    std::string bytes(reinterpret_cast<const char*>(blob.pbData), blob.cbData);
    SecureZeroMemory(blob.pbData, blob.cbData);
    LocalFree(blob.pbData);
    return bytes;
}
} // namespace

std::optional<std::string> dpapiProtect(const std::string& secret) {
    DATA_BLOB in = blobOf(secret);
    DATA_BLOB out{};
    // CRYPTPROTECT_UI_FORBIDDEN makes the call fail rather than show a prompt.
    if (!CryptProtectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        return std::nullopt;
    return takeBlob(out);
}

std::optional<std::string> dpapiUnprotect(const std::string& blob) {
    DATA_BLOB in = blobOf(blob);
    DATA_BLOB out{};
    if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        return std::nullopt;
    return takeBlob(out);
}
