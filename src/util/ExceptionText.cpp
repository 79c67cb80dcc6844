/*
 * Rethrows the captured exception to read its message as UTF-8, else gives unknownText.
 */
#include "util/ExceptionText.h"

QString exceptionText(const std::exception_ptr& error, const QString& unknownText) {
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return unknownText;
}
