// Fixed capacities of the design are refused, never overrun.
#pragma once

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>

namespace tollmarch {

/// Thrown when a store would go past the end of a fixed-capacity list. The parse driver
/// catches it and turns it into the composition language's limit message; it never
/// crosses the core's boundary.
class CapacityExceeded : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// A list with a fixed capacity whose valid indexes run from First to Last inclusive.
/// Reads and writes outside that range throw CapacityExceeded with a plain description,
/// so a composition can never write past a table.
template <typename T, int First, int Last> class BoundedArray {
public:
    static constexpr int first = First;
    static constexpr int last = Last;
    static constexpr bool contains(int i) { return i >= First && i <= Last; }

    T& at(int i) {
        check(i);
        return items_[static_cast<std::size_t>(i - First)];
    }
    const T& at(int i) const {
        check(i);
        return items_[static_cast<std::size_t>(i - First)];
    }
    /// Unchecked access for hot loops whose indexes were checked when they were made.
    T& operator[](int i) { return items_[static_cast<std::size_t>(i - First)]; }
    const T& operator[](int i) const { return items_[static_cast<std::size_t>(i - First)]; }
    void fill(const T& value) { items_.fill(value); }
    bool operator==(const BoundedArray&) const = default;

private:
    static void check(int i) {
        if (!contains(i))
            throw CapacityExceeded("Index " + std::to_string(i) + " is outside the range " +
                                   std::to_string(First) + " to " + std::to_string(Last));
    }
    std::array<T, static_cast<std::size_t>(Last - First + 1)> items_{};
};

} // namespace tollmarch
