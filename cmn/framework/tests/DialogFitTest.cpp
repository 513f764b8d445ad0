// Every dialog template of the suite, made into its controls with the dialogs' own font:
// each label fits its text and each control lies inside its dialog.
#include "cmn/framework/ADialog.h"
#include "cmn/framework/DialogControls.h"
#include "cmn/framework/ResourceLibrary.h"
#include "platform/CodePage.h"
#include "platform/Desktop.h"
#include "testsupport/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

#include <string>
#include <vector>

namespace {

// The text a control shows: "&&" is an ampersand, a single '&' marks the mnemonic.
QString Shown(const std::string& text)
{
    std::string shown;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size())
            ++i;
        shown += text[i];
    }
    return platform::ToQString(shown);
}

// The width a control needs to show its whole text; 0 for controls whose text is not a label.
int NeededWidth(const resources::ControlTemplate& c, QWidget* control)
{
    if (c.text.empty())
        return 0;
    const QFontMetrics metrics(control->font());
    const int text = metrics.horizontalAdvance(Shown(c.text));
    QStyle* style = control->style();
    switch (c.kind) {
    case resources::ControlKind::Button:
        // A push button frames its text; a few pixels on each side keep it off the frame.
        return text + style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, control) + 4;
    case resources::ControlKind::CheckBox:
        return text + style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, control) +
               style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, control);
    case resources::ControlKind::Radio:
        return text + style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, control) +
               style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, control);
    case resources::ControlKind::Static:
        // A label of several lines wraps at its own line breaks only.
        if (c.text.find('\n') != std::string::npos)
            return 0;
        return text;
    case resources::ControlKind::GroupBox:
        // The title sits inside the frame, indented from its left edge.
        return text + 2 * metrics.averageCharWidth();
    default:
        return 0;
    }
}

bool ShowsText(resources::ControlKind kind)
{
    switch (kind) {
    case resources::ControlKind::Button:
    case resources::ControlKind::CheckBox:
    case resources::ControlKind::Radio:
    case resources::ControlKind::Static:
    case resources::ControlKind::Edit:
    case resources::ControlKind::ComboBox:
        return true;
    default:
        return false;
    }
}

struct Misfit {
    std::string where;
    std::string what;
};

std::vector<Misfit> CheckTemplate(const std::string& file, const resources::DialogTemplate& t)
{
    std::vector<Misfit> misfits;
    QWidget dialog;
    framework::ApplyDialogFont(&dialog);
    dialog.resize(t.width, t.height);
    framework::ControlEvents events;
    events.command = [](int, int, QWidget*) {};
    events.notify = [](win::NMHDR*) {};
    events.scroll = [](bool, int, int, QWidget*) {};
    const std::vector<QWidget*> controls = framework::CreateControls(&dialog, t, 0, 0, true, events);
    const QFontMetrics dialogMetrics(dialog.font());
    // A template without a title is a pane or popup, which shows no title bar.
    if (const int needed = t.title.empty() ? 0 : platform::WindowWidthForTitle(t.title); needed > t.width)
        misfits.push_back({file + ": dialog " + std::to_string(t.id) + " \"" + t.title + "\"",
                           "is " + std::to_string(t.width) + " wide, its title needs " + std::to_string(needed)});
    std::size_t made = 0;
    for (const resources::ControlTemplate& c : t.controls) {
        if (made >= controls.size())
            break;
        QWidget* control = controls[made];
        if (framework::ControlId(control) != c.id)
            continue;  // the control kind makes no widget
        ++made;
        if ((c.flags & resources::kHidden) && c.width == 0 && c.height == 0)
            continue;  // a button that only answers Enter or Escape
        const std::string where = file + ": dialog " + std::to_string(t.id) + " \"" + t.title + "\", control " +
                                  std::to_string(c.id) + " \"" + c.text + "\"";
        if (c.x < 0 || c.y < 0 || c.x + c.width > t.width || c.y + c.height > t.height)
            misfits.push_back({where, "lies outside the dialog (" + std::to_string(t.width) + "x" +
                                          std::to_string(t.height) + ")"});
        const int needed = NeededWidth(c, control);
        if (needed > c.width)
            misfits.push_back({where, "is " + std::to_string(c.width) + " wide, its text needs " +
                                          std::to_string(needed)});
        if (ShowsText(c.kind) && c.height < dialogMetrics.height())
            misfits.push_back({where, "is " + std::to_string(c.height) + " high, a line of text needs " +
                                          std::to_string(dialogMetrics.height())});
    }
    return misfits;
}

TEST(DialogFitTest, EveryTemplateFitsItsTextsWithTheDialogFont)
{
    testsupport::EnsureQtApplication();
    std::size_t dialogs = 0;
    std::vector<Misfit> misfits;
    for (std::size_t i = 0; i < resources::kResourceSourceCount; ++i) {
        const resources::ResourceSource& source = resources::kResourceSources[i];
        resources::Library library;
        std::vector<std::string> problems;
        resources::ParseResourceFile(source.name,
                                     std::string_view(reinterpret_cast<const char*>(source.bytes), source.size),
                                     library, problems);
        for (const resources::DialogTemplate& t : library.dialogs) {
            ++dialogs;
            for (Misfit& m : CheckTemplate(source.name, t))
                misfits.push_back(std::move(m));
        }
    }
    EXPECT_GT(dialogs, 30u);  // the templates were found
    for (const Misfit& m : misfits)
        ADD_FAILURE() << m.where << " " << m.what;
}

}  // namespace
