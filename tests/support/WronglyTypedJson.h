#pragma once

#include "util/Json.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <stdexcept>

// One value of a well-formed record replaced by a value of another type, named by its JSON pointer.
struct WronglyTypedValue {
    const char* pointer;
    Json value;
};

// Reads the record once per case, with that one value replaced, and expects each read to fail.
template <typename Read>
void expectEachReadFails(const Json& record, std::initializer_list<WronglyTypedValue> cases, Read read) {
    for (const WronglyTypedValue& c : cases) {
        Json changed = record;
        changed[Json::json_pointer(c.pointer)] = c.value;
        EXPECT_THROW(read(changed), std::runtime_error) << c.pointer << " = " << c.value.dump();
    }
}
