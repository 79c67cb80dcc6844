// Assistant replies, split into visible text and media references as every streamed delta is.
#include "util/EcmaText.h"
#include "util/RemoteMediaUrl.h"
#include "util/SplitMediaFromOutput.h"

#include <cstddef>
#include <cstdint>

namespace {

void check(bool condition) {
    if (!condition)
        __builtin_trap();
}

bool startsWithHttpScheme(const QString& s) {
    return EcmaText::startsWithIgnoringCase(s, QLatin1StringView("http://")) ||
           EcmaText::startsWithIgnoringCase(s, QLatin1StringView("https://"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString raw = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const SplitMediaResult result = splitMediaFromOutput(raw);

    // Splitting only ever takes text away.
    check(result.text.size() <= raw.size());
    // Whatever is handed on as media passed the checks: bounded, and a remote one allowed.
    for (const QString& media : result.mediaUrls) {
        check(!media.isEmpty() && media.size() <= 4096);
        check(!startsWithHttpScheme(media) || isAllowedRemoteMediaUrl(media));
    }
    // Without either marker the reply comes back as it was, less its trailing white space.
    if (EcmaText::indexOfIgnoringCase(raw, QLatin1StringView("media:")) < 0 && !raw.contains(u"[["))
        check(result.mediaUrls.isEmpty() && result.text == EcmaText::trimmedEnd(raw));
    return 0;
}
