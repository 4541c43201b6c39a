// libFuzzer's entry point for one harness; NH_FUZZ_BODY names its body.
#include "fuzz/fuzz_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return NH_FUZZ_BODY(data, size);
}
