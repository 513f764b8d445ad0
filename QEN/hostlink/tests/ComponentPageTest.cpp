/*
 * Drives the component page and the pin page inside a real modal property sheet and checks what
 * their controls show. Test subclasses replace the loading of the definition and the link, so a
 * test fills a Component, wraps it in a ComponentSheet and passes Run a script that acts and
 * checks while the sheet is open. The script ends by pressing Escape, which closes the sheet and
 * lets Run return. One test also compares rendered pixels, to see that headings and list columns
 * line up.
 */
#include "QEN/hostlink/ComponentPage.h"

#include "QEN/hostlink/Component.h"
#include "QEN/hostlink/tests/PagesTestDesign.h"
#include "cmn/framework/DialogControls.h"
#include "cmn/framework/ScriptedModalDriver.h"
#include "testsupport/AssertCapture.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

using framework::DialogInput;
using framework::ScriptedModalDriver;
using pagestest::MakePin;
using pagestest::Text;

// Ids by which the scripts address the pages' controls; they have to agree with the ids the pages
// themselves use.
constexpr int kPartCombo = 1005;
constexpr int kPartCount = 1299;
constexpr int kNormalSymbol = 1297;
constexpr int kIeeeSymbol = 1293;
constexpr int kDeMorganSymbol = 1291;
constexpr int kDisplayName = 1304;
constexpr int kLibrary = 1295;
constexpr int kPattern = 1301;
constexpr int kOpenLink = 1946;
constexpr int kLinkText = 1949;
constexpr int kAlpha = 1217;
constexpr int kHomogeneous = 1220;
constexpr int kPinList = 1106;

// The pages as a program derives them: the definition and the link come from the test.
class TestComponentPage : public ComponentPage {
public:
    TestComponentPage(ADialog* host, int part, Component* shown, std::string link_)
        : ComponentPage(host, part), shown(shown), link(std::move(link_))
    {
    }
    // Hands over the test's own component, or null, which is how the test without a definition
    // reaches the page.
    void LoadComponent() override { component = shown; }
    // Without a component the base class answers, so its own handling of a missing definition
    // stays under test.
    int GetDisplayName(char* buffer, int length) override
    {
        return shown ? shown->GetName(buffer, length, 0) : ComponentPage::GetDisplayName(buffer, length);
    }
    std::string GetLinkText() override { return link; }
    // Counts the clicks that arrive and reports success without opening anything.
    bool OpenLink() override
    {
        ++opened;
        return true;
    }
    Component* shown;
    std::string link;
    int opened = 0;
};

class TestPinPage : public ComponentPinPage {
public:
    TestPinPage(ADialog* host, Component* shown) : ComponentPinPage(host), shown(shown) {}
    void LoadComponent() override { component = shown; }
    Component* shown;
};

// A sheet of the two pages.
class ComponentSheet : public VaskoPropertySheet {
public:
    // Parts count from 1, and -1 asks for none in particular, in which case the page starts on the
    // first. The component is only pointed to and must outlive the sheet.
    ComponentSheet(Component* shown, int part, std::string link)
        : VaskoPropertySheet(610, nullptr), shown(shown), part(part), link(std::move(link))
    {
    }
    // The tab control has to exist before pages are added, and each tab text follows its page. The
    // base class runs last, when both pages are in place.
    bool OnInit() override
    {
        if (!CreateTabs(kTabControlId, kPageAreaId))
            return false;
        // Kept in a member so that a script can read the page's click count while the sheet is
        // open.
        page = new TestComponentPage(this, part, shown, link);
        AddPage(ComponentPage::kTemplateId, page);
        AddTabText("Component");
        AddPage(ComponentPinPage::kTemplateId, new TestPinPage(this, shown));
        AddTabText("Pins");
        return VaskoPropertySheet::OnInit();
    }
    Component* shown;
    int part;
    std::string link;
    TestComponentPage* page = nullptr;
};

std::vector<std::string> ComboItems(ADialog& dialog, int id)
{
    std::vector<std::string> items;
    for (int i = 0; i < dialog.ComboGetCount(id); ++i) {
        // Zeroed for every item, so an item that yields no text gives an empty string and not the
        // previous label.
        char text[32] = {};
        dialog.ComboGetLBText(id, i, text, sizeof text);
        items.push_back(text);
    }
    return items;
}

