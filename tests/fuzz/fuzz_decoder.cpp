// A libFuzzer target for one decoder of the image kit, chosen at build time with
// -DFUZZ_IMAGE_TYPE=<kit type>. Any input must decode or fail cleanly; a decoded image
// is read back whole so that a wrong size or pitch shows up under AddressSanitizer.
#include <cstddef>
#include <cstdint>

#include "platform/image_kit.h"

#ifndef FUZZ_IMAGE_TYPE
#error "FUZZ_IMAGE_TYPE names the decoder"
#endif

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    set_kit_pixel_limit(int64_t(1) << 22);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kit_bitmap image;
    CString error;
    if (!kit_decode(data, size, FUZZ_IMAGE_TYPE, image, error)) return 0;
    unsigned sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) sum += image.get_pixel(x, y).red;
    volatile unsigned keep = sum;
    (void)keep;
    return 0;
}
