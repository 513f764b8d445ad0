#include "QEN/constraints/ConstraintEngine.h"

#include "QEN/constraints/ConstraintText.h"
#include "QEN/constraints/TypedConstraints.h"
#include "cmn/formula/FormulaException.h"
#include "gen/GenAssert.h"
#include "gen/GenStr.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <string_view>

using constraints::WaitCursorScope;

namespace {

bool IsErrorValue(const FormulaStackElement& value)
{
    return value.GetKind() == FormulaStackElement::ValueKind::kError;
}

// A width or clearance is a size: below zero it means nothing to the host.
bool IsSizeRule(const std::string& name)
{
    static constexpr std::string_view kSizeWords[] = {"WIDTH", "CLEARANCE"};
    const std::string upper = constrainttext::MbsUpper(name);
    return std::any_of(std::begin(kSizeWords), std::end(kSizeWords),
                       [&upper](std::string_view word) { return upper.find(word) != std::string::npos; });
}

// The text of a number written without a unit, as a rule of `unit` keeps it: the digits
// as typed when they are a plain decimal number, else the number's own text.
std::string InUnit(const std::string& typed, const FormulaStackElement& number, const CompoundUnit& unit)
{
    const std::string text = constrainttext::Trim(typed);
    const char* digits = text.c_str() + (text.starts_with('-') ? 1 : 0);
    const bool plain = GenStrIsDecimal(digits) && std::strcmp(digits, ".") != 0;
    return (plain ? text : number.AsString()) + unit.ToString();
}

// A constraint of the results list is replaced by a fresh copy at the list's end.
void CopyToResults(const Constraint& c, ConstraintList& results)
{
    results.Replace(c);
}

}  // namespace

ConstraintEngine::ConstraintEngine() : graph_(true, nullptr), parser_(&symbols_), queue_(kQueueItems)
{
    RegisterConstraintClasses();
}

ConstraintEngine::~ConstraintEngine()
{
    Reset();
}

void ConstraintEngine::Rebuild(const ConstraintList& constraints, ConstraintList& results)
{
    Reset();
    AddConstraints(constraints, results);
}

void ConstraintEngine::Reset()
{
    // A run that stopped early leaves constraints queued. Every queued constraint is a
    // node: clearing the nodes' engine state drops their queued marks, and resizing the
    // queue empties it.
    TVector<ConstraintInterface*> nodes;
    graph_.GetNodes(nodes);
    for (ConstraintInterface* node : nodes)
        node->Engine() = ConstraintInterface::EngineState{};
    symbols_.Clear();
    graph_.ResizeNodes(0);
    queue_.ResizeSlots(queue_.GetSlotCount());
    queuedCount_ = 0;
    references_.Resize(0);
    compiled_.clear();
}

void ConstraintEngine::PlaceOf(const Constraint& c, Place& place)
{
    using namespace constrainttext;
    place.table = Table::Level;
    switch (c.GetDomainId()) {
    case kDesign:
        place.table = Table::Design;
        return;
    case kLayers:
        place.level = symbols_.GetLayerMap();
        break;
    case kNetClasses:
        place.level = symbols_.GetNetClassMap();
        break;
    case kNets:
        place.level = symbols_.GetNetMap();
        break;
    case kClassToClass:
        place.level = symbols_.GetClassToClassMap();
        break;
    case kRooms:
        place.level = symbols_.GetRoomMap();
        break;
    case kComponents:
        place.level = symbols_.GetComponentMap();
        break;
    default:
        place.table = Table::None;
        return;
    }
    const PrecedenceMember& member = c.GetMember();
    const bool perLayer = c.IsDomain21092() || c.IsDomain21093() || c.IsDomain21094();
    if (perLayer && !member.secondObjectName.empty()) {
        place.joined = ObjectKey(member.objectName, member.secondObjectName);
        place.key = &place.joined;
    } else {
        place.key = &member.objectName;
    }
}

