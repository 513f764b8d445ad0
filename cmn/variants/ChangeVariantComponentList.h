#pragma once

#include "cmn/tools/UndoMgr.h"

#include <memory>

class Variant;

// The undo event of a variant change: it holds a copy of the variant as it was before
// the change. Undo and redo alike swap that copy with the active design's variant of
// the same name, so each replay restores the other state; the variant ends up last in
// the variants list.
class UndoMgr::ChangeVariantComponentList final : public UndoEvent {
public:
    explicit ChangeVariantComponentList(std::unique_ptr<Variant> snapshot);
    ~ChangeVariantComponentList() override;

    bool Undo(model::DrawPort*) override { return Swap(); }
    bool Redo(model::DrawPort*) override { return Swap(); }
    // The event keeps its copy until it goes.
    void Forget() override {}
    void Purge() override {}

    const Variant* GetSnapshot() const { return m_snapshot.get(); }

private:
    bool Swap();

    std::unique_ptr<Variant> m_snapshot;
};
