#pragma once

#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/Layer.h"
#include "cmn/model/objects/LayerMgr.h"
#include "cmn/model/objects/Net.h"
#include "cmn/model/objects/NetMgr.h"
#include "cmn/model/objects/tests/ModelTestObjects.h"
#include "cmn/rules/DesignChangeEvent.h"
#include "cmn/rules/EcoEvent.h"
#include "cmn/rules/ObserverMgr.h"
#include "cmn/rules/RulesMgr.h"
#include "cmn/rules/tests/EcoTestDesign.h"
#include "testsupport/FakeDesign.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Stand-ins for the tests of nets and the net manager: a design that answers a net
// manager, a layer manager and a select tool, and drawable objects of the kinds a net
// takes.
namespace nettest {

// Object kinds a net takes: a pad node and a line connection.
constexpr std::int32_t kPad = 3;
constexpr std::int32_t kLine = 5;

// A pad: a node of its net.
class PadObj : public modeltest::BoxObj {
public:
    using BoxObj::BoxObj;
    bool IsNetNode() const override { return true; }
};

inline modeltest::BoxObj* MakeObj(std::int32_t kind, std::int32_t netId = 0)
{
    const GenRect box(0, 0, 10, 10);
    auto* obj = kind == kPad ? new PadObj(box, kind) : new modeltest::BoxObj(box, kind);
    obj->netId = netId;
    return obj;
}

// A named placed object (a component instance unless told otherwise); its box is a
// square at `origin` whose width grows with the name's length, so a longer name can
// push it out of the workspace.
// An attribute without a text style, so that its texts need no design.
inline Attr* MakeAttr(const char* name, const char* value)
{
    auto* attr = new Attr();
    attr->styleId = -1;
    attr->SetName(name);
    attr->SetValue(value);
    return attr;
}

class NamedObj : public modeltest::BoxObj {
public:
    NamedObj(const char* name, int origin, std::int32_t kindCode = kCompInstance)
        : BoxObj(GenRect(origin, origin, origin + 10, origin + 10), kindCode), m_name(name), m_origin(origin)
    {
        ComputeBoundingBox();
    }
    NamedObj(const NamedObj&) = default;

    int GetName(char* buffer, int length, int) override
    {
        if (!buffer || length <= 0)
            return 0;
        const std::string cut = m_name.substr(0, static_cast<std::size_t>(length - 1));
        cut.copy(buffer, cut.size());
        buffer[cut.size()] = '\0';
        return static_cast<int>(cut.size());
    }
    bool SetName(const char* name) override
    {
        m_name = name;
        return true;
    }
    void ComputeBoundingBox() override
    {
        const int width = 10 * static_cast<int>(m_name.size() + 1);
        box = GenRect(m_origin, m_origin, m_origin + width, m_origin + 10);
    }
    DrawObj* Clone() override { return new NamedObj(*this); }

    std::string m_name;
    int m_origin;
};

class PlainLayer : public Layer {
public:
    using Layer::Layer;
    bool Read(FileObj*) override { return false; }
    bool Write(FileObj*) override { return false; }
};

class TestLayerMgr : public LayerMgr {
public:
    explicit TestLayerMgr(const GenRect& extent = GenRect(0, 0, 100000, 100000)) : LayerMgr(extent)
    {
        initialised = true;
    }
    ~TestLayerMgr() override
    {
        for (auto it = layers.rbegin(); it != layers.rend(); ++it)
            delete *it;
    }
    bool IsOctilinearLayer(short) override { return false; }
    int ReservedIdentity(int value) override { return value; }

    Layer* AddLayer(int id, int type)
    {
        auto* layer = new PlainLayer(id, type);
        layer->CreateLocator(&workspaceExtent, DesignContext::GetActive());
        layers.push_back(layer);
        return layer;
    }
};

class FakeSelectTool : public model::SelectionLinks {
public:
    void SetObjectSelected(DrawObj* obj, bool selected, bool notify) override
    {
        selections.push_back(obj);
        EXPECT_TRUE(selected);
        EXPECT_FALSE(notify);
    }
    int GetSelectionCount() override { return 0; }
    void ClearSelection() override {}
    bool IsAligning() override { return false; }
    std::vector<DrawObj*> selections;
};

class NetsDesign : public testsupport::FakeDesign {
public:
    NetsDesign() { observerMgr = &observers; }

    // Change events on and ECO recording on, so every record keeps an event.
    void RecordEco()
    {
        eco.EnableChangeEvents(true);
        eco.SetRecording(true, false);
        ecoMgr = &eco;
    }

    ObserverMgr observers;
    ecotest::TestEcoMgr eco;
};

// The ECO events the design's ECO manager kept, each as a short line.
inline std::vector<std::string> EcoLines(const EcoMgr& eco)
{
    std::vector<std::string> lines;
    for (const EcoEvent* event : eco.GetEvents()) {
        const auto* named = dynamic_cast<const EcoNamedEvent*>(event);
        auto name = [&](int slot) { return std::string(named && named->GetName(slot) ? named->GetName(slot) : "-"); };
        auto attrText = [](const Attr& attr) {
            AString attrName;
            AString value;
            attr.GetNameString(&attrName);
            attr.GetValueString(&value);
            return std::string(attrName.GetString()) + "=" + value.GetString();
        };
        if (dynamic_cast<const NetAddEvent*>(event))
            lines.push_back("net+ " + name(0));
        else if (dynamic_cast<const NetDeleteEvent*>(event))
            lines.push_back("net- " + name(0));
        else if (dynamic_cast<const WasIsEvent*>(event))
            lines.push_back("was " + name(0) + " is " + name(1));
        else if (const auto* added = dynamic_cast<const AttrAddEvent*>(event))
            lines.push_back("attr+ " + name(0) + " " + attrText(added->GetAttr()));
        else if (const auto* modified = dynamic_cast<const AttrModifyEvent*>(event))
            lines.push_back("attr* " + name(0) + " " + attrText(modified->GetAttr()));
        else if (dynamic_cast<const AttrDeleteEvent*>(event))
            lines.push_back("attr- " + name(0) + " " + name(1));
        else
            lines.push_back("other");
    }
    return lines;
}

}  // namespace nettest