template <typename Result, typename InDesign, typename InLevel>
Result ConstraintEngine::AtPlaceOf(const Constraint& c, Result nowhere, InDesign inDesign, InLevel inLevel)
{
    Place place;
    PlaceOf(c, place);
    switch (place.table) {
    case Table::Design:
        return inDesign(c.Attribute().GetNameString());
    case Table::Level:
        return inLevel(place.level, *place.key, c.Attribute().GetNameString());
    case Table::None:
        break;
    }
    return nowhere;
}

ConstraintInterface* ConstraintEngine::CreateTypedConstraint(const Constraint* c)
{
    if (!GEN_CHECK(c != nullptr))
        return nullptr;
    const std::int32_t code = c->GetValueType();
    switch (KindOfValueType(code)) {
    case ValueTypeKind::kText:
        return NewHandedOver<StringConstraint>(*c, &references_, std::string("?"));
    case ValueTypeKind::kBoolean:
        return NewHandedOver<BooleanConstraint>(*c, &references_, false);
    case ValueTypeKind::kCount:
        return NewHandedOver<QuantityConstraint>(*c, &references_, std::int32_t{0});
    case ValueTypeKind::kNumberInUnit:
    case ValueTypeKind::kAny:
        break;
    }
    // A number in the type's unit; a rule without a type holds a number without one,
    // and a code that names no unit is no type.
    if (!GEN_CHECK(CompoundUnit::HasDimension(static_cast<Unit>(code))))
        return nullptr;
    return NewHandedOver<IntegerConstraint>(*c, &references_, std::int64_t{0}, UnitOfValueType(code));
}

void ConstraintEngine::RegisterConstraint(ConstraintInterface* t)
{
    if (!GEN_CHECK(t != nullptr))
        return;
    Place place;
    PlaceOf(*t, place);
    File(t, place, MemberAt(place));
}

PrecedenceMemberStackElement* ConstraintEngine::MemberAt(const Place& place)
{
    switch (place.table) {
    case Table::Design:
        return symbols_.GetDesignMap();
    case Table::Level:
        return place.level->Lookup(*place.key);
    case Table::None:
        break;
    }
    return nullptr;
}

void ConstraintEngine::File(ConstraintInterface* t, const Place& place, PrecedenceMemberStackElement* member)
{
    const std::string& name = t->Attribute().GetNameString();
    ConstraintInterface::EngineState& state = t->Engine();
    // The member the constraint is filed in is the scope of its own formula.
    switch (place.table) {
    case Table::Design:
        symbols_.AddDesignConstraint(name, t);
        state.scope = symbols_.GetDesignMap();
        return;
    case Table::Level:
        state.scope = AddToMember(place.level, *place.key, member, name, t);
        return;
    case Table::None:
        break;
    }
    state.scope = nullptr;
}

void ConstraintEngine::Admit(ConstraintInterface* t)
{
    Place place;
    PlaceOf(*t, place);
    PrecedenceMemberStackElement* member = MemberAt(place);
    // A second registration under the same keys would leave the first one unreachable.
    if (member != nullptr && member->Lookup(t->Attribute().GetNameString()) != nullptr) {
        DiscardRegistered(*t);
        member = MemberAt(place);
    }
    File(t, place, member);
    AddNode(t);
}

ConstraintInterface* ConstraintEngine::UnregisterConstraint(const Constraint* c)
{
    if (!GEN_CHECK(c != nullptr))
        return nullptr;
    ConstraintInterface* removed = AtPlaceOf<ConstraintInterface*>(
        *c, nullptr, [this](const std::string& name) { return symbols_.RemoveDesignConstraint(name); },
        [this](PrecedenceLevelStackElement* level, const std::string& key, const std::string& name) {
            return symbols_.RemoveMemberConstraint(level, key, name);
        });
    if (removed != nullptr)
        removed->Engine().scope = nullptr;
    return removed;
}

