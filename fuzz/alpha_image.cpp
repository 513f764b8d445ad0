// Decodes the input as a compressed alpha picture of the themed controls. A picture that
// decodes must encode and decode again to the same pixels.
#include "RTL/controls/AlphaImage.h"
#include "fuzz/FuzzSupport.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Quiet();
    QImage image;
    try {
        image = DecodeAlphaImage(std::vector<std::uint8_t>(data, data + size));
    } catch (const EAlphaImageError&) {
    }
    // The form data of compressed and alpha bitmaps goes through the same stream form.
    for (const char* className : {"TCompressedBitmap", "TAlphaBitmap", "TBitmap"}) {
        try {
            LoadFormPicture(className, std::vector<std::uint8_t>(data, data + size));
        } catch (const EAlphaImageError&) {
        }
    }
    if (image.isNull())
        return 0;
    const QImage again = DecodeAlphaImage(EncodeAlphaImage(image));
    if (again != image)
        std::abort();
    return 0;
}
