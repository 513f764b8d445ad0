#pragma once

#include "cmn/core/AString.h"
#include "cmn/framework/WinMessages.h"
#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/AttrReg.h"
#include "cmn/model/objects/NetMgr.h"
#include "cmn/model/objects/StyleMgr.h"
#include "cmn/model/objects/tests/ModelTestObjects.h"
#include "cmn/rules/DesignChangeEvent.h"
#include "cmn/rules/ObserverMgr.h"
#include "cmn/rules/VariantEdits.h"
#include "cmn/variants/VariantComponentDialog.h"
#include "cmn/variants/VariantsMgr.h"
#include "cmn/tools/UndoMgr.h"
#include "gen/GenStr.h"
#include "testsupport/ActiveContextWriter.h"
#include "testsupport/FakeDesign.h"
#include "testsupport/FixedAnswerEcoMgr.h"
#include "testsupport/TextStyleStandIn.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// A design that holds variants: placed components with attribute values, a net manager
// whose object table finds them and which fronts an undo history, an ECO manager and
// a variants manager that lists those components.
namespace varianttest {

// An attribute of that (user-defined) name and value.
inline std::unique_ptr<Attr> MakeAttr(const char* name, const char* value)
{
    auto attr = std::make_unique<Attr>();
    attr->SetName(name);
    attr->SetValue(value);
    return attr;
}

inline std::string NameOf(const Attr& attr)
{
    AString name;
    attr.GetNameString(&name);
    return name.GetString();
}

inline std::string ValueOf(const Attr& attr)
{
    AString value;
    attr.GetValueString(&value);
    return value.GetString();
}

// "NAME=Value" of each value in order, for comparing value lists in one line.
inline std::vector<std::string> Values(const VariantComponent& component)
{
    std::vector<std::string> out;
    for (const auto& attr : component.GetAttributes())
        out.push_back(NameOf(*attr) + "=" + ValueOf(*attr));
    return out;
}

inline std::vector<std::string> Texts(const std::vector<AString>& names)
{
    std::vector<std::string> out;
    for (const AString& name : names)
        out.emplace_back(name.GetString());
    return out;
}

// A placed component: its name and its attribute values, which it answers as its
// display string of an attribute name.
class Part : public modeltest::BoxObj {
public:
    Part(std::string refDes, std::vector<std::pair<std::string, std::string>> attrs)
        : name(std::move(refDes)), values(std::move(attrs))
    {
    }

    int GetName(char* buffer, int length, int) override
    {
        GenStrCopy(buffer, name.c_str(), length);
        return static_cast<int>(std::string(buffer).size());
    }
    AString* GetDisplayString(AString* out) override
    {
        for (const auto& [attrName, value] : values) {
            if (GenStrCompareNoCase(attrName.c_str(), out->GetString()) == 0) {
                *out = value.c_str();
                return out;
            }
        }
        *out = AString();
        return out;
    }

    std::string name;
    std::vector<std::pair<std::string, std::string>> values;
};

class PartNetMgr : public NetMgr {
public:
    PartNetMgr() : NetMgr(std::make_unique<UndoMgr>()) { Init(kNetBuckets, false); }
    bool AddObject(DrawObj* obj, int, int) override { return GetObjectHash().Add(obj); }
    // Takes the component out of the object table, as deleting it from the design does.
    bool Forget(DrawObj* obj) { return GetObjectHash().Remove(obj); }
};

// The variants manager of an application whose components are the design's parts.
class PartVariantsMgr : public VariantsMgr {
public:
    explicit PartVariantsMgr(std::vector<std::unique_ptr<Part>>* parts) : m_parts(parts) {}

    void GetDesignComponents(VariantComponentList* out) override
    {
        for (const auto& part : *m_parts)
            out->push_back(Make(*part));
    }
    std::unique_ptr<VariantComponent> CreateDesignComponent(const char* componentName) override
    {
        for (const auto& part : *m_parts) {
            if (GenStrCompareNoCase(part->name.c_str(), componentName) == 0)
                return Make(*part);
        }
        return nullptr;
    }

private:
    static std::unique_ptr<VariantComponent> Make(const Part& part)
    {
        auto component = std::make_unique<VariantComponent>(part.name.c_str());
        for (const auto& [name, value] : part.values)
            component->AddAttr(MakeAttr(name.c_str(), value.c_str()));
        return component;
    }

    std::vector<std::unique_ptr<Part>>* m_parts;
};

class VariantDesign : public testsupport::FakeDesign, public rules::VariantsDesign {
public:
    rules::VariantEdits* GetVariantEdits() override { return variants; }
    bool EditVariantsOfComponents(const std::vector<std::string>& names, platform::WindowHandle parent) override
    {
        VariantComponentDialog dialog(variants, std::vector<AString>(names.begin(), names.end()), parent);
        return dialog.RunModal() == win::IDOK;
    }

    VariantsMgr* variants = nullptr;
};

// The active design with R1 {Value=10k, TOL=5%}, R2 {Value=1k}, C1 {Value=100n} and
// its variants manager.
class VariantFixture : public testing::Test {
protected:
    void SetUp() override
    {
        AttrReg::Initialize();
        ASSERT_TRUE(styles.InitWithBuiltInStyle(new testsupport::TestTextStyle("PLAIN")));
        design.textStyles = &styles;
        design.nets = &nets;
        design.ecoMgr = &eco;
        design.observerMgr = &observers;
        design.variants = &manager;
        AddPart("R1", {{"Value", "10k"}, {"TOL", "5%"}});
        AddPart("R2", {{"Value", "1k"}});
        AddPart("C1", {{"Value", "100n"}});
        testsupport::SetActiveDesign(&design);
    }

    void TearDown() override
    {
        testsupport::SetActiveDesign(nullptr);
        AttrReg::Shutdown();
    }

    void AddPart(const char* name, std::vector<std::pair<std::string, std::string>> values)
    {
        parts.push_back(std::make_unique<Part>(name, std::move(values)));
        ASSERT_TRUE(nets.AddObject(parts.back().get(), 0, 0));
    }

    UndoMgr& History() { return *static_cast<UndoMgr*>(nets.GetUndoRecorder()); }

    StyleMgr styles{&design};
    std::vector<std::unique_ptr<Part>> parts;
    PartNetMgr nets;
    ObserverMgr observers;
    testsupport::FixedAnswerEcoMgr eco{false};
    PartVariantsMgr manager{&parts};
    VariantDesign design;
};

}  // namespace varianttest