ConstraintInterface* ConstraintEngine::FindConstraint(const Constraint* c)
{
    if (!GEN_CHECK(c != nullptr))
        return nullptr;
    return AtPlaceOf<ConstraintInterface*>(
        *c, nullptr, [this](const std::string& name) { return symbols_.FindDesignConstraint(name); },
        [this](PrecedenceLevelStackElement* level, const std::string& key, const std::string& name) {
            return symbols_.FindMemberConstraint(level, key, name);
        });
}

PrecedenceMemberStackElement* ConstraintEngine::FindObjectScope(const Constraint* c)
{
    if (!GEN_CHECK(c != nullptr))
        return nullptr;
    Place place;
    PlaceOf(*c, place);
    PrecedenceMemberStackElement* member = MemberAt(place);
    GEN_CHECK(member != nullptr || place.table != Table::Level);
    return member;
}

int ConstraintEngine::NodeOf(const ConstraintInterface* t) const
{
    return t != nullptr ? t->Engine().node : -1;
}

void ConstraintEngine::AddNode(ConstraintInterface* t)
{
    const int index = graph_.AddNode(t);
    if (index >= 0)
        t->Engine().node = index;
}

void ConstraintEngine::RemoveNodeOf(ConstraintInterface* t)
{
    const int index = NodeOf(t);
    if (index >= 0) {
        graph_.RemoveNode(index);
        t->Engine().node = -1;
    }
    Unqueue(t);
}

void ConstraintEngine::Unqueue(ConstraintInterface* t)
{
    if (!t->Engine().queued)
        return;
    t->Engine().queued = false;
    --queuedCount_;
    for (std::uint32_t n = queue_.GetCount(); n > 0; --n) {
        ConstraintInterface* item = queue_.Dequeue();
        if (item != t)
            queue_.Enqueue(item);
    }
}

ConstraintInterface* ConstraintEngine::Dequeue()
{
    ConstraintInterface* x = queue_.Dequeue();
    if (GEN_CHECK(x->Engine().queued)) {
        x->Engine().queued = false;
        --queuedCount_;
    }
    return x;
}

void ConstraintEngine::EnqueueOnce(ConstraintInterface* t)
{
    if (t->Engine().queued)
        return;
    const std::uint32_t slots = queue_.GetSlotCount();
    if (queue_.GetCount() == slots - 1) {
        // Full: double the slots, keeping the items in order.
        TSmQueue<ConstraintInterface*> items(slots - 1);
        items.Assign(queue_);
        if (!GEN_CHECK(queue_.ResizeSlots(slots * 2)))
            return;
        queue_.Assign(items);
    }
    queue_.Enqueue(t);
    t->Engine().queued = true;
    ++queuedCount_;
}

void ConstraintEngine::QueueDependents(ConstraintInterface* t)
{
    if (!GEN_CHECK(t != nullptr))
        return;
    // Depth first through the successors, without recursion: chains of dependents
    // can be as long as the design has constraints. Each frame's successors, as they
    // were when it was entered, lie in `successors` from `first` to `end`.
    struct Frame {
        ConstraintInterface* constraint;
        int node;
        std::size_t first;
        std::size_t next;
        std::size_t end;
    };
    std::vector<Frame> stack;
    std::vector<ConstraintInterface*> successors;
    const auto enter = [&](ConstraintInterface* x) {
        if (!x->Engine().Registered())
            return;
        x->SetEvaluated(false);
        EnqueueOnce(x);
        const int node = NodeOf(x);
        const std::size_t first = successors.size();
        if (node >= 0)
            graph_.AppendNeighbourValues(node, successors);
        stack.push_back(Frame{x, node, first, first, successors.size()});
    };
    enter(t);
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next == frame.end) {
            // The edges to the dependents go; their next evaluations add back what still holds.
            if (frame.node >= 0)
                graph_.RemoveEdgesFrom(frame.node);
            successors.resize(frame.first);
            stack.pop_back();
            continue;
        }
        ConstraintInterface* dependent = successors[frame.next++];
        if (dependent == frame.constraint) {
            GEN_FAIL();
            continue;
        }
        // Entering may grow the stack, which moves the frames: `frame` is not used after.
        enter(dependent);
    }
}

