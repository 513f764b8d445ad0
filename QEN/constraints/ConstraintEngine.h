#pragma once

#include "QEN/constraints/ConstraintInterface.h"
#include "QEN/constraints/ConstraintList.h"
#include "QEN/constraints/ConstraintSymbolTable.h"
#include "cmn/formula/FormulaYacc.h"
#include "gen/tgraph.h"
#include "gen/tsmqueue.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace constraints {

// Shows the wait cursor while it lives, through the hook the application installs.
class WaitCursorScope {
public:
    using Hook = void (*)(bool busy);
    static void SetHook(Hook hook) { s_hook = hook; }

    WaitCursorScope()
    {
        if (s_hook != nullptr)
            s_hook(true);
    }
    ~WaitCursorScope()
    {
        if (s_hook != nullptr)
            s_hook(false);
    }
    WaitCursorScope(const WaitCursorScope&) = delete;
    WaitCursorScope& operator=(const WaitCursorScope&) = delete;

private:
    static inline Hook s_hook = nullptr;
};

}  // namespace constraints

// Why a change of rules is refused before it is made.
struct ConstraintRefusal {
    enum Kind { kNone, kWrongType, kCycle };
    Kind kind = kNone;
    // The refused rule as the change would leave it, and the text that was checked: its
    // formula, or its value text when it has none.
    Constraint rule;
    std::string text;
    // The evaluation's error message when the text has no value at all.
    std::string error;
    // The value is of the rule's type but a negative width or clearance.
    bool negative = false;
    // For a cycle: its rules in reading order, the changed rule first; each reads the
    // next and the last reads the first.
    std::vector<Constraint> cycle;
};

// Evaluates the design's constraints. Each constraint becomes a typed constraint,
// filed in the symbol table under its domain, object and attribute so formulas can
// read it; the order of evaluation is found while evaluating: a constraint whose
// formula reads one without a value yet goes back to the end of the queue. When a
// whole pass makes no progress, the constraints left get their evaluation error as
// value. Every constraint whose value was settled is copied into the results list.
//
// An edge A->B of the precedence graph means B's last settled evaluation read A.
// The symbol table's entries hold the references that keep typed constraints alive;
// the graph, the queue and the reference list hold plain pointers.
class ConstraintEngine {
public:
    static constexpr std::uint32_t kQueueItems = 2000;

    ConstraintEngine();
    ~ConstraintEngine();
    ConstraintEngine(const ConstraintEngine&) = delete;
    ConstraintEngine& operator=(const ConstraintEngine&) = delete;

    // Reset, then AddConstraints.
    void Rebuild(const ConstraintList& constraints, ConstraintList& results);
    // Checks changed rules before UpdateConstraints makes the changes: each rule whose
    // formula or value changed must give a value its value type takes (a number in the
    // type's unit or in a unit that converts to it, a Boolean, a count; a rule without a
    // type or of a text type takes any value text, but never a formula in error), and its
    // formula must not read, directly or through others, a rule that reads it. A width or
    // clearance must not be negative. The changes are weighed together, each against the
    // others' new formulas. A value text of a unit rule given in another unit of its kind
    // is rewritten in the rule's unit ("0.6mm" in a mil rule), and a bare number is given
    // the rule's unit ("26" in a mil rule is "26mil"). A rule that is not registered is
    // not weighed, as the update ignores it. False, with the first refusal, when a change
    // is refused; the engine itself is left as it was.
    bool CheckChanges(ConstraintList& changes, ConstraintRefusal& refusal);
    // Rules whose evaluation failed: the registered constraints with a formula or value
    // text that are left without a value, each a copy, in node order.
    std::vector<Constraint> CollectRulesInError() const;
    // Releases every typed constraint and empties graph and queue.
    void Reset();
    // The constraints must not be registered yet; one that is replaces the registered one.
    void AddConstraints(const ConstraintList& constraints, ConstraintList& results);
    void RemoveConstraints(const ConstraintList& constraints, ConstraintList& results);
    // Copies the changed constraints' texts into the registered ones and re-evaluates
    // them with everything that depends on them.
    void UpdateConstraints(const ConstraintList& constraints, ConstraintList& results);

    // A new typed constraint for c's value type (count 0), or null (reported).
    ConstraintInterface* CreateTypedConstraint(const Constraint* c);
    void RegisterConstraint(ConstraintInterface* t);
    ConstraintInterface* UnregisterConstraint(const Constraint* c);
    ConstraintInterface* FindConstraint(const Constraint* c);
    // The scope of c's own formula: its object's member, the design map for the design.
    PrecedenceMemberStackElement* FindObjectScope(const Constraint* c);
    void AddNode(ConstraintInterface* t);
    void EnqueueOnce(ConstraintInterface* t);
    void QueueDependents(ConstraintInterface* t);
    // False after a deadlock was drained or when the parser gave no value.
    bool EvaluateQueue(ConstraintList& results);

