// Sets a value for the length of a scope and restores the one before, whatever path leaves it.
#pragma once

#include <utility>

namespace selfupdate {

template <typename T>
class ScopedValue {
public:
    ScopedValue(T& slot, T value) : slot_(slot), previous_(slot) { slot_ = std::move(value); }
    ~ScopedValue() { slot_ = previous_; }
    ScopedValue(const ScopedValue&) = delete;
    ScopedValue& operator=(const ScopedValue&) = delete;

private:
    T& slot_;
    T previous_;
};

} // namespace selfupdate
