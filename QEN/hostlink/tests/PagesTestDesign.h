#pragma once

#include "QEN/hostlink/CompInstance.h"
#include "QEN/hostlink/ComponentPin.h"
#include "QEN/hostlink/Partition.h"
#include "QEN/hostlink/PlacementDesign.h"
#include "QEN/hostlink/QenComponent.h"
#include "QEN/hostlink/QenPad.h"
#include "QEN/hostlink/QenPadStyle.h"
#include "QEN/hostlink/QenPattern.h"
#include "QEN/hostlink/QenPatternGraphics.h"
#include "QEN/hostlink/tests/ComponentFixture.h"
#include "QEN/hostlink/tests/FakePlacementDesign.h"
#include "cmn/core/ConfigMgr.h"
#include "cmn/framework/DesktopOpen.h"
#include "cmn/framework/VaskoPropertySheet.h"
#include "cmn/model/geometry/AppPoly.h"
#include "cmn/model/objects/AttrReg.h"
#include "cmn/model/objects/Net.h"
#include "cmn/model/objects/NetMgr.h"
#include "cmn/model/objects/StyleMgr.h"
#include "cmn/model/objects/tests/TestDesign.h"
#include "cmn/core/VaskoArray.h"
#include "platform/StringTable.h"
#include "testsupport/ActiveContextWriter.h"
#include "testsupport/FakeDesign.h"
#include "testsupport/ScriptedMessageBox.h"
#include "testsupport/TextStyleStandIn.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace pagestest {

// An id with no string gives empty text, so a comparison cannot tell a missing string from an
// empty one.
inline std::string Text(int id)
{
    const std::string* text = platform::FindString(id);
    return text ? *text : std::string();
}

// A pin with its fields, numbered and named.
inline ComponentPin* MakePin(const char* number, const char* name, int part, int symbolPin, int type = 1,
                             int pinEquivalence = 0, int gateEquivalence = 0)
{
    // The name moves from second place here to fifth in the fixture's call; the neighbouring
    // arguments are plain ints, so the compiler would not notice two of them swapped.
    return componenttest::ComponentFixture::MakePin(number, part, symbolPin, type, name, pinEquivalence,
                                                    gateEquivalence);
}

// The design the pages see: its component, pattern and pad-style sets, its nets, and the
// text styles the attribute page needs; current and active while it lives. Its document
// holds the same nets.
class PagesDesign : public placementtest::ActivePlacementDesign {
public:
    PagesDesign()
    {
        nets.Init(NetMgr::kNetBuckets, false);
        EXPECT_TRUE(styles.InitWithBuiltInStyle(new testsupport::TestTextStyle("PLAIN")));
        textStyles = &styles;
        // The base's pointer needs its qualified name because the NetMgr member of this class
        // hides it.
        FakeDesign::nets = &nets;
        netLinks = &nets;
        AttrReg::Initialize();
        SetConfigMgr(&config);
        testsupport::SetActiveDesign(this);
        // Remembered pages outlive a sheet, so they are dropped here to keep one test's choice out
        // of the next.
        VaskoPropertySheet::ForgetRememberedPages();
        doc.UseNetMgr(&nets);
        document = &doc;
    }
    ~PagesDesign() override
    {
        // This body runs before the members are destroyed, so the program-wide pointers are
        // cleared while the design and config they point to still exist.
        testsupport::SetActiveDesign(nullptr);
        SetConfigMgr(nullptr);
        AttrReg::Shutdown();
    }

    QenComponent* AddComponent(short id, const char* name)
    {
        auto* component = new QenComponent(id);
        component->SetName(name);
        component->componentId = id;
        EXPECT_TRUE(components.Add(component));
        return component;
    }

    // A pattern whose one graphics "G1" holds a pad per number, at x = 100 * number.
    QenPattern* AddPattern(short id, const char* name, const std::vector<int>& padNumbers, short styleId)
    {
        // The number sets both the pad's number and its place: {1, 3} gives pads at (100, 50) and
        // (300, 50), and a repeated number puts two pads on one point.
        auto* pattern = new QenPattern(id);
        pattern->SetName(name);
        auto* graphics = new QenPatternGraphics();
        graphics->name = "G1";
        for (const int number : padNumbers)
            graphics->AddPad(new QenPad(this, GenPoint(100 * number, 50), 900, styleId, number));
        EXPECT_TRUE(pattern->AddGraphics(graphics));
        // Both names must match the name given to the graphics above, as they refer to it by text.
        pattern->currentGraphicsName = "G1";
        pattern->defaultGraphicsName = "G1";
        EXPECT_TRUE(patterns.Add(pattern));
        return pattern;
    }

    QenPadStyle* AddPadStyle(short id, const char* name)
    {
        auto* style = new QenPadStyle(id);
        style->SetName(name);
        EXPECT_TRUE(padStyles.Add(style));
        return style;
    }

    // The id comes from the manager here, while the other Add helpers take it from the caller. A
    // refused Add fails the test without stopping it.
    Net* AddNet(const char* name)
    {
        auto* net = new Net(nets.GetFreeId());
        net->SetName(name);
        EXPECT_TRUE(nets.Add(net));
        return net;
    }

    NetMgr nets;
    StyleMgr styles{this};
    ConfigMgr config;
    modeltest::TestDesign doc{modeltest::TestDesign::kLeaveInactive};
};

// Takes every desktop open while it lives.
class RecordingOpener : public framework::DesktopOpener {
public:
    // The member previous is declared last, so the list and the answer are already built when this
    // object is installed. Nested openers must end in reverse order for the right one to be
    // restored.
    RecordingOpener() : previous(framework::SetDesktopOpener(this)) {}
    ~RecordingOpener() override { framework::SetDesktopOpener(previous); }
    bool Open(const std::string& target) override
    {
        // The target is recorded whatever the answer, so setting answer to false plays a failed
        // open that can still be inspected.
        opened.push_back(target);
        return answer;
    }
    std::vector<std::string> opened;
    bool answer = true;

private:
    framework::DesktopOpener* previous;
};

}  // namespace pagestest