    // What the engine holds, for its callers' checks.
    const TGraph<ConstraintInterface*>& GetGraph() const { return graph_; }
    // The node index of a typed constraint; -1 when it has none.
    int NodeOf(const ConstraintInterface* t) const;
    std::uint32_t GetQueueSlotCount() const { return queue_.GetSlotCount(); }
    std::uint32_t GetQueuedCount() const { return queuedCount_; }
    ConstraintSymbolTable& GetSymbolTable() { return symbols_; }

private:
    enum class Table { Design, Level, None };
    // The key refers to the constraint's own object name, or to `joined` when the
    // second object name belongs to it; a place is neither copied nor moved.
    struct Place {
        Table table = Table::None;
        PrecedenceLevelStackElement* level = nullptr;
        const std::string* key = nullptr;
        std::string joined;

        Place() = default;
        Place(const Place&) = delete;
        Place& operator=(const Place&) = delete;
    };
    // Where c is filed: the design map, or a level map and its object key.
    void PlaceOf(const Constraint& c, Place& place);
    // What is filed at the place: the design map, the object's member, or null.
    PrecedenceMemberStackElement* MemberAt(const Place& place);
    // Files t at its place, in `member` (what MemberAt answers for it), and keeps that
    // member as the scope of its formula.
    void File(ConstraintInterface* t, const Place& place, PrecedenceMemberStackElement* member);
    // Registers a new typed constraint, in place of one registered under its keys, and gives it a node.
    void Admit(ConstraintInterface* t);
    // What `inDesign`(name) answers when c is filed in the design map, `inLevel`(level,
    // key, name) when in a level map, and `nowhere` otherwise; name is c's attribute name.
    template <typename Result, typename InDesign, typename InLevel>
    Result AtPlaceOf(const Constraint& c, Result nowhere, InDesign inDesign, InLevel inLevel);

    FormulaStackElement* EvaluateText(ConstraintInterface* x);
    // The parse of `text`, kept in compiled_; null for a text that cannot be read.
    const std::shared_ptr<CompiledFormula>& CompiledOf(const std::string& text);
    // Takes the first constraint off the queue and its queued mark.
    ConstraintInterface* Dequeue();
    // `text` evaluated from its parse, or from the text itself when it has none.
    FormulaStackElement* Evaluate(const std::string& text, const std::shared_ptr<CompiledFormula>& compiled,
                                  const CompoundUnit& desired, PrecedenceMemberStackElement* scope);
    ConstraintInterface* Retyped(ConstraintInterface* x, FormulaStackElement* value, const std::string& message);
    // `replacement` takes `old`'s place in the symbol table and the graph, with its
    // dependents; `old` is released.
    void Replace(ConstraintInterface* old, ConstraintInterface* replacement);
    // The constraints a changed rule would read, found by evaluating its text; the rule
    // is refused (false) when that text gives no value of its type.
    bool ProbeChange(Constraint& c, std::vector<ConstraintInterface*>& reads, ConstraintRefusal& refusal);
    // A cycle through `start` once the changed rules read what `reads` says they would:
    // its rules from `start` on, in reading order; empty when there is none.
    std::vector<ConstraintInterface*> FindCycle(
        ConstraintInterface* start,
        const std::unordered_map<ConstraintInterface*, std::vector<ConstraintInterface*>>& reads) const;
    // Room in the results for everything queued.
    void ReserveResults(ConstraintList& results) const;
    void Settle(ConstraintInterface* x, ConstraintList& results);
    void Report(ConstraintInterface* x, ConstraintList& results);
    bool Drain(ConstraintList& results);
    // Takes a typed constraint out of the graph and, when queued, out of the queue.
    void RemoveNodeOf(ConstraintInterface* t);
    void Unqueue(ConstraintInterface* t);
    // Replaces a typed constraint registered under c's keys before c is registered.
    void DiscardRegistered(const Constraint& c);
    std::vector<ConstraintInterface*> PendingNodes() const;

    TGraph<ConstraintInterface*> graph_;
    ConstraintReferenceList references_;
    ConstraintSymbolTable symbols_;
    FormulaYacc parser_;
    TSmQueue<ConstraintInterface*> queue_;
    // The constraints in the queue carry the queued mark; this counts them.
    std::uint32_t queuedCount_ = 0;
    // The parse of every text evaluated, by text: constraints re-evaluated after a
    // change, and constraints sharing a formula, skip reading it again. Null for a
    // text that cannot be read.
    std::unordered_map<std::string, std::shared_ptr<CompiledFormula>> compiled_;
};