std::vector<ConstraintInterface*> ConstraintEngine::PendingNodes() const
{
    TVector<ConstraintInterface*> nodes;
    graph_.GetNodes(nodes);
    std::vector<ConstraintInterface*> pending;
    for (ConstraintInterface* node : nodes) {
        if (!node->IsEvaluated() && node->HasText())
            pending.push_back(node);
    }
    return pending;
}

void ConstraintEngine::DiscardRegistered(const Constraint& c)
{
    ConstraintInterface* old = UnregisterConstraint(&c);
    if (old == nullptr)
        return;
    // What read the old constraint reads the new one once it has a value.
    const int node = NodeOf(old);
    if (node >= 0) {
        TVector<ConstraintInterface*> dependents;
        graph_.GetSuccessors(node, dependents);
        for (ConstraintInterface* dependent : dependents)
            QueueDependents(dependent);
    }
    RemoveNodeOf(old);
    old->ReleaseElement();
}

void ConstraintEngine::AddConstraints(const ConstraintList& constraints, ConstraintList& results)
{
    const WaitCursorScope wait;
    for (ConstraintInterface* pending : PendingNodes())
        EnqueueOnce(pending);
    // Each constraint added ends in the results once, copied now or settled from the queue.
    results.Reserve(results.GetCount() + constraints.GetCount() + static_cast<int>(queue_.GetCount()));
    for (int i = 0; i < constraints.GetCount(); ++i) {
        const Constraint* c = constraints.GetAt(i);
        if (!GEN_CHECK(c != nullptr))
            continue;
        ConstraintInterface* t = CreateTypedConstraint(c);
        if (!GEN_CHECK(t != nullptr))
            continue;
        Admit(t);
        if (t->HasText())
            EnqueueOnce(t);
        else
            CopyToResults(*t, results);
    }
    EvaluateQueue(results);
}

void ConstraintEngine::RemoveConstraints(const ConstraintList& constraints, ConstraintList& results)
{
    const WaitCursorScope wait;
    std::vector<ConstraintInterface*> removed;
    for (int i = 0; i < constraints.GetCount(); ++i) {
        const Constraint* c = constraints.GetAt(i);
        if (!GEN_CHECK(c != nullptr))
            continue;
        ConstraintInterface* t = UnregisterConstraint(c);
        // A constraint that is not registered has nothing to remove.
        if (!GEN_CHECK(t != nullptr))
            continue;
        removed.push_back(t);
    }
    for (ConstraintInterface* t : removed) {
        const int node = NodeOf(t);
        if (node >= 0) {
            TVector<ConstraintInterface*> dependents;
            graph_.GetSuccessors(node, dependents);
            for (ConstraintInterface* dependent : dependents)
                QueueDependents(dependent);
        }
        RemoveNodeOf(t);
        t->ReleaseElement();
    }
    EvaluateQueue(results);
}

void ConstraintEngine::UpdateConstraints(const ConstraintList& constraints, ConstraintList& results)
{
    const WaitCursorScope wait;
    std::vector<ConstraintInterface*> pending = PendingNodes();
    std::unordered_map<const ConstraintInterface*, std::size_t> pendingAt;
    for (std::size_t i = 0; i < pending.size(); ++i)
        pendingAt[pending[i]] = i;

    for (int i = 0; i < constraints.GetCount(); ++i) {
        const Constraint* c = constraints.GetAt(i);
        if (!GEN_CHECK(c != nullptr))
            continue;
        ConstraintInterface* t = FindConstraint(c);
        if (t == nullptr)
            continue;
        if (const auto at = pendingAt.find(t); at != pendingAt.end()) {
            pending[at->second] = nullptr;
            pendingAt.erase(at);
        }
        t->CopyFrom(*c);
        // The changed rule is made again as its type's kind: what earlier values made of
        // it (a text rule, a floating number) does not outlive them, so a number given now
        // reads as a number and the rule evaluates as it would after a load.
        if (ConstraintInterface* fresh = CreateTypedConstraint(t)) {
            Replace(t, fresh);
            t = fresh;
        }
        if (t->HasText())
            QueueDependents(t);
        else
            CopyToResults(*t, results);
    }
    for (auto it = pending.rbegin(); it != pending.rend(); ++it) {
        if (*it != nullptr)
            QueueDependents(*it);
    }
    ReserveResults(results);
    EvaluateQueue(results);
}

