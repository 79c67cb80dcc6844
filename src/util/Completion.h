#pragma once

#include <QCoreApplication>
#include <QMetaObject>

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

// A one-shot result that coroutines can co_await: completed once with a value or an error; later attempts are
// ignored. Waiters resume from the event loop, never inside complete()/fail(), so the completer's own state is
// settled before anybody reacts.
template <typename T = std::monostate> class Completion {
    struct State {
        std::optional<T> value;
        std::exception_ptr error;
        std::vector<std::coroutine_handle<>> waiters;
        bool done() const { return value.has_value() || error != nullptr; }
    };

public:
    Completion() : _state(std::make_shared<State>()) {}

    bool isDone() const { return _state->done(); }

    bool complete(T value = T{}) {
        if (_state->done())
            return false;
        _state->value = std::move(value);
        wake();
        return true;
    }

    bool fail(std::exception_ptr error) {
        if (_state->done())
            return false;
        _state->error = std::move(error);
        wake();
        return true;
    }

    template <typename E> bool fail(E error) { return fail(std::make_exception_ptr(std::move(error))); }

    struct Awaiter {
        std::shared_ptr<State> state;
        bool await_ready() const noexcept { return state->done(); }
        void await_suspend(std::coroutine_handle<> handle) { state->waiters.push_back(handle); }
        T await_resume() {
            if (state->error)
                std::rethrow_exception(state->error);
            return *state->value;
        }
    };
    Awaiter operator co_await() const { return Awaiter{_state}; }

private:
    void wake() {
        auto waiters = std::move(_state->waiters);
        _state->waiters.clear();
        for (auto handle : waiters)
            QMetaObject::invokeMethod(QCoreApplication::instance(), [handle] { handle.resume(); }, Qt::QueuedConnection);
    }

    std::shared_ptr<State> _state;
};
