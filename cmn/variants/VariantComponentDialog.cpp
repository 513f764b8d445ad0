/*
 * Lets the user take components out of variants or put them back. Each press of a button changes
 * the manager's variants at once and queues an ECO event for each pair of component and variant it
 * changed; the list of included components is then rebuilt from the changed variants. OK hands the
 * queued events to the ECO manager, while Cancel drops them and puts back the copies that the
 * constructor made. The backup therefore has to be complete before the first change.
 */
#include "cmn/variants/VariantComponentDialog.h"

#include "cmn/framework/WinMessages.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/rules/EcoEvent.h"
#include "cmn/rules/EcoMgr.h"
#include "cmn/rules/RulesDesign.h"
#include "gen/GenAssert.h"
#include "gen/GenStr.h"

#include <algorithm>

VariantComponentDialog::VariantComponentDialog(VariantsMgr* manager, const std::vector<AString>& componentNames,
                                               platform::WindowHandle parent)
    : ADialog(kTemplate, parent), m_manager(manager), m_componentNames(componentNames)
{
    if (!GEN_CHECK(m_manager != nullptr))
        return;
    const std::vector<Variant*> variants = m_manager->GetVariants();
    // Deep copies, made before the user can change anything: the buttons edit the manager's
    // variants in place, and Restore puts these copies back.
    for (const Variant* variant : variants) {
        if (GEN_CHECK(variant != nullptr))
            m_backup.push_back(std::make_unique<Variant>(*variant));
    }
    GEN_CHECK(m_backup.size() == variants.size());
}

VariantComponentDialog::~VariantComponentDialog() = default;

bool VariantComponentDialog::OnInit()
{
    m_events.clear();
    ListResetContent(kComponentList);
    ListResetContent(kVariantList);
    ListResetContent(kIncludedList);
    if (m_manager && m_manager->GetVariantCount() > 0) {
        std::vector<AString> names;
        m_manager->GetVariantNames(&names);
        for (const AString& name : names)
            ListAddString(kVariantList, name.GetString());
        // Selected before RefreshIncludedList runs below, since that reads its variants from the
        // list's selection.
        ListSetSel(kVariantList, true, 0);
    }
    GEN_CHECK(!m_componentNames.empty());
    for (const AString& name : m_componentNames)
        ListAddString(kComponentList, name.GetString());
    if (!m_componentNames.empty())
        ListSetSel(kComponentList, true, 0);
    RefreshIncludedList();
    UpdateButtons();
    return true;
}

bool VariantComponentDialog::OnControl(int controlId, int code, LPARAM)
{
    switch (controlId) {
    case win::IDOK:
        Confirm();
        EndDialog(win::IDOK);
        return true;
    case win::IDCANCEL:
        Restore();
        EndDialog(win::IDCANCEL);
        return true;
    case kExclude:
        ChangeSelected(true);
        return true;
    case kInclude:
        ChangeSelected(false);
        return true;
    case kComponentList:
        if (code == win::LBN_SELCHANGE)
            UpdateButtons();
        return true;
    case kVariantList:
        if (code == win::LBN_SELCHANGE)
            RefreshIncludedList();
        return true;
    default:
        return false;
    }
}

std::vector<std::string> VariantComponentDialog::SelectedTexts(int listId)
{
    std::vector<std::string> texts;
    const int count = ListGetCount(listId);
    for (int i = 0; i < count; ++i) {
        if (!ListGetSel(listId, i))
            continue;
        std::string text;
        ListGetTextString(listId, i, text);
        texts.push_back(text);
    }
    return texts;
}

void VariantComponentDialog::RefreshIncludedList()
{
    ListResetContent(kIncludedList);
    if (!m_manager)
        return;
    const std::vector<std::string> selected = SelectedTexts(kVariantList);
    if (selected.empty())
        return;
    VariantComponentList included;
    // The result is what every selected variant includes: the first one gives the starting list,
    // the others remove what they exclude. With R1, R2, R3 in the design, a first variant without
    // R1 and a second without R3 leave R2.
    const Variant* first = m_manager->FindVariant(selected.front().c_str());
    if (!GEN_CHECK(first != nullptr))
        return;
    first->GetIncludedComponents(&included);
    for (std::size_t i = 1; i < selected.size(); ++i) {
        const Variant* variant = m_manager->FindVariant(selected[i].c_str());
        if (!GEN_CHECK(variant != nullptr))
            continue;
        std::erase_if(included, [variant](const std::unique_ptr<VariantComponent>& component) {
            return variant->IsExcluded(component->GetName().GetString());
        });
    }
    for (const auto& component : included)
        ListAddString(kIncludedList, component->GetName().GetString());
}

void VariantComponentDialog::UpdateButtons()
{
    const bool any = ListGetSelCount(kComponentList) > 0;
    EnableItem(kExclude, any);
    EnableItem(kInclude, any);
}

void VariantComponentDialog::ChangeSelected(bool exclude)
{
    if (!m_manager)
        return;
    const std::vector<std::string> components = SelectedTexts(kComponentList);
    const std::vector<std::string> variants = SelectedTexts(kVariantList);
    for (const std::string& component : components) {
        if (!GEN_CHECK(!component.empty()))
            continue;
        for (const std::string& name : variants) {
            if (!GEN_CHECK(!name.empty()))
                continue;
            Variant* variant = m_manager->FindVariant(name.c_str());
            // A pair already in the wanted state is passed over, so events stand for real changes:
            // two components and two variants with one pair already excluded give three exclude
            // events.
            if (!GEN_CHECK(variant != nullptr) || variant->IsExcluded(component.c_str()) == exclude)
                continue;
            if (exclude) {
                variant->ExcludeComponent(component.c_str());
                auto event = std::make_unique<VariantComponentExcludeEvent>();
                if (GEN_CHECK(event->Init(name.c_str(), component.c_str())))
                    m_events.push_back(std::move(event));
            } else {
                variant->IncludeComponent(component.c_str());
                auto event = std::make_unique<VariantComponentIncludeEvent>();
                if (GEN_CHECK(event->Init(name.c_str(), component.c_str())))
                    m_events.push_back(std::move(event));
            }
        }
    }
    RefreshIncludedList();
    // Clearing the selection comes before UpdateButtons, which counts the selected components to
    // enable or disable both buttons.
    ListSetSel(kComponentList, false, -1);
    UpdateButtons();
}

void VariantComponentDialog::Confirm()
{
    DesignContext* design = DesignContext::GetActive();
    // Ahead of the test for events, so OK marks the design as modified even when nothing was
    // excluded or included.
    if (GEN_CHECK(design != nullptr))
        design->SetModified();
    if (m_events.empty())
        return;
    rules::RulesDesign* rulesDesign = rules::RulesDesign::GetActive();
    EcoMgr* eco = rulesDesign ? rulesDesign->GetEcoMgr() : nullptr;
    if (!GEN_CHECK(eco != nullptr))
        return;
    // The ECO manager takes the events over.
    std::vector<EcoEvent*> events;
    // Ownership is given up only after eco was found; on the early return above the events stay
    // with m_events and are freed with it.
    for (auto& event : m_events)
        events.push_back(event.release());
    m_events.clear();
    eco->RecordEvents(events);
}

void VariantComponentDialog::Restore()
{
    // The queued events describe changes that are being taken back, so they go unrecorded.
    // m_backup is moved out, which allows one restore per dialog; the clear leaves it in a defined
    // state after the move.
    m_events.clear();
    if (m_manager)
        m_manager->SetVariants(std::move(m_backup));
    m_backup.clear();
}
