/*
 * Checks the reading of binary dialog templates and the making of controls from them. The first
 * half builds templates byte by byte, loads them and walks their items by offset, including
 * templates cut short or given a bad count. The second half loads templates from the test
 * resources and takes them through their life: load, create inside a host window, show or hide,
 * release. Creating needs a host whose window exists, and showing needs controls already created.
 * Two smaller tests cover the extended style chosen by class name and the narrowing of wide text.
 */
#include "cmn/framework/DlgTemplate.h"

#include "cmn/framework/ADialog.h"
#include "cmn/framework/ResourceLibrary.h"
#include "cmn/framework/tests/DialogResources.h"
#include "testsupport/ScriptedMessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Little-endian fields typed in by hand.
void Word(Bytes& out, std::uint16_t v)
{
    // The low byte goes first, so 0x1234 is stored as 34 12; Long() relies on the same order for
    // its two words.
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Long(Bytes& out, std::uint32_t v)
{
    Word(out, static_cast<std::uint16_t>(v));
    Word(out, static_cast<std::uint16_t>(v >> 16));
}

void Text(Bytes& out, const char* ascii)
{
    // Each character becomes a 16-bit unit. The cast to an unsigned byte keeps a negative char
    // from being sign-extended into the high byte.
    for (const char* p = ascii; *p; ++p)
        Word(out, static_cast<std::uint8_t>(*p));
    Word(out, 0);
}

void Pad(Bytes& out)
{
    // Alignment counts from the start of the vector, so the template has to begin at offset 0. A
    // size already divisible by 4 gets no padding.
    while (out.size() % 4)
        out.push_back(0);
}

// The header: style, extended style, two items, position and size, no menu, the
// dialog class, title "T", and with the font bit 8 points of face "MS".
Bytes Header(bool withFont)
{
    Bytes out;
    Long(out, withFont ? 0x80C80040u : 0x80C80000u);
    Long(out, 0);
    Word(out, 2);
    for (std::uint16_t v : {0, 0, 200, 100})
        Word(out, v);
    Word(out, 0);
    Word(out, 0);
    Text(out, "T");
    if (withFont) {
        Word(out, 8);
        Text(out, "MS");
    }
    return out;
}

// An auto check box by atom titled by ordinal 7, then a control of the named class
// "MyCtl" titled "Hi" with four bytes of creation data (the count includes its word).
Bytes Items(Bytes out)
{
    // The header is padded here and not in Header(), so the tests can also use one that stops
    // right after its last field.
    Pad(out);
    Long(out, 0x50000003);
    Long(out, 0);
    for (std::uint16_t v : {5, 6, 50, 10, 100})
        Word(out, v);
    // 0xFFFF in place of a text's first character says that an ordinal follows: first the class
    // atom 0x80, which reads back as "Button", then title 7, which reads back as "#7".
    Word(out, 0xFFFF);
    Word(out, 0x80);
    Word(out, 0xFFFF);
    Word(out, 7);
    Word(out, 0);
    Pad(out);
    Long(out, 0x50000000);
    Long(out, 0x4);
    for (std::uint16_t v : {1, 2, 3, 4, 101})
        Word(out, v);
    Text(out, "MyCtl");
    Text(out, "Hi");
    // The count is 2 bytes for itself plus 4 of data. These last 6 bytes of the template are what
    // the malformed cases alter.
    Word(out, 6);
    for (std::uint8_t b : {0xA1, 0xB2, 0xC3, 0xD4})
        out.push_back(b);
    return out;
}

struct Walked {
    std::string className;
    std::string text;
    int id;
    Bytes data;
};

// Collects the items that can be read, stopping at itemCount or at the first one that fails.
// Offset 0 means failure, which is unambiguous because an item can never start where the header
// does.
std::vector<Walked> Walk(const DlgTemplate& dlg)
{
    std::vector<Walked> out;
    std::size_t item = dlg.firstItem;
    for (int i = 0; i < dlg.itemCount && item != 0; ++i) {
        char className[80];
        char text[256];
        DlgItemInfo info;
        // The caller supplies the text buffers and their sizes. They live for one pass of the
        // loop, so the texts and creation data are copied into the result before the next item.
        info.className = className;
        info.classSize = sizeof className;
        info.text = text;
        info.textSize = sizeof text;
        item = DlgTemplateNextItem(&dlg, item, &info);
        if (item == 0)
            break;
        out.push_back({className, text, info.id,
                       info.creationData ? Bytes(info.creationData, info.creationData + info.creationSize) : Bytes{}});
    }
    return out;
}

TEST(DlgTemplateTest, ItemsStartOnFourByteBoundariesWithAndWithoutTheFont)
{
    for (bool withFont : {false, true}) {
        DlgTemplate dlg;
        // The byte vector is a temporary that is gone after this statement, so the walk below
        // depends on what the template kept of it.
        ASSERT_TRUE(DlgTemplateLoadBytes(&dlg, Items(Header(withFont)))) << withFont;
        // 18 + 4 + 4 ("T") = 26, rounded to 28; the font adds 2 + 6 (34, rounded to 36).
        EXPECT_EQ(dlg.firstItem, withFont ? 36u : 28u);
        EXPECT_EQ(dlg.itemCount, 2);
        const std::vector<Walked> items = Walk(dlg);
        ASSERT_EQ(items.size(), 2u) << withFont;
        EXPECT_EQ(items[0].className, "Button");
        EXPECT_EQ(items[0].text, "#7");
        EXPECT_EQ(items[0].id, 100);
        EXPECT_TRUE(items[0].data.empty());
        EXPECT_EQ(items[1].className, "MyCtl");
        EXPECT_EQ(items[1].text, "Hi");
        EXPECT_EQ(items[1].id, 101);
        EXPECT_EQ(items[1].data, (Bytes{0xA1, 0xB2, 0xC3, 0xD4}));
    }
    EXPECT_EQ(DlgTemplateAlign(0), 0u);
    EXPECT_EQ(DlgTemplateAlign(29), 32u);
}

TEST(DlgTemplateTest, TemplatesThatAreNotPlainOrEndTooSoonAreRefused)
{
    Bytes extended;
    // Stored low byte first, this gives the words 1 and 0xFFFF, which mark the extended template
    // format. A plain template has its style in that place.
    Long(extended, 0xFFFF0001u);
    Long(extended, 0);
    Long(extended, 0);
    Long(extended, 0);
    Long(extended, 0);
    Word(extended, 0);
    DlgTemplate dlg;
    EXPECT_FALSE(DlgTemplateLoadBytes(&dlg, extended));
    Bytes title = Header(false);
    // Dropping two bytes removes exactly the zero that ends "T".
    title.resize(title.size() - 2);
    EXPECT_FALSE(DlgTemplateLoadBytes(&dlg, title)) << "the title has no end";
    EXPECT_FALSE(DlgTemplateLoadBytes(nullptr, Header(false)));

    // Creation data said to run past the end: the walk stops.
    Bytes cut = Items(Header(false));
    cut.resize(cut.size() - 2);
    // Loading still succeeds, since the damage lies in the second item and shows up only when the
    // walk reaches it. The first item is returned intact.
    ASSERT_TRUE(DlgTemplateLoadBytes(&dlg, cut));
    EXPECT_EQ(Walk(dlg).size(), 1u);
    // A count below its own word is malformed.
    Bytes odd = Items(Header(false));
    // Six bytes from the end is the low byte of the creation count, so the count changes from 6 to
    // 1, less than the 2 bytes it occupies itself.
    odd[odd.size() - 6] = 1;
    ASSERT_TRUE(DlgTemplateLoadBytes(&dlg, odd));
    EXPECT_EQ(Walk(dlg).size(), 1u);
}

TEST(DlgTemplateTest, OnlyTheExactEditAndListboxGetTheClientEdge)
{
    struct Case {
        const char* name;
        bool edge;
    };
    const Case kCases[] = {{"Edit", true}, {"Listbox", true}, {"edit", false}, {"ListBox", false},
                           {"RichEdit", false}, {"Button", false}};
    for (const Case& c : kCases)
        EXPECT_EQ((DlgTemplateCreationExStyle(c.name, 0x4) & kWsExClientEdge) != 0, c.edge) << c.name;
    // The edge bit is added to the style passed in: 0x4 with 0x200 gives 0x204.
    EXPECT_EQ(DlgTemplateCreationExStyle("Edit", 0x4), 0x204u);
}

TEST(DlgTemplateTest, WideTextsBecomeAnsi)
{
    char out[4];
    const char16_t text[] = {u'a', u'\u00e9', u'c', u'd', 0};
    // The size includes the ending zero, so four bytes hold three characters and 'd' is dropped.
    ASSERT_EQ(WideToAnsi(out, text, sizeof out), out);
    // The literal is split because a hex escape takes in as many hex digits as follow, and 'c' is
    // one.
    EXPECT_EQ(std::string(out), "a\xe9" "c");
    EXPECT_EQ(WideToAnsi(out, text, 0), nullptr);
    EXPECT_EQ(WideToAnsi(nullptr, text, 4), nullptr);
}

// A bare host that does nothing with notifications, so the tests see the effect of the template
// functions alone.
class Host : public ADialog {
public:
    Host() : ADialog(9040, nullptr) {}
    bool OnInit() override { return true; }
    bool OnControl(int, int, LPARAM) override { return false; }
};

// Loads the test resources' template `templateId` as a page.
bool LoadTestPage(DlgTemplate& page, int templateId)
{
    testsupport::EnsureQtApplication();
    LoadDialogTestResources();
    // The page keeps this address after the function returns, so the object has to be static.
    static const int kModule = 0;
    page.module = &kModule;
    page.templateId = templateId;
    return DlgTemplateLoad(&page);
}

TEST(DlgTemplateTest, ControlsAreMadeHiddenAtThePlaceholderAndShowTheirTemplateTexts)
{
    DlgTemplate page;
    ASSERT_TRUE(LoadTestPage(page, 9021));
    Host host;
    // The refused calls up to the first successful create use the same page, which shows that a
    // failed attempt leaves it usable.
    EXPECT_FALSE(DlgTemplateCreateControls(&page, &host, 300)) << "no window yet";
    ASSERT_TRUE(host.CreateModeless(false));
    EXPECT_FALSE(DlgTemplateCreateControls(&page, &host, 777)) << "no such placeholder";
    EXPECT_FALSE(DlgTemplateShowControls(&page, true));
    ASSERT_TRUE(DlgTemplateCreateControls(&page, &host, 300));
    QWidget* check = host.GetControl(210);
    ASSERT_NE(check, nullptr);
    EXPECT_FALSE(check->isVisible());
    // Both positions are relative to a parent, so the page's control is placed by its offset from
    // the placeholder's corner, not from the host's.
    EXPECT_EQ(check->pos(), host.GetControl(300)->pos() + QPoint(10, 10));
    EXPECT_NE(qobject_cast<QAbstractButton*>(check), nullptr);

    ASSERT_TRUE(DlgTemplateShowControls(&page, true));
    EXPECT_TRUE(check->isVisible());
    host.SetItemText(210, "Changed");
    ASSERT_TRUE(DlgTemplateShowControls(&page, false));
    EXPECT_FALSE(check->isVisible());
    ASSERT_TRUE(DlgTemplateShowControls(&page, true));
    // Showing the page again restores the template text over "Changed"; a caller that wants to
    // keep edits must read them before that.
    EXPECT_EQ(host.GetItemTextString(210), "Two");

    EXPECT_TRUE(DlgTemplateRelease(&page));
    // The host no longer finds the control after the release, so the check pointer must not be
    // used from here on.
    EXPECT_EQ(host.GetControl(210), nullptr);
    EXPECT_FALSE(DlgTemplateRelease(&page)) << "nothing left to free";
    DlgTemplate missing;
    EXPECT_FALSE(LoadTestPage(missing, 9999));
    host.DestroyModeless();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The controls of a page are made one by one, yet its radio buttons keep the groups of its
// template, the group a button marked GROUP starts included.
TEST(DlgTemplateTest, APagesRadioButtonsKeepTheGroupsOfItsTemplate)
{
    DlgTemplate page;
    ASSERT_TRUE(LoadTestPage(page, 9050));
    Host host;
    ASSERT_TRUE(host.CreateModeless(false));
    ASSERT_TRUE(DlgTemplateCreateControls(&page, &host, 300));
    ASSERT_TRUE(DlgTemplateShowControls(&page, true));
    const auto click = [&host](int id) {
        auto* button = qobject_cast<QAbstractButton*>(host.GetControl(id));
        // A failed ASSERT returns from the lambda only, so the remaining clicks still run. It also
        // requires the lambda to return void.
        ASSERT_NE(button, nullptr) << id;
        button->click();
    };
    // 402 replaces 400 and stays checked when clicked twice. Clicking 411 leaves 402 alone and
    // clicking 420 leaves 411 alone, so these are separate groups; 421 then replaces 420 within
    // its own.
    for (const int id : {400, 402, 402, 411, 420, 421})
        click(id);
    const std::pair<int, int> kChecked[] = {{400, 0}, {401, 0}, {402, 1}, {410, 0}, {411, 1}, {420, 0}, {421, 1}};
    for (const auto& [id, checked] : kChecked)
        EXPECT_EQ(host.IsButtonChecked(id), checked) << id;
    EXPECT_TRUE(DlgTemplateRelease(&page));
    host.DestroyModeless();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
