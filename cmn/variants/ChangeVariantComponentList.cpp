/*
 * Undo and redo share one step here: the stored copy and the active design's variant of the same
 * name trade contents, so calling it again reverses the previous call.
 */
#include "cmn/variants/ChangeVariantComponentList.h"

#include "cmn/model/objects/DesignContext.h"
#include "cmn/variants/Variant.h"
#include "cmn/variants/VariantsMgr.h"
#include "gen/GenAssert.h"

UndoMgr::ChangeVariantComponentList::ChangeVariantComponentList(std::unique_ptr<Variant> snapshot)
    : m_snapshot(std::move(snapshot))
{
    GEN_CHECK(m_snapshot != nullptr);
}

UndoMgr::ChangeVariantComponentList::~ChangeVariantComponentList() = default;

bool UndoMgr::ChangeVariantComponentList::Swap()
{
    if (!GEN_CHECK(m_snapshot != nullptr) || !GEN_CHECK(DesignContext::GetActive() != nullptr))
        return false;
    VariantsMgr* manager = VariantsMgr::GetActive();
    if (!GEN_CHECK(manager != nullptr) || !GEN_CHECK(!m_snapshot->GetName().IsEmpty()))
        return false;
    Variant* current = manager->FindVariant(m_snapshot->GetName().GetString());
    if (!GEN_CHECK(current != nullptr))
        return false;
    // Copied before the next line overwrites the snapshot with the current state; the other order
    // would lose the state to restore.
    auto restored = std::make_unique<Variant>(*m_snapshot);
    *m_snapshot = *current;
    manager->ReplaceVariant(std::move(restored));
    return true;
}