// The left and right edges of the ink in a picture's rows top … bottom, against the colour
// of its right edge; {-1, -1} when there is none.
std::pair<int, int> InkSpan(const QImage& picture, int top, int bottom)
{
    // The background is sampled at the right edge of the middle row, so that pixel must be free of
    // ink and the row must lie inside the picture.
    const QRgb background = picture.pixel(picture.width() - 1, (top + bottom) / 2);
    int left = -1;
    int right = -1;
    for (int x = 0; x < picture.width(); ++x)
        for (int y = std::max(0, top); y <= std::min(bottom, picture.height() - 1); ++y)
            if (picture.pixel(x, y) != background) {
                // Columns are scanned from left to right: the first with ink fixes the left edge,
                // and each later one moves the right edge on.
                if (left < 0)
                    left = x;
                right = x;
                // One differing pixel is enough for a column.
                break;
            }
    return {left, right};
}

// The headings above a list: the shown labels over its width, left to right.
std::vector<QLabel*> HeadingsAbove(QWidget* list)
{
    // Only labels that are visible on screen count, so the window must be shown before this is
    // called; otherwise the list comes back empty.
    std::vector<QLabel*> headings;
    const QRect area = list->geometry();
    for (QLabel* label : list->parentWidget()->findChildren<QLabel*>())
        if (label->isVisible() && label->geometry().bottom() < area.top() && label->x() >= area.left() &&
            label->x() < area.right())
            headings.push_back(label);
    std::sort(headings.begin(), headings.end(), [](QLabel* a, QLabel* b) { return a->x() < b->x(); });
    return headings;
}

class ComponentPageTest : public testing::Test {
protected:
    void SetUp() override { testsupport::EnsureQtApplication(); }

    // The script is queued before RunModal, which blocks until the sheet closes. It therefore has
    // to end with Escape, and the result 0 confirms that way out.
    void Run(ComponentSheet& sheet, ScriptedModalDriver::Script script)
    {
        ScriptedModalDriver driver;
        driver.Then(std::move(script));
        EXPECT_EQ(sheet.RunModal(), 0);
    }

    pagestest::PagesDesign design;
    // A fixture member, so it outlives the sheets, which are locals of the tests and keep only a
    // pointer to it.
    Component component{1};
};

TEST_F(ComponentPageTest, OnePartShowsItsOnlyLabelInADisabledBox)
{
    component.SetName("NE555");
    component.SetSourceLibrary("linear.lib");
    // The flags tell which views are present: normal, IEEE and De Morgan, matching views 0, 1 and
    // 2 of SetSymbolName.
    component.SetPartCountAndViews(1, true, false, false);
    component.SetSymbolName("TIMER", 1, 0);
    component.AddPadPinMapNamed("DIP8", 8);
    ComponentSheet sheet(&component, -1, "");
    Run(sheet, [&](DialogInput& input) {
        ADialog& d = input.Dialog();
        EXPECT_EQ(ComboItems(d, kPartCombo), std::vector<std::string>{"A"});
        EXPECT_EQ(d.ComboSelectedText(kPartCombo), "A");
        EXPECT_FALSE(d.IsItemEnabled(kPartCombo));
        EXPECT_EQ(d.GetItemTextString(kPartCount), "1");
        EXPECT_EQ(d.GetItemTextString(kDisplayName), "NE555");
        EXPECT_EQ(d.GetItemTextString(kLibrary), "linear.lib");
        EXPECT_EQ(d.GetItemTextString(kPattern), "DIP8");
        EXPECT_EQ(d.GetItemTextString(kNormalSymbol), "TIMER");
        // No link: the button and the text are disabled.
        EXPECT_FALSE(d.IsItemEnabled(kOpenLink));
        EXPECT_FALSE(d.IsItemEnabled(kLinkText));
        // Numbering and composition are shown, not edited.
        EXPECT_EQ(d.IsButtonChecked(kAlpha), 1);
        EXPECT_EQ(d.IsButtonChecked(kHomogeneous), 1);
        EXPECT_FALSE(d.IsItemEnabled(kAlpha));
        input.PressEscape();
    });
}

