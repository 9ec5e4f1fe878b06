#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace engine {

// The order of an element of a finite group, given a multiple of it: the least d >= 1 dividing
// `multiple` with bringsBack(d), where bringsBack(k) says whether the k-th power is the identity.
// Strips one prime factor at a time while the power stays the identity, so it needs only as many
// calls as `multiple` has prime factors. Throws std::logic_error with `what` ("modulo 7") when
// bringsBack(multiple) does not hold: the multiple was then wrong.
std::uint64_t OrderFromMultiple(std::uint64_t multiple,
                                const std::function<bool(std::uint64_t)>& bringsBack,
                                const std::string& what);

}  // namespace engine
