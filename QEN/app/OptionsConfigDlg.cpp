/*
 * Shows configuration values in controls, checks what the user typed and hands accepted values to
 * the program and its views; a second, smaller part builds the display sheet. LoadFromConfig has
 * to run before OnInit, which fills the controls from the working copy. A click on a unit radio
 * changes that copy at once, while the other fields are read by Validate on OK, and Apply follows
 * only if Validate accepts them all. The helpers that parse and format numbers do not depend on
 * the user's locale.
 */
#include "QEN/app/OptionsConfigDlg.h"

#include "QEN/app/HostKind.h"
#include "QEN/app/QenDesign.h"
#include "QEN/app/QenDisplayPage.h"
#include "cmn/core/ConfigMgr.h"
#include "cmn/core/MessageBox.h"
#include "cmn/core/ResourceString.h"
#include "cmn/core/WinUtil.h"
#include "cmn/framework/ResourceLibrary.h"
#include "cmn/framework/ViewMgr.h"
#include "cmn/document/Design.h"
#include "gen/GenAssert.h"

#include <charconv>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <system_error>

namespace {

constexpr int kNotAnInteger = 5025;
constexpr int kBadZoomFactor = 5026;
constexpr int kBadAngle = 5050;
constexpr int kBadMargin = 5131;
constexpr int kNegativeLimit = 21048;
constexpr int kDegreeText = 2362;
constexpr int kUnitMil = 0;
constexpr int kUnitMillimetre = 2;

// The controls of the view rotation by quarter turns.
constexpr int kRotationRadios[4] = {OptionsConfigDlg::kRotation0, OptionsConfigDlg::kRotation90,
                                    OptionsConfigDlg::kRotation180, OptionsConfigDlg::kRotation270};

// Strips only spaces and tabs; a text of nothing else becomes empty, which both number parsers
// refuse.
std::string Trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// The whole text (blanks around it aside) as a signed decimal integer that fits an int.
bool ParseWholeInt(const std::string& text, int* value)
{
    const std::string t = Trimmed(text);
    if (t.empty())
        return false;
    const char* first = t.data();
    const char* last = first + t.size();
    // from_chars reads a minus but no plus sign and stops at the first character it cannot use, so
    // "12x" leaves end short of last; a number too big for an int comes back as an error.
    const auto [end, error] = std::from_chars(first, last, *value);
    return error == std::errc() && end == last;
}

// Digits with at most one point, read in the C locale whatever the user's: "1,5" is no
// number here.
bool ParseDecimal(const std::string& text, double* value)
{
    const std::string t = Trimmed(text);
    int points = 0;
    int digits = 0;
    // The scan comes first because from_chars would also accept a minus sign and words such as
    // "inf"; here "-2" fails, while ".5" and "5." go on.
    for (const char c : t) {
        if (c == '.')
            ++points;
        else if (c >= '0' && c <= '9')
            ++digits;
        else
            return false;
    }
    if (digits == 0 || points > 1)
        return false;
    const char* first = t.data();
    const char* last = first + t.size();
    const auto [end, error] = std::from_chars(first, last, *value, std::chars_format::fixed);
    return error == std::errc() && end == last;
}

// A leading angle in degrees, 0 to 360, as tenths 0 to 3599; what follows the number (the
// degree text) is not read. In the C locale, as ParseDecimal.
bool ParseAngleText(const std::string& text, int* tenths)
{
    const std::string t = Trimmed(text);
    // Cuts at the first character that cannot belong to the number: "45.0 deg" gives "45.0", and
    // "-5" gives an empty string that ParseDecimal refuses. Without such a character end is npos
    // and the whole text is taken.
    const std::size_t end = t.find_first_not_of("0123456789.");
    double degrees = 0;
    // The conversion below rounds to the nearest tenth and wraps a full turn: 12.37 becomes 124.2
    // and is cut to 124, while 360 becomes 3600.5, then 3600, then 0.
    if (!ParseDecimal(t.substr(0, end), &degrees) || degrees > 360)
        return false;
    *tenths = static_cast<int>((degrees + 0.05) * 10) % 3600;
    return true;
}

// Tenths of a degree with one decimal and the degree text ("45.0" and the text of 2362).
std::string FormatAngleText(int tenths)
{
    char number[32] = "";
    std::snprintf(number, sizeof number, "%d.%d", tenths / 10, std::abs(tenths % 10));
    char unit[64] = "";
    LoadResourceString(kDegreeText, unit, sizeof unit);
    return std::string(number) + unit;
}

// The zoom factor as "%3.2f" would write it in the C locale.
std::string FormatZoomFactor(float factor)
{
    char number[64] = "";
    // One byte is held back for the terminator, which to_chars does not write.
    const auto [end, error] = std::to_chars(number, number + sizeof number - 1, static_cast<double>(factor),
                                            std::chars_format::fixed, 2);
    if (error != std::errc())
        return {};
    *end = '\0';
    return number;
}

}  // namespace

OptionsConfigDlg::OptionsConfigDlg(platform::WindowHandle parent)
    : ADialog(kTemplateId, parent), working(std::make_unique<ConfigMgr>())
{
}

OptionsConfigDlg::~OptionsConfigDlg() = default;

bool OptionsConfigDlg::LoadFromConfig()
{
    ConfigMgr* config = GetConfigMgr();
    if (!GEN_CHECK(config != nullptr))
        return false;
    return config->CopyTo(working.get());
}

