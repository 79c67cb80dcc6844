// The hello of a successful handshake, parsed as the session parses what the gateway sends.
#include "data/model/HelloOk.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Json payload = parseJsonOrDiscarded(std::string(reinterpret_cast<const char*>(data), size));
    if (payload.is_discarded())
        return 0;
    try {
        const HelloOk hello = HelloOk::fromJson(payload);
        // What the rest of the program reads from it must be there in the promised shape.
        if (!hello.features.is_object() || !hello.auth.is_object() || !hello.policy.is_object() ||
            !hello.snapshot.sessionDefaults.is_object())
            __builtin_trap();
    } catch (const std::runtime_error&) {
        // A refused hello: the handshake fails with this error. Any other exception escapes and is a finding.
    }
    return 0;
}
