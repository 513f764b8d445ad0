// Applies the input as a printf format of the string table or a resource library to one
// of several sets of arguments, chosen by the first byte: the checked formatter formats
// only what its conversions take, so no format may read an argument of another kind.
#include "fuzz/FuzzSupport.h"
#include "gen/FormatChecked.h"

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace {

template <typename... Args>
void Apply(const std::string& format, Args... args)
{
    // A format that does not take the arguments is refused before anything is formatted;
    // the formatter reports it as a fault of the program's own texts, so it is not applied.
    if (!gen::FormatMatches(format.c_str(), args...))
        return;
    const std::optional<std::string> text = gen::FormatChecked(format.c_str(), args...);
    // A text without conversions is its own result.
    if (format.find('%') == std::string::npos && sizeof...(Args) == 0 && text != format)
        std::abort();
    // Into a buffer: the text's first bytes, and true only when the whole text fits.
    char buffer[32];
    const bool whole = gen::FormatCheckedInto(buffer, sizeof buffer, format.c_str(), args...);
    const std::string expected = text ? text->substr(0, sizeof buffer - 1) : std::string();
    if (std::memcmp(buffer, expected.data(), expected.size()) != 0 || buffer[expected.size()] != '\0' ||
        whole != (text && text->size() < sizeof buffer))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Quiet();
    const fuzz::Split input = fuzz::SplitSelector(data, size);
    const std::string text(fuzz::Text(input.data, input.size));
    const std::string format = text.substr(0, text.find('\0'));
    switch (input.selector % 6) {
    case 0:
        Apply(format);
        break;
    case 1:
        Apply(format, 42, "name");
        break;
    case 2:
        Apply(format, "name", 2.5, 7u);
        break;
    case 3:
        Apply(format, 123456789L, 'c', -1);
        break;
    case 4:
        Apply(format, 1.0e300, "x", 9UL, 0);
        break;
    default:
        Apply(format, "a", "b", "c", "d", "e", "f", "g", "h");
        break;
    }
    return 0;
}