FormulaStackElement* ConstraintEngine::EvaluateText(ConstraintInterface* x)
{
    const bool hasFormula = x->HasFormula();
    const std::string& text = hasFormula ? x->Attribute().GetFormula() : x->Attribute().GetValueString();
    // The constraint keeps the parse of its text and the scope of its formula, so
    // evaluating it again looks nothing up.
    ConstraintInterface::EngineState& state = x->Engine();
    if (state.compiled == nullptr || state.compiled->text != text)
        state.compiled = CompiledOf(text);
    PrecedenceMemberStackElement* scope = nullptr;
    if (hasFormula)
        scope = state.Registered() ? state.scope : FindObjectScope(x);
    return Evaluate(text, state.compiled, UnitOfValueType(x->GetValueType()), scope);
}

const std::shared_ptr<CompiledFormula>& ConstraintEngine::CompiledOf(const std::string& text)
{
    // Texts come and go with edits; a cache grown far beyond the design starts afresh.
    constexpr std::size_t kMaxCompiled = 1u << 20;
    auto found = compiled_.find(text);
    if (found == compiled_.end()) {
        if (compiled_.size() >= kMaxCompiled)
            compiled_.clear();
        found = compiled_.emplace(text, parser_.Compile(text)).first;
    }
    return found->second;
}

FormulaStackElement* ConstraintEngine::Evaluate(const std::string& text,
                                                const std::shared_ptr<CompiledFormula>& compiled,
                                                const CompoundUnit& desired, PrecedenceMemberStackElement* scope)
{
    if (compiled == nullptr)
        return parser_.Evaluate(text, desired, scope);
    return parser_.Evaluate(*compiled, desired, scope);
}

void ConstraintEngine::ReserveResults(ConstraintList& results) const
{
    // Each queued constraint ends in the results once, settled or drained.
    results.Reserve(results.GetCount() + static_cast<int>(queue_.GetCount()));
}

void ConstraintEngine::Settle(ConstraintInterface* x, ConstraintList& results)
{
    CopyToResults(*x, results);
    const int to = NodeOf(x);
    for (ConstraintInterface* read : references_) {
        if (read == x) {
            GEN_FAIL();
            continue;
        }
        const int from = NodeOf(read);
        if (!GEN_CHECK(from >= 0 && to >= 0))
            continue;
        if (!graph_.HasEdge(from, to))
            graph_.AddEdge(from, to);
    }
}

ConstraintInterface* ConstraintEngine::Retyped(ConstraintInterface* x, FormulaStackElement* value,
                                               const std::string& message)
{
    ConstraintInterface* replacement = x->Retype(value);
    if (replacement == nullptr)
        replacement = BuildReplacement(*x, *value, false);
    if (replacement == nullptr) {
        x->SetEvaluated(false);
        x->SetValueText(message);
        return x;
    }
    Replace(x, replacement);
    replacement->SetValue(value);
    return replacement;
}

void ConstraintEngine::Replace(ConstraintInterface* old, ConstraintInterface* replacement)
{
    const ConstraintInterface* unregistered = UnregisterConstraint(old);
    GEN_CHECK(unregistered == old);
    RegisterConstraint(replacement);
    TVector<ConstraintInterface*> dependents;
    if (const int node = NodeOf(old); node >= 0)
        graph_.GetSuccessors(node, dependents);
    RemoveNodeOf(old);
    AddNode(replacement);
    const int from = NodeOf(replacement);
    for (ConstraintInterface* dependent : dependents) {
        if (!GEN_CHECK(dependent != nullptr))
            continue;
        graph_.AddEdge(from, NodeOf(dependent));
    }
    old->ReleaseElement();
}