bool OptionsConfigDlg::OnInit()
{
    CheckButton(kCrossProbeCheck, working->crossProbing != 0);
    // A configuration with too few integers shows a limit of 0 instead of being read past its end.
    const int nodeLimit = working->integers.size() > kNodeLimitInteger ? working->integers[kNodeLimitInteger] : 0;
    SetItemInt(kNodeLimitEdit, static_cast<unsigned>(nodeLimit), true);
    SetItemInt(kAutoPanEdit, static_cast<unsigned>(working->cursorStep), true);
    SetItemText(kRotationStepEdit, FormatAngleText(working->rotationStep).c_str());
    SetItemText(kZoomFactorEdit, FormatZoomFactor(working->zoomFactor).c_str());
    CheckRadio(working->displayUnit != kUnitMil ? kMillimetreRadio : kMilRadio, kMilRadio, kMillimetreRadio);

    const bool schematic = IsSchematicHost();
    // Disabled fields keep the text set above, and Validate still reads them on OK, so they are
    // filled for either host kind.
    for (const int id : {kNodeLimitEdit, kAutoPanEdit, kRotationStepEdit, kZoomFactorEdit})
        EnableItem(id, !schematic);
    for (int id = kRotationGroup; id <= kRotation180; ++id)
        ShowItem(id, !schematic);
    if (schematic)
        return true;
    // The control ids do not follow the angles (270 comes second), so kRotationRadios maps quarter
    // turns to ids: rotation 1 enables 3106, the 90 degree radio. Without a design rotation is -1
    // and all four stay disabled.
    for (int id = kRotation0; id <= kRotation180; ++id) {
        EnableItem(id, false);
        CheckButton(id, false);
    }
    const auto* design = dynamic_cast<QenDesign*>(Design::GetActiveDesign());
    const int rotation = design ? design->GetViewRotation() : -1;
    if (rotation >= 0 && rotation < 4) {
        EnableItem(kRotationRadios[rotation], true);
        CheckButton(kRotationRadios[rotation], true);
    }
    return true;
}

bool OptionsConfigDlg::OnControl(int controlId, int, LPARAM)
{
    switch (controlId) {
    case 1:
        // A refused field or a failed copy keeps the dialog open. OK and Cancel both end with 0,
        // so the result does not tell whether anything was applied.
        if (Validate() && Apply())
            EndDialog(0);
        return true;
    case 2:
        EndDialog(0);
        return true;
    case kMilRadio:
    case kMillimetreRadio:
        CheckRadio(controlId, kMilRadio, kMillimetreRadio);
        working->displayUnit = controlId == kMilRadio ? kUnitMil : kUnitMillimetre;
        return true;
    default:
        return true;
    }
}

// Returns false in every case, so that Validate can report and leave in one statement.
bool OptionsConfigDlg::Refuse(int controlId, int messageId)
{
    ErrorBox(kButtonsOk, messageId, GetHandle());
    SetItemFocus(controlId);
    return false;
}

// Stores each value as soon as it passes, so a refusal further down leaves earlier fields changed
// in the working copy. The program's configuration is not touched by that, because OnControl calls
// Apply only after true.
bool OptionsConfigDlg::Validate()
{
    int margin = 0;
    if (!ParseWholeInt(GetItemTextString(kAutoPanEdit), &margin))
        return Refuse(kAutoPanEdit, kNotAnInteger);
    if (margin < 0 || margin > 100)
        return Refuse(kAutoPanEdit, kBadMargin);
    working->cursorStep = margin;

    int limit = 0;
    if (!ParseWholeInt(GetItemTextString(kNodeLimitEdit), &limit))
        return Refuse(kNodeLimitEdit, kNotAnInteger);
    if (limit < 0)
        return Refuse(kNodeLimitEdit, kNegativeLimit);
    if (working->integers.size() <= kNodeLimitInteger)
        working->integers.resize(ConfigMgr::kIntegerCount, 0);
    working->integers[kNodeLimitInteger] = limit;
    working->changed = true;

    int step = 0;
    if (!ParseAngleText(GetItemTextString(kRotationStepEdit), &step))
        return Refuse(kRotationStepEdit, kBadAngle);
    working->rotationStep = step;

    double zoom = 0;
    if (!ParseDecimal(GetItemTextString(kZoomFactorEdit), &zoom) || !(zoom > 1.0))
        return Refuse(kZoomFactorEdit, kBadZoomFactor);
    working->zoomFactor = static_cast<float>(zoom);

    working->crossProbing = IsButtonChecked(kCrossProbeCheck) == 1 ? 1 : 0;
    return true;
}

bool OptionsConfigDlg::Apply()
{
    ViewMgr* views = ViewMgr::Get();
    GEN_CHECK(views != nullptr);
    ConfigMgr* config = GetConfigMgr();
    if (!GEN_CHECK(config != nullptr))
        return false;
    working->changed = true;
    // The units have to be compared before CopyTo, which makes them equal.
    if (views && working->displayUnit != config->displayUnit && Design::GetActiveDesign())
        views->RequestRedraw();
    if (!working->CopyTo(config))
        return false;
    if (views)
        views->TakeConfiguration(*config);
    return true;
}

OptionsDisplaySheet::OptionsDisplaySheet(platform::WindowHandle parent) : VaskoPropertySheet(kTemplateId, parent) {}

bool OptionsDisplaySheet::OnInit()
{
    if (!GEN_CHECK(CreateTabs(kTabControlId, kPageAreaId)))
        return false;
    auto* page = new QenDisplayPage(this);
    // The sheet keeps the page only when AddPage succeeds; otherwise it is deleted here.
    if (AddPage(kPageTemplateId, page)) {
        const resources::DialogTemplate* pageTemplate = resources::FindDialogTemplate(static_cast<int>(kPageTemplateId));
        AddTabText(pageTemplate ? pageTemplate->title : std::string());
    } else {
        delete page;
    }
    return VaskoPropertySheet::OnInit();
}
