// Every message a gateway sends passes through here first.
#include "data/service/GatewayFrame.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const GatewayFrame frame =
        GatewayFrame::parse(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)));
    using Kind = GatewayFrame::Kind;
    // Each kind carries only its own parts.
    const bool consistent =
        (frame.kind == Kind::response) == frame.frame.is_object() &&
        (frame.kind == Kind::challenge || !frame.nonce) &&
        (frame.kind == Kind::event || (!frame.seq && !frame.event && frame.payload.is_null()));
    if (!consistent)
        __builtin_trap();
    return 0;
}
