// The entry point libFuzzer calls once per input: the bytes, exactly `size` of them,
// in an allocation of their own. Returns 0.
#pragma once
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
