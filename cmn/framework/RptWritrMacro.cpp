// The report writer's shared settings recorded and played as one macro command:
//
//     ReportSettings Header="Board A" Footer="" PrintHeader=On PrintFooter=Off
//         PrintTitle=On PrintDatePage=On PageLength=66;
//
// (on one line). The keyword, the argument names and the switch texts come from the
// string table.
#include "cmn/core/RptWritr.h"

#include "cmn/core/ResourceString.h"
#include "cmn/framework/Macro.h"
#include "gen/GenAssert.h"
#include "platform/AsciiCase.h"

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

namespace {

constexpr int kKeywordId = 7350;
// Header, footer, the four switches and the page length, in this order.
constexpr std::array<int, 7> kArgumentNameIds = {7351, 7352, 7353, 7354, 7355, 7356, 7357};
constexpr int kOnId = 7005;
constexpr int kOffId = 7006;
constexpr int kFirstSwitch = 2;

std::string SwitchText(bool on)
{
    return LoadedText(on ? kOnId : kOffId);
}

bool ReadSwitch(const char* text, bool* on)
{
    if (text == LoadedText(kOnId))
        *on = true;
    else if (text == LoadedText(kOffId))
        *on = false;
    else
        return false;
    return true;
}

// Digits only, no sign, within the range of an int.
bool ReadWholeNumber(const char* text, int* value)
{
    if (*text < '0' || *text > '9')
        return false;
    errno = 0;
    char* end = nullptr;
    const long number = std::strtol(text, &end, 10);
    if (*end != '\0' || errno == ERANGE || number > INT_MAX)
        return false;
    *value = static_cast<int>(number);
    return true;
}

bool Refuse(const char* text)
{
    MacroReportError(text ? text : "");
    return false;
}

}  // namespace

bool RptWritr::RecordReportSettingsMacro(const char*, int, const char* const*, const char* const*)
{
    if (!MacroBeginCommand(LoadedText(kKeywordId).c_str()))
        return false;
    const std::array<std::string, kArgumentNameIds.size()> values = {
        headerText ? headerText->GetString() : "", footerText ? footerText->GetString() : "",
        SwitchText(printHeaderText), SwitchText(printFooterText), SwitchText(printTitle),
        SwitchText(printDatePage), std::to_string(pageLength)};
    bool written = true;
    for (std::size_t i = 0; i < values.size(); ++i)
        written = MacroWriteArgument(LoadedText(kArgumentNameIds[i]).c_str(), values[i].c_str()) && written;
    MacroEndCommand();
    return written;
}

bool RptWritr::PlayReportSettingsMacro(const char* keyword, int count, const char* const* names,
                                       const char* const* values)
{
    if (!keyword || !platform::AsciiEqualNoCase(keyword, LoadedText(kKeywordId)))
        return Refuse(keyword);
    if (count < static_cast<int>(kArgumentNameIds.size()) || !names || !values)
        return Refuse(keyword);
    for (std::size_t i = 0; i < kArgumentNameIds.size(); ++i) {
        if (!names[i] || !platform::AsciiEqualNoCase(names[i], LoadedText(kArgumentNameIds[i])))
            return Refuse(names[i] ? names[i] : values[i]);
    }
    std::array<bool, 4> switches{};
    for (std::size_t i = 0; i < switches.size(); ++i) {
        if (!ReadSwitch(values[kFirstSwitch + i], &switches[i]))
            return Refuse(values[kFirstSwitch + i]);
    }
    int length = 0;
    if (!ReadWholeNumber(values[6], &length))
        return Refuse(values[6]);

    // Nothing changes unless every argument was right. An empty text is no text.
    headerText = *values[0] ? std::optional<CString>(values[0]) : std::nullopt;
    footerText = *values[1] ? std::optional<CString>(values[1]) : std::nullopt;
    printHeaderText = switches[0];
    printFooterText = switches[1];
    printTitle = switches[2];
    printDatePage = switches[3];
    pageLength = length;
    return true;
}