bool ConstraintEngine::ProbeChange(Constraint& c, std::vector<ConstraintInterface*>& reads,
                                   ConstraintRefusal& refusal)
{
    const bool hasFormula = c.HasFormula();
    const std::string text = hasFormula ? c.GetFormula() : c.GetValueText();
    if (text.empty())
        return true;
    const std::int32_t code = c.GetValueType();
    const CompoundUnit desired = UnitOfValueType(code);
    references_.Truncate(0);
    const FormulaStackElement* value =
        Evaluate(text, CompiledOf(text), desired, hasFormula ? FindObjectScope(&c) : nullptr);
    reads.assign(references_.begin(), references_.end());
    references_.Truncate(0);
    if (!GEN_CHECK(value != nullptr))
        return true;
    const ValueTypeKind kind = KindOfValueType(code);
    // A value text of a rule without a type, or of a text type, is kept as it is written.
    if (!hasFormula && (kind == ValueTypeKind::kAny || kind == ValueTypeKind::kText))
        return true;
    const bool fits = ValueFitsType(*value, code);
    const bool negative = fits && kind == ValueTypeKind::kNumberInUnit && value->GetFloat() < 0 &&
                          IsSizeRule(c.GetAttrName());
    if (fits && !negative) {
        if (!hasFormula && kind == ValueTypeKind::kNumberInUnit) {
            // The value as the rule keeps it; the same text read in no unit tells whether
            // it was written in another one, or in none.
            const std::string inRuleUnit = value->AsString();
            const FormulaStackElement* written = Evaluate(text, CompiledOf(text), DimensionlessUnit, nullptr);
            references_.Truncate(0);
            if (written != nullptr && !IsErrorValue(*written)) {
                if (written->GetUnit() == DimensionlessUnit)
                    c.SetValueText(InUnit(text, *written, desired));
                else if (written->GetUnit() != desired)
                    c.SetValueText(inRuleUnit);
            }
        }
        return true;
    }
    refusal.kind = ConstraintRefusal::kWrongType;
    refusal.rule = c;
    refusal.text = text;
    refusal.negative = negative;
    if (IsErrorValue(*value))
        refusal.error = value->AsString();
    return false;
}

std::vector<ConstraintInterface*> ConstraintEngine::FindCycle(
    ConstraintInterface* start,
    const std::unordered_map<ConstraintInterface*, std::vector<ConstraintInterface*>>& reads) const
{
    // An edge X->Y: Y reads X. A changed rule's edges in come from what it would read now.
    const auto nextOf = [&](ConstraintInterface* x, std::vector<ConstraintInterface*>& next) {
        next.clear();
        if (const int node = NodeOf(x); node >= 0) {
            std::vector<ConstraintInterface*> successors;
            graph_.AppendNeighbourValues(node, successors);
            for (ConstraintInterface* s : successors)
                if (!reads.contains(s))
                    next.push_back(s);
        }
        for (const auto& [changed, itsReads] : reads)
            if (std::find(itsReads.begin(), itsReads.end(), x) != itsReads.end())
                next.push_back(changed);
    };
    const std::vector<ConstraintInterface*>& startReads = reads.at(start);
    // Breadth first from the start; the cycle closes at a rule the start reads.
    std::unordered_map<ConstraintInterface*, ConstraintInterface*> cameFrom{{start, nullptr}};
    std::vector<ConstraintInterface*> frontier{start};
    std::vector<ConstraintInterface*> next;
    for (std::size_t at = 0; at < frontier.size(); ++at) {
        ConstraintInterface* x = frontier[at];
        if (std::find(startReads.begin(), startReads.end(), x) != startReads.end()) {
            // start reads x, x reads what came before it, ... the first after start reads start.
            std::vector<ConstraintInterface*> cycle{start};
            for (ConstraintInterface* back = x; back != start; back = cameFrom.at(back))
                cycle.push_back(back);
            return cycle;
        }
        nextOf(x, next);
        for (ConstraintInterface* y : next) {
            if (cameFrom.emplace(y, x).second)
                frontier.push_back(y);
        }
    }
    return {};
}

