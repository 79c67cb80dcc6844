/*
 * Checks that exceptionText returns a standard exception's message, UTF-8 included, and returns
 * the given fallback for a null pointer or for a thrown value that is not a std::exception.
 */
#include "util/ExceptionText.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Throws and catches the value to turn any value into an exception_ptr.
template <typename E> std::exception_ptr captured(E error) {
    try {
        throw error;
    } catch (...) {
        return std::current_exception();
    }
}

TEST(ExceptionTextTest, MessageOfStandardExceptionsElseTheUnknownText) {
    const struct {
        const char* name;
        std::exception_ptr error;
        QString expected;
    } cases[] = {
        {"standard exception, UTF-8 message", captured(std::runtime_error("连接失败: refused")),
         "连接失败: refused"},
        {"no exception", nullptr, "unknown"},
        {"thrown value that is no std::exception", captured(42), "unknown"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(exceptionText(c.error, "unknown"), c.expected) << c.name;
}

} // namespace
