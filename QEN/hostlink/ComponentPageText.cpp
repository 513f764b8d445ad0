/*
 * Turns a component definition into the strings its property pages show, keeping no state between
 * calls. Part labels go both ways, and PartLabel and PartFromLabel must be given the same
 * `letters` flag to agree. For the pin listing, BuildPinRows loads a row format from the string
 * resources, walks the pads or the pins, has PinRow produce the texts of each pin and lets
 * FormatPinRow merge them into a line. Failures come back as an empty string, -1 or false.
 */
#include "QEN/hostlink/ComponentPageText.h"

#include "QEN/hostlink/Component.h"
#include "QEN/hostlink/ComponentPin.h"
#include "QEN/hostlink/ComponentTypeName.h"
#include "cmn/core/TextUtil.h"
#include "cmn/core/Units.h"
#include "cmn/core/ResourceString.h"
#include "cmn/core/WinUtil.h"
#include "gen/GenAssert.h"

#include <climits>
#include <cstring>

namespace hostlink {
namespace {

constexpr int kUnusedPadText = 2054;
constexpr int kSharedPartText = 2303;
constexpr int kPowerPartText = 2304;
constexpr int kPinEquivalenceText = 2365;
constexpr int kRowFormatText = 2872;

// Text limits of the pin page.
constexpr int kPinTextLength = 12;
// These lengths leave out the terminator, so the buffers are made one character larger.
constexpr int kTypeNameLength = 29;
constexpr int kRowFormatLength = 29;
constexpr int kUnusedPadLength = 9;
constexpr int kSymbolNameLength = 30;
// A negative pin equivalence -k is shown for k up to 9.
constexpr int kMaxSwapGroup = 9;

std::string Cut(const char* text, std::size_t length)
{
    if (!text)
        return {};
    return std::string(text, strnlen(text, length));
}

// The text of a string id, at most `length` characters; empty (reported) when missing.
std::string ResourceText(int id, int length)
{
    std::string buffer(static_cast<std::size_t>(length) + 1, '\0');
    if (!GEN_CHECK(LoadResourceString(id, buffer.data(), length + 1)))
        return {};
    // Drops the zero padding behind the loaded text. Otherwise the size would stay length + 1, and
    // the caller's test for an empty text would not work.
    buffer.resize(std::strlen(buffer.c_str()));
    return buffer;
}

std::string PartText(const ComponentPin& pin)
{
    // Tested before the power pin case, so the shared text wins if both apply.
    if (pin.partNumber == ComponentPin::kSharedPart)
        return ResourceText(kSharedPartText, 255);
    if (pin.IsPowerPin())
        return ResourceText(kPowerPartText, 255);
    return FormatPageNumber(pin.partNumber);
}

std::string PinEquivalenceText(int value)
{
    if (value >= 0)
        return FormatPageNumber(value);
    // Widened before negating, because the negative of INT_MIN does not fit an int.
    const long long group = -static_cast<long long>(value);
    GEN_CHECK(group <= kMaxSwapGroup);
    std::string text = ResourceText(kPinEquivalenceText, 255);
    // -1 shows the resource text alone, while -3 shows it followed by 3. A group above 9 is
    // reported but still shown.
    if (group >= 2)
        text += std::to_string(group);
    return text;
}

}  // namespace

std::string FormatPageNumber(int value)
{
    char buffer[40];
    if (!FormatLength(value, buffer, sizeof buffer, kUnitApp, false))
        return std::to_string(value);
    return buffer;
}

std::string PartLabel(int part, bool letters)
{
    if (part < 1)
        return {};
    char buffer[16] = {};
    FormatAlphaIndex(part, letters, buffer, sizeof buffer);
    return buffer;
}

int PartFromLabel(const std::string& label, bool letters)
{
    if (letters) {
        // ParseAlphaIndex takes a mutable buffer, so it works on a copy of the label.
        std::string text = label;
        const int part = ParseAlphaIndex(text.data());
        return part >= 1 && part != INT_MAX ? part : -1;
    }
    int part = 0;
    if (!ParseLength(label.c_str(), &part, kUnitApp))
        return -1;
    return part;
}

std::vector<std::string> PartLabels(int partCount, bool letters)
{
    std::vector<std::string> labels;
    for (int part = 1; part <= partCount; ++part)
        labels.push_back(PartLabel(part, letters));
    return labels;
}

std::array<std::string, 3> PartSymbolNames(Component& component, int part)
{
    bool present[3] = {};
    // Gives a component without any view the normal view, so this call can change the definition;
    // hence the non-const parameter.
    component.GetAltFlags(&present[0], &present[1], &present[2]);
    std::array<std::string, 3> names;
    for (int view = 0; view < 3; ++view) {
        if (!present[view])
            continue;
        char buffer[kSymbolNameLength + 1] = {};
        component.GetSymbolName(part, view, buffer, sizeof buffer);
        names[static_cast<std::size_t>(view)] = buffer;
    }
    return names;
}

PinRowTexts PinRow(const ComponentPin& pin)
{
    char typeName[kTypeNameLength + 1] = {};
    GetComponentTypeName(pin.electricalType, typeName, sizeof typeName);
    // The order here is the order in which the row format's %s fields take the texts. A power pin
    // shows 0 as its symbol pin number, whatever it stores.
    return {Cut(pin.GetPinNumber(), kPinTextLength),
            PartText(pin),
            pin.IsPowerPin() ? std::string("0") : FormatPageNumber(pin.symbolPinNumber),
            Cut(pin.GetPinName(), kPinTextLength),
            FormatPageNumber(pin.gateEquivalence),
            PinEquivalenceText(pin.pinEquivalence),
            typeName};
}

// Handles a small part of the printf syntax by hand, so that a format from the resources that does
// not fit the values gives false instead of undefined behaviour. It must hold one %d for the row
// number, then one %s per text; a '-' and a width are allowed. *line is written only on success.
bool FormatPinRow(const std::string& format, int rowNumber, const PinRowTexts& texts, std::string* line)
{
    if (!GEN_CHECK(line != nullptr))
        return false;
    std::string out;
    std::size_t used = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            out += format[i];
            continue;
        }
        if (++i < format.size() && format[i] == '%') {
            out += '%';
            continue;
        }
        const bool left = i < format.size() && format[i] == '-';
        if (left)
            ++i;
        std::size_t width = 0;
        // Stops once the width reaches 1000, which bounds the padding. In %12345s the width
        // becomes 1234 and the 5 is then taken as the conversion, which fails.
        while (i < format.size() && format[i] >= '0' && format[i] <= '9' && width < 1000)
            width = width * 10 + static_cast<std::size_t>(format[i++] - '0');
        if (i >= format.size())
            return false;
        const char conversion = format[i];
        std::string value;
        if (used == 0 && conversion == 'd')
            value = std::to_string(rowNumber);
        else if (used >= 1 && used <= texts.size() && conversion == 's')
            value = texts[used - 1];
        else
            return false;
        ++used;
        // The comparison keeps the unsigned subtraction from wrapping. Longer values are not cut:
        // %4d turns 7 into three spaces and 7, but leaves 12345 whole.
        const std::string pad(value.size() < width ? width - value.size() : 0, ' ');
        out += left ? value + pad : pad + value;
    }
    // A format with too few fields fails here; one with too many has already failed in the loop.
    if (used != texts.size() + 1)
        return false;
    *line = out;
    return true;
}