bool ConstraintEngine::CheckChanges(ConstraintList& changes, ConstraintRefusal& refusal)
{
    refusal = ConstraintRefusal{};
    std::unordered_map<ConstraintInterface*, std::vector<ConstraintInterface*>> reads;
    std::vector<std::pair<ConstraintInterface*, const Constraint*>> changed;
    for (int i = 0; i < changes.GetCount(); ++i) {
        Constraint* c = changes.GetAt(i);
        if (c == nullptr || !(c->IsFormulaChanged() || c->IsValueChanged()))
            continue;
        // UpdateConstraints ignores a rule that is not registered; so does the check.
        ConstraintInterface* t = FindConstraint(c);
        if (t == nullptr)
            continue;
        std::vector<ConstraintInterface*> found;
        if (!ProbeChange(*c, found, refusal))
            return false;
        if (!reads.contains(t))
            changed.emplace_back(t, c);
        reads[t] = std::move(found);
    }
    for (const auto& [t, c] : changed) {
        const std::vector<ConstraintInterface*> cycle = FindCycle(t, reads);
        if (cycle.empty())
            continue;
        refusal.kind = ConstraintRefusal::kCycle;
        refusal.rule = *c;
        refusal.text = c->HasFormula() ? c->GetFormula() : c->GetValueText();
        refusal.cycle.push_back(*c);
        for (std::size_t i = 1; i < cycle.size(); ++i)
            refusal.cycle.emplace_back(*cycle[i]);
        return false;
    }
    return true;
}

std::vector<Constraint> ConstraintEngine::CollectRulesInError() const
{
    std::vector<Constraint> rules;
    for (const ConstraintInterface* t : PendingNodes())
        rules.emplace_back(*t);
    return rules;
}

bool ConstraintEngine::EvaluateQueue(ConstraintList& results)
{
    std::uint32_t deferred = 0;
    while (queue_.GetCount() > 0) {
        const std::uint32_t n = queue_.GetCount();
        ConstraintInterface* x = Dequeue();
        references_.Truncate(0);
        try {
            FormulaStackElement* value = EvaluateText(x);
            if (value == nullptr) {
                GEN_FAIL();
                return false;
            }
            if (IsErrorValue(*value)) {
                if (x->HasFormula()) {
                    EnqueueOnce(x);
                    ++deferred;
                } else {
                    // A value text that does not evaluate stays as it is, as a string.
                    StringStackElement text(x->GetValueText());
                    x->StoreValueText(&text);
                    deferred = 0;
                }
            } else {
                try {
                    x->SetValue(value);
                } catch (const FormulaException& e) {
                    std::string message;
                    e.GetErrorText(message);
                    x = Retyped(x, value, message);
                }
                Settle(x, results);
                deferred = 0;
            }
        } catch (const FormulaException&) {
            GEN_FAIL();
            continue;
        } catch (const SSException&) {
            GEN_FAIL();
            continue;
        }
        // Every queued constraint was tried once since the last progress. A pass in
        // which a constraint was dropped counts more deferrals than items left, hence
        // not below rather than equal.
        if (queue_.GetCount() == n && deferred >= n)
            return Drain(results);
    }
    return true;
}

bool ConstraintEngine::Drain(ConstraintList& results)
{
    while (queue_.GetCount() > 0) {
        ConstraintInterface* y = Dequeue();
        GEN_CHECK(y->HasFormula());
        references_.Truncate(0);
        const FormulaStackElement* value = EvaluateText(y);
        if (value == nullptr) {
            GEN_FAIL();
            return false;
        }
        GEN_CHECK(IsErrorValue(*value));
        y->SetValueText(value->AsString());
        CopyToResults(*y, results);
    }
    return false;
}
