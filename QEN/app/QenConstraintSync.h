#pragma once

#include "QEN/app/QenFrameMessages.h"
#include "QEN/constraints/ConstraintEngine.h"
#include "QEN/constraints/ConstraintList.h"
#include "platform/Window.h"

#include <functional>
#include <string>
#include <vector>

class Attr;
class AttrMgr;
class Constraint;
class DesignContext;

// Whether an attribute stays out of the constraint model. The component's partition
// attribute always does; without `onlyPartition` so do the primary component attributes
// and the reference-layer attribute.
bool IsExcludedConstraintAttr(const Attr& attr, bool onlyPartition);
// A constraint that copies the attribute, for the object of that domain and names.
Constraint MakeAttrConstraint(const Attr& attr, const std::string& domain, const std::string& objectName,
                              const std::string& secondName);

// How a rule is named to the user: "Nets{GND}.Width", "Nets{GND}{TOP}.Clearance" for a
// per-layer rule, "Design.Clearance" for the design's own.
std::string RuleLabel(const Constraint& c);

// Every rule attribute of the design as a constraint, scope by scope: the design, signal
// and plane layers, net classes, nets, class pairs, rooms, component instances; an
// owner's own attributes before its per-layer rule sets.
void CollectDesignConstraints(DesignContext& design, ConstraintList& target);
// The labels of the design's rules whose evaluation fails, evaluated on their own (for a
// design the main frame's engine does not hold), in evaluation order.
std::vector<std::string> RulesInErrorOf(DesignContext& design);

// Keeps the design's rule attributes and the main frame's constraint engine in step. A
// rule lives twice: as an attribute of its design object, which the host reads and writes,
// and as a constraint of the engine, which holds its formula. After a load every rule
// attribute becomes a constraint; where the evaluated value disagrees with the design's
// the user chooses which wins. Afterwards every change the constraint editor makes goes
// through here into the attributes.
//
// The operations are the main frame's; the frame holds one of these over its engine and
// flags and forwards to it. Missing owners, attributes and objects are reported and the operation goes on.
class QenConstraintSync : public qen::ConstraintModelLinks {
public:
    // What the synchronisation needs of the main frame.
    class Site {
    public:
        virtual ~Site() = default;
        // The design whose attributes are kept in step; null when none is open.
        virtual DesignContext* GetDesign() = 0;
        // Repaints the frame at once, before long work starts.
        virtual void UpdateNow() = 0;
        // The design-manager pane and the constraint editor show the design, or are emptied.
        virtual void ShowDesignInPanes(DesignContext& design) = 0;
        virtual void ClearPanes() = 0;
        // Posts the close-design command to the frame.
        virtual void PostCloseDesign() = 0;
        // The selection changed as far as the views are concerned: the board area and the
        // views are repainted.
        virtual void NotifySelectionChanged() = 0;
        // Whether the placement view's rule overlay shows the constraint's rule.
        virtual bool IsDisplayedRuleConstraint(const Constraint& c) = 0;
        // The owner of the conflict dialog.
        virtual platform::WindowHandle DialogParent() = 0;
    };

    // Dialog modes of the conflict pass: after a load the user may cancel it.
    static constexpr int kModeAfterLoad = 1;
    static constexpr int kModeRebuild = 0;
    // The conflict message: a format with the rule's label.
    static constexpr int kConflictMessageId = 21181;
    // The component's partition attribute.
    static constexpr int kPartitionAttrId = 14536;

    // The engine and the two flags are the main frame's; they must outlive this.
    QenConstraintSync(Site& site, ConstraintEngine& engine, bool& valuesChanged, bool& overlayRedrawPending);
    ~QenConstraintSync() override = default;
    QenConstraintSync(const QenConstraintSync&) = delete;
    QenConstraintSync& operator=(const QenConstraintSync&) = delete;

    ConstraintEngine& GetEngine() { return engine; }