bool BuildPinRows(const Component& component, std::vector<std::string>* rows)
{
    if (!GEN_CHECK(rows != nullptr))
        return false;
    const std::string format = ResourceText(kRowFormatText, kRowFormatLength);
    const std::string unused = ResourceText(kUnusedPadText, kUnusedPadLength);
    if (format.empty() || unused.empty())
        return false;
    const int padCount = component.GetCurrentPadCount();
    // With a pad table the pads set the rows, so a pin no pad uses gets no row. Without one, each
    // pin gets a row.
    const int rowCount = padCount > 0 ? padCount : component.GetPinCount();
    for (int row = 0; row < rowCount; ++row) {
        const int pinIndex = padCount > 0 ? component.PinIndexForPad(row) : row;
        PinRowTexts texts;
        if (pinIndex == -1) {
            // The other texts stay empty but still fill their fields, so the format's field count
            // holds for this row too.
            texts[0] = unused;
        } else {
            const ComponentPin* pin = component.GetPin(pinIndex);
            if (!GEN_CHECK(pin != nullptr))
                return false;
            texts = PinRow(*pin);
        }
        std::string line;
        if (!GEN_CHECK(FormatPinRow(format, row + 1, texts, &line)))
            return false;
        rows->push_back(line);
    }
    return true;
}

}  // namespace hostlink