TEST_F(ComponentPageTest, ChoosingAPartShowsItsSymbolsInEachPresentView)
{
    component.SetHomogeneous(false);
    // 28 parts run past the single letters: the 26th is Z, so the 27th and 28th become AA and AB.
    component.SetPartCountAndViews(28, true, true, false);
    component.SetSymbolName("AND", 2, 0);
    component.SetSymbolName("AND_IEEE", 2, 1);
    component.SetSymbolName("LAST", 28, 0);
    ComponentSheet sheet(&component, 2, "datasheet.pdf");
    Run(sheet, [&](DialogInput& input) {
        ADialog& d = input.Dialog();
        const std::vector<std::string> labels = ComboItems(d, kPartCombo);
        ASSERT_EQ(labels.size(), 28u);
        EXPECT_EQ(labels[26], "AA");
        EXPECT_EQ(labels[27], "AB");
        EXPECT_TRUE(d.IsItemEnabled(kPartCombo));
        EXPECT_EQ(d.ComboSelectedText(kPartCombo), "B");
        EXPECT_EQ(d.GetItemTextString(kNormalSymbol), "AND");
        EXPECT_EQ(d.GetItemTextString(kIeeeSymbol), "AND_IEEE");
        // The De Morgan view is absent from this component, so its field stays empty.
        EXPECT_EQ(d.GetItemTextString(kDeMorganSymbol), "");
        // The choice is an index from 0, so 27 selects part 28, the one with the symbol "LAST".
        input.Choose(kPartCombo, 27);
        EXPECT_EQ(d.GetItemTextString(kNormalSymbol), "LAST");
        // A view without a symbol for the part keeps what it showed.
        EXPECT_EQ(d.GetItemTextString(kIeeeSymbol), "AND_IEEE");
        EXPECT_TRUE(d.IsItemEnabled(kOpenLink));
        EXPECT_EQ(d.GetItemTextString(kLinkText), "datasheet.pdf");
        input.Click(kOpenLink);
        EXPECT_EQ(sheet.page->opened, 1);
        EXPECT_EQ(d.IsButtonChecked(kHomogeneous), 0);
        input.PressEscape();
    });
}

TEST_F(ComponentPageTest, NumberedPartsAndThePinList)
{
    component.alphaPartNumbering = 0;
    component.SetHomogeneous(false);
    component.SetPartCountAndViews(2, true, false, false);
    component.SetSymbolName("HALF", 2, 0);
    component.AddPin(MakePin("1", "A", 1, 1));
    component.AddPin(MakePin("2", "B", 2, 1));
    component.AddPadPinMapNamed("SOT", 3);
    // Pads are indexed from 0 here, so this leaves pad 3 without a pin.
    component.SetPinForPad(2, -1);
    ComponentSheet sheet(&component, -1, "");
    Run(sheet, [&](DialogInput& input) {
        ADialog& d = input.Dialog();
        EXPECT_EQ(ComboItems(d, kPartCombo), (std::vector<std::string>{"1", "2"}));
        EXPECT_EQ(d.ComboSelectedText(kPartCombo), "1");
        input.Choose(kPartCombo, 1);
        EXPECT_EQ(d.GetItemTextString(kNormalSymbol), "HALF");
        input.ChooseTab(998, 1);
        // The list has a row for each of the three pads, although there are only two pins.
        ASSERT_EQ(d.ListGetCount(kPinList), 3);
        std::string row;
        d.ListGetTextString(kPinList, 2, row);
        // The 2 covers "3" and its tab. Only the start of the row is compared, which leaves the
        // later fields open.
        EXPECT_EQ(row.substr(0, 2 + Text(2054).size()), "3\t" + Text(2054));
        d.ListGetTextString(kPinList, 1, row);
        EXPECT_EQ(row.substr(0, 6), "2\t2\t2\t");
        input.PressEscape();
    });
}