    // After a successful load: builds the constraints and shows the design in the panes.
    // A freshly loaded design whose rules agree with its attributes is left unmodified; a
    // cancelled conflict pass closes the design.
    void ShowLoadedDesign();
    // Turns every rule attribute of the design into a constraint, evaluates them and
    // settles the conflicts; false when the user cancelled.
    bool BuildConstraintsFromDesign(int mode);
    // Empties the engine and the panes.
    void ResetConstraintModel();
    // Appends one constraint per attribute of `attrs` that is not excluded, in order.
    void CollectAttrConstraints(AttrMgr& attrs, int scopeId, const std::string& objectName,
                                const std::string& secondName, ConstraintList& target, bool onlyPartition) override;
    // The attribute list that holds c's attribute; a per-layer list is made when the
    // owner has none for that layer yet. Null (reported) when the owner is missing.
    AttrMgr* FindConstraintAttrMgr(const Constraint& c);
    // The editor's changes weighed before they are made (ConstraintEngine::CheckChanges);
    // a value text may be rewritten in its rule's unit. False with the message that
    // names the refused rule and why.
    bool CheckConstraintChanges(ConstraintList& changes, std::string& refusal) override;
    // Copies of the constraints with what their owners' attributes hold now; one whose
    // owner or attribute is gone is left out, and nothing is reported or made.
    void CaptureConstraintAttributes(const ConstraintList& list, ConstraintList& out) override;
    bool HasConstraintOwner(const Constraint& c) override;
    // The rules whose evaluation failed, in the engine's order: each rule's label and
    // the error it shows instead of a value.
    struct RuleInError {
        std::string label;
        std::string error;
    };
    std::vector<RuleInError> FindRulesInError() const;
    std::vector<std::string> LabelRulesInError() const;
    // Write-through of the constraint editor's changes into the owners' attributes.
    void AddConstraintAttributes(const ConstraintList& list) override;
    void UpdateConstraintAttributes(const ConstraintList& list) override;
    void RemoveConstraintAttributes(const ConstraintList& list) override;
    // The engine's change, then the changed values into the attributes.
    void AddConstraints(const ConstraintList& list, ConstraintList& changes) override;
    void ModifyConstraints(const ConstraintList& list, ConstraintList& changes) override;
    void DeleteConstraints(const ConstraintList& list, ConstraintList& changes) override;
    // Remembers whether a processed constraint is one the rule overlay shows, and
    // repaints once for all of them.
    void NoteOverlayRule(const Constraint& c);
    void FlushOverlayRedraw() override;
    // A per-layer rule set of c's owner left without rules is dropped.
    void DropEmptyLayerRuleSets(const Constraint& c);
    // Every rule attribute of the site's design as a constraint (::CollectDesignConstraints).
    void CollectDesignConstraints(ConstraintList& target);
    // The conflict pass: every evaluated constraint goes to `accepted`, some with the
    // design's value as their new formula. False when the user cancelled.
    bool ResolveConstraintConflicts(int mode, const ConstraintList& evaluated, ConstraintList& accepted);

    // The last conflict pass changed a constraint or the design.
    bool AreValuesChanged() const { return valuesChanged; }
    bool IsOverlayRedrawPending() const { return overlayRedrawPending; }

private:
    // Each constraint of the list with the attribute list that owns it; the overlay hears
    // of every rule it shows, and the design is marked modified after each step.
    void ForEachConstraintOwner(const ConstraintList& list,
                                const std::function<void(const Constraint&, AttrMgr&)>& step);
    void MarkModified();
    // The owner of c's attribute; with `report` a missing one is reported and a missing
    // per-layer list is made.
    AttrMgr* OwnerOf(const Constraint& c, bool report);

    Site& site;
    ConstraintEngine& engine;
    // Cleared when a conflict pass starts, set when it changed a constraint or the design.
    bool& valuesChanged;
    // Set while a processed constraint is one the rule overlay shows.
    bool& overlayRedrawPending;
    // While the constraints of a design just loaded are built, what they write back does
    // not mark the design.
    bool settlingLoad = false;
};
