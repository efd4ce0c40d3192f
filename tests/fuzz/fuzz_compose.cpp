// libFuzzer target: a composition text, parsed, rung, analysed, laid out and written as an output
// file. The body is in FuzzEntries.h, shared with the regression test.
#include "FuzzEntries.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tollmarch::fuzz::ringComposition(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