TEST_F(ComponentPageTest, EachPinHeadingStandsOverItsColumnAndTheLastColumnFits)
{
    component.SetPartCountAndViews(1, true, false, false);
    // Enough pins for the list's scroll bar, each of the longest type name.
    for (int pin = 1; pin <= 60; ++pin)
        component.AddPin(MakePin(std::to_string(pin).c_str(), "PIN", 1, pin, 4));
    ComponentSheet sheet(&component, -1, "");
    Run(sheet, [&](DialogInput& input) {
        ADialog& d = input.Dialog();
        input.ChooseTab(998, 1);
        auto* list = dynamic_cast<QListWidget*>(d.GetControl(kPinList));
        ASSERT_NE(list, nullptr);
        // The label search below skips labels that are not visible, and the pixel checks need
        // widgets that are laid out.
        d.GetWindow()->show();
        const std::vector<QLabel*> headings = HeadingsAbove(list);
        ASSERT_EQ(headings.size(), 8u);
        // One row per heading: the heading's own text in its column, the other fields empty.
        const int firstRow = list->count();
        // With a heading's own text in its column, both pictures start with the same first letter,
        // so their ink can be compared pixel by pixel.
        for (std::size_t column = 0; column < headings.size(); ++column) {
            QStringList fields(static_cast<int>(headings.size()), QString());
            fields[static_cast<int>(column)] = headings[column]->text();
            list->addItem(fields.join(QLatin1Char('\t')));
        }
        // Only rows inside the viewport appear in the grabbed picture, so the added rows are
        // scrolled into view and laid out first.
        list->scrollToBottom();
        list->doItemsLayout();
        // The scroll bar narrows the viewport; without it the width check at the end would be too
        // easy to pass.
        ASSERT_TRUE(list->verticalScrollBar()->isVisible());
        const QImage shown = list->viewport()->grab().toImage();
        for (std::size_t column = 0; column < headings.size(); ++column) {
            QLabel* heading = headings[column];
            const QImage label = heading->grab().toImage();
            // The label's place in its parent plus the blank pixels before its first letter.
            const int headingInk = heading->x() + InkSpan(label, 0, label.height() - 1).first;
            const QRect row = list->visualItemRect(list->item(firstRow + static_cast<int>(column)));
            const std::pair<int, int> field = InkSpan(shown, row.top(), row.bottom());
            ASSERT_GE(field.first, 0) << heading->text().toStdString();
            // Moved from viewport to parent coordinates, the system the heading's position is in.
            const int columnInk = list->viewport()->mapTo(list->parentWidget(), QPoint(field.first, 0)).x();
            EXPECT_EQ(headingInk, columnInk) << heading->text().toStdString();
            // The heading ends before the next column starts.
            if (column + 1 < headings.size()) {
                EXPECT_LT(heading->x() + heading->fontMetrics().horizontalAdvance(heading->text()),
                          headings[column + 1]->x())
                    << heading->text().toStdString();
            }
        }
        // The widest type name ends inside the list beside its scroll bar.
        QString widest;
        // Width is measured in the list's own font, since the name with the most letters need not
        // be the widest.
        for (int id = 2860; id <= 2870; ++id) {
            const QString name = QString::fromLatin1(Text(id).c_str());
            if (list->fontMetrics().horizontalAdvance(name) > list->fontMetrics().horizontalAdvance(widest))
                widest = name;
        }
        QStringList fields(static_cast<int>(headings.size()), QString());
        fields.back() = widest;
        list->addItem(fields.join(QLatin1Char('\t')));
        list->scrollToBottom();
        list->doItemsLayout();
        // A new picture is needed, as the row was added after the first one was taken.
        const QImage last = list->viewport()->grab().toImage();
        const QRect row = list->visualItemRect(list->item(list->count() - 1));
        const std::pair<int, int> ink = InkSpan(last, row.top(), row.bottom());
        ASSERT_GE(ink.first, 0);
        // Text cut off at the edge would have ink in the last pixel columns, so two of them must
        // stay blank.
        EXPECT_LT(ink.second, list->viewport()->width() - 2) << widest.toStdString();
        input.PressEscape();
    });
}

TEST_F(ComponentPageTest, WithoutADefinitionThePagesStopAndSayWhy)
{
    ComponentSheet sheet(nullptr, -1, "");
    (void)testsupport::TakeAsserts();
    // Earlier asserts were taken away just before, so those counted inside the script come from
    // opening this sheet. The part box stays empty, yet the sheet still opens and closes normally.
    Run(sheet, [&](DialogInput& input) {
        EXPECT_GE(testsupport::TakeAssertCount(), 1u);
        EXPECT_EQ(input.Dialog().ComboGetCount(kPartCombo), 0);
        input.PressEscape();
    });
}

}  // namespace
