/*
 * Works out formulas, either by parsing a text and running each reduction's action at once, or by
 * replaying a compiled formula. Compile parses a text once and writes its reductions down as
 * steps. Replay plans the steps into a program and keeps the number literals it makes; the next
 * plan then links those literals and fixes units ahead. Both ways meet in the same operations,
 * which promote an integer or convert the right operand when a value refuses. Restart comes first
 * in every run, since it drops the values of the run before. Formula and parser exceptions end as
 * error values.
 */
#include "cmn/formula/FormulaYacc.h"

#include "cmn/formula/BooleanStackElement.h"
#include "cmn/formula/ClassRegistry.h"
#include "cmn/formula/ErrorStackElement.h"
#include "cmn/formula/FloatStackElement.h"
#include "cmn/formula/FormulaException.h"
#include "cmn/formula/FormulaMath.h"
#include "cmn/formula/FormulaNumber.h"
#include "cmn/formula/FormulaParser.hpp"
#include "cmn/formula/FormulaScanner.hpp"
#include "cmn/formula/FormulaSymbolTable.h"
#include "cmn/formula/FormulaTexts.h"
#include "cmn/formula/IdentifierStackElement.h"
#include "cmn/formula/IntegerStackElement.h"
#include "cmn/formula/PrecedenceLevelStackElement.h"
#include "cmn/formula/PrecedenceMemberStackElement.h"
#include "cmn/formula/StringStackElement.h"
#include "cmn/formula/UnitStackElement.h"
#include "cmn/formula/UnitWords.h"
#include "cmn/formula/VectorStackElement.h"
#include "gen/GenAssert.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <climits>
#include <optional>
#include <cmath>

namespace {

using Owned = std::unique_ptr<FormulaStackElement>;

// Deep enough for any formula a person writes; deeper nesting is refused as a
// syntax error before it can exhaust the stack of anything that walks the value.
constexpr int kMaxNesting = 200;

// A unit word's production number minus 124 is its index in the unit word table, so 126 takes
// entry 2. The number must follow the grammar.
constexpr int kFirstUnitProduction = 124;
constexpr int kApplicationUnitProduction = 171;

// One table for every parser: created by the first, freed when the last one goes.
std::weak_ptr<FormulaYacc::UnitConversionMap>& SharedTable()
{
    // The weak pointer does not keep the table alive; the parsers do, each through its own shared
    // pointer.
    static std::weak_ptr<FormulaYacc::UnitConversionMap> table;
    return table;
}

template <typename T>
T* Handed(T* element)
{
    // A new element starts with count 1. This takes it to 0 without deleting it, so that the
    // receiver's AddRef makes the first reference.
    element->Release(false);
    return element;
}

// What the action of a production does with its elements, for the actions that are
// one operation (or one element passed on as it is), and which elements an action
// reads. Evaluation, compiling and replay all take it from here.
struct ProductionRow {
    enum Kind : std::uint8_t { kOther, kPassed, kBinary, kUnary };
    Kind kind = kOther;
    // kBinary: a BinaryOp; kUnary: a UnaryOp.
    std::uint8_t op = 0;
    // kPassed: the element that is the value; kBinary: the left operand; kUnary: the operand.
    std::int8_t operand = -1;
    // kBinary: the right operand.
    std::int8_t right = -1;
    // kBinary: the operator's name (a function of one value is named by FunctionName).
    const char* name = nullptr;
    // Bit i: the action reads element i. An element no action reads is not made again
    // when a compiled formula is replayed.
    std::uint8_t reads = 0xFF;
    // kBinary: a refused kind is tried again with the operands swapped.
    bool bothOrders = false;
};

// The rows run from production 0 to 171, so a production number is its own index.
constexpr int kProductionCount = kApplicationUnitProduction + 1;

constexpr std::uint8_t Bit(int element)
{
    // The mask has eight bits, so only elements 0 to 7 can be marked.
    return static_cast<std::uint8_t>(1u << element);
}

// Worked out at compile time. A production given no row stays kOther with every bit of `reads`
// set: its action is looked up in ReduceAction, and its elements count as read.
constexpr std::array<ProductionRow, kProductionCount> kProductions = [] {
    std::array<ProductionRow, kProductionCount> rows{};
    const auto passed = [&rows](int production, int element) {
        rows[production] = {ProductionRow::kPassed, 0, static_cast<std::int8_t>(element), -1, nullptr, Bit(element)};
    };
    const auto binary = [&rows](int production, BinaryOp op, const char* name, int left, int right, bool bothOrders) {
        // A production number of 0 in a def row makes no table row, so an operator can have just
        // one of the two forms.
        if (production == 0)
            return;
        rows[production] = {ProductionRow::kBinary, static_cast<std::uint8_t>(op), static_cast<std::int8_t>(left),
                            static_cast<std::int8_t>(right), name, static_cast<std::uint8_t>(Bit(left) | Bit(right)),
                            bothOrders};
    };
    const auto unary = [&rows](int production, UnaryOp op, int element) {
        if (production == 0)
            return;
        rows[production] = {ProductionRow::kUnary, static_cast<std::uint8_t>(op), static_cast<std::int8_t>(element),
                            -1, nullptr, Bit(element)};
    };
    const auto reads = [&rows](int production, std::uint8_t elements) { rows[production].reads = elements; };

    for (const int production : {1, 2, 3, 15, 16, 24, 72, 75, 77, 102, 103, 115, 118, 120})
        passed(production, 0);
    for (const int production : {5, 14, 31, 114})
        passed(production, 1);

    // The operators "a op b" and "a b op", and the functions "name ( a )" and "a name".
#define FORMULA_BINARY(enumerator, operation, refusal, text, token, infix, postfix, bothOrders) \
    binary(infix, BinaryOp::enumerator, text, 0, 2, bothOrders);                                 \
    binary(postfix, BinaryOp::enumerator, text, 0, 1, bothOrders);
#define FORMULA_UNARY(enumerator, operation, name, prefix, postfix) \
    unary(prefix, UnaryOp::enumerator, 2);                           \
    unary(postfix, UnaryOp::enumerator, 0);
#include "cmn/formula/FormulaOperations.def"

    // These rows stay kOther and only have their mask narrowed. The mask must cover what
    // ReduceAction reads for the production: an element left out of it reaches a replayed action
    // as null.
    for (const int production : {6, 76, 27, 30})
        reads(production, Bit(1));
    for (const int production : {13, 85, 86})
        reads(production, Bit(0));
    for (const int production : {50, 51, 55})
        reads(production, Bit(2));
    return rows;
}();

const ProductionRow& RowOf(int production)
{
    static constexpr ProductionRow kUnknown{};
    // A number outside the table gets a row that is kOther and reads everything, so no step it
    // depends on is dropped.
    if (production < 0 || production >= kProductionCount)
        return kUnknown;
    return kProductions[static_cast<std::size_t>(production)];
}

// The element whose value a production's value is, else -1.
int PassedElement(int production)
{
    const ProductionRow& row = RowOf(production);
    return row.kind == ProductionRow::kPassed ? row.operand : -1;
}

bool ReadsElement(int production, int position)
{
    // The position is tested first because the mask says nothing about elements from 8 on.
    return position < 8 && (RowOf(production).reads & Bit(position)) != 0;
}

// The lookups of the conversion table, kept per thread: the units asked about and the
// answer, for the table of the generation they were asked of.
struct ConversionCacheEntry {
    // The units are copies, so an entry does not depend on the formula that asked. The factor
    // still belongs to the table and may be used only while the generation matches.
    CompoundUnit from;
    CompoundUnit to;
    const FormulaStackElement* factor = nullptr;
    // Tables are numbered from 1, so an entry that still has 0 was never filled and matches no
    // table.
    std::uint64_t generation = 0;
};

// With 16 slots the shift is 32 - bit_width(15) = 28, which leaves the top 4 bits of the hash, a
// slot from 0 to 15.
constexpr std::size_t kConversionCacheSize = 16;
// A slot is the top bits of a 32-bit hash, as many as the cache needs.
constexpr int kConversionSlotShift = 32 - std::bit_width(kConversionCacheSize - 1);
// With a size that is no power of two the shift would give slots past the end: 12 entries also
// need 4 bits, which reach 15.
static_assert(std::has_single_bit(kConversionCacheSize));
thread_local std::array<ConversionCacheEntry, kConversionCacheSize> conversionCache;
// The slot of the latest lookup, tried first by FindConversionFactor without working out a hash.
thread_local std::size_t lastConversion = 0;

// A new table can land at the address of one that is gone. Its number tells the two apart, so
// answers cached for the old table do not match.
std::atomic<std::uint64_t> tableGenerations{0};
// The table while one exists, for lookups that need no counted reference to it.
std::atomic<const FormulaYacc::UnitConversionMap*> currentTable{nullptr};

struct ScannerDeleter {
    void operator()(void* scanner) const { fxlex_destroy(scanner); }
};

bool IsErrorElement(const FormulaStackElement* element)
{
    return element != nullptr && element->GetKind() == FormulaStackElement::ValueKind::kError;
}

// A vector's text shows its elements as numbers. A vector that holds a text or a
// Boolean evaluates, but every caller shows the value, so it is refused here with the
// TypeMismatch its text would throw, and comes back as an error value.
void RequireText(const FormulaStackElement& value)
{
    // Called only for the exception it may throw; the text itself is dropped.
    if (value.GetKind() == FormulaStackElement::ValueKind::kVector)
        static_cast<void>(value.AsString());
}

}  // namespace

FormulaYacc::FormulaYacc(FormulaSymbolTable* symbols) : symbols_(symbols)
{
    RegisterFormulaClasses();
    // Taking a counted reference here keeps the shared table alive as long as this parser, even
    // when the parser that created it goes first.
    table_ = SharedTable().lock();
    if (!table_) {
        table_ = std::make_shared<UnitConversionMap>();
        SharedTable() = table_;
        // The new number makes every answer cached for an earlier table stale, and every compiled
        // formula planned against one is planned again.
        table_->generation = ++tableGenerations;
        currentTable.store(table_.get());
    }
}

FormulaYacc::~FormulaYacc()
{
    // Gives back the references taken by Hold. The pooled numbers are not in that list; the pools
    // release them in their own destructors.
    ReleaseHeld();
}

FormulaYacc::UnitConversionMap::~UnitConversionMap()
{
    // The exchange needs a variable it can overwrite when it fails, so `this` is copied first.
    const UnitConversionMap* self = this;
    // Clears the pointer only while it still names this table. A newer table may have been entered
    // already, and that one must stay.
    currentTable.compare_exchange_strong(self, nullptr);
}

std::shared_ptr<const FormulaYacc::UnitConversionMap> FormulaYacc::ConversionTable()
{
    // Null when no parser exists. A caller that gets a table shares in keeping it alive.
    return SharedTable().lock();
}

FormulaStackElement* FormulaYacc::NewStackElement()
{
    return Handed(new FormulaStackElement());
}

SSYaccStackElement* FormulaYacc::NewTokenElement(const std::string& lexeme)
{
    FormulaStackElement* element = NewStackElement();
    element->SetLexeme(lexeme);
    if (recording_ != nullptr) {
        // The step's number is the size before the push. The map is keyed by address, and a freed
        // element's address can come again, so the assignment has to overwrite an older entry.
        stepOf_[element] = static_cast<int>(recording_->steps.size());
        recording_->steps.push_back({CompiledFormula::Step::Token, 0, lexeme, {}});
    }
    return Push(element);
}

SSYaccStackElement* FormulaYacc::EmptyFormula()
{
    // An empty formula is an empty vector, not an error. While compiling it becomes a step of its
    // own, because no token or reduction stands for it.
    SSYaccStackElement* element = Push(Handed(new VectorStackElement()));
    if (recording_ != nullptr) {
        stepOf_[element] = static_cast<int>(recording_->steps.size());
        recording_->steps.push_back({CompiledFormula::Step::EmptyFormula, 0, {}, {}});
    }
    return element;
}

void FormulaYacc::SetResult(SSYaccStackElement* result)
{
    // No reference is taken here; Restart clears the pointer before the next run.
    result_ = static_cast<FormulaStackElement*>(result);
}

bool FormulaYacc::Nest(int change)
{
    // The change is counted first and then judged, so level 200 is still accepted and 201 gives
    // false.
    nesting_ += change;
    return nesting_ <= kMaxNesting;
}

FormulaStackElement* FormulaYacc::Element(int index) const
{
    // The actions are the same in both ways of running. Only the source of their elements differs:
    // the parser's stack while parsing, the list Replay fills while replaying.
    if (!replaying_)
        return static_cast<FormulaStackElement*>(ElementFromProduction(index));
    if (index < 0 || static_cast<std::size_t>(index) >= elements_.size())
        throw SSException("SSYacc0108e: Invalid index on elementFromProduction, " + std::to_string(index));
    return elements_[static_cast<std::size_t>(index)];
}

FormulaStackElement* FormulaYacc::FirstElement() const
{
    if (!replaying_)
        return static_cast<FormulaStackElement*>(FirstElementOfProduction());
    // An instruction has no first element when its action does not read it, or when it is a
    // literal, which cannot be an error value.
    if (running_ == nullptr || running_->first < 0)
        return nullptr;
    return values_[static_cast<std::size_t>(running_->first)];
}

FormulaStackElement* FormulaYacc::Hold(FormulaStackElement* element)
{
    // Takes one reference for each entry of the list. An element passed on by several productions
    // can be held more than once, and ReleaseHeld gives back as many references as were taken.
    element->AddRef();
    held_.push_back(element);
    return element;
}

FormulaStackElement* FormulaYacc::Made(FormulaStackElement* element)
{
    // A null from an operation is reported and replaced by a plain element, so the instructions
    // that follow have something to read.
    if (!GEN_CHECK(element != nullptr))
        element = NewStackElement();
    return Hold(element);
}

void FormulaYacc::ReleaseHeld()
{
    for (FormulaStackElement* element : held_)
        element->Release(true);
    held_.clear();
}

template <typename Number>
inline void FormulaYacc::NumberPool<Number>::Restart()
{
    // A number someone else took a reference to is theirs now; the others are filled
    // again (debug builds retire them instead, see FormulaStackElement::Retire).
    for (std::size_t i = used; i-- > 0;) {
        // A count of 1 is the pool's own reference, so nobody else has kept the number.
        if (values[i]->GetRefCount() == 1) {
#ifdef NDEBUG
            continue;
#else
            Retire(values[i]);
#endif
        } else {
            values[i]->Release(true);
        }
        // The last entry fills the gap. Walking from the back makes this work: whatever moves into
        // slot i was either looked at already or not used in this run, so no number is skipped.
        values[i] = values.back();
        values.pop_back();
    }
    used = 0;
}

#ifndef NDEBUG
template <typename Number>
void FormulaYacc::NumberPool<Number>::Retire(Number* value)
{
    // The retired numbers are kept so that a late read finds them retired; the oldest
    // half goes once there are many.
    value->Retire();
    retired.push_back(value);
    // Dropping half at a time leaves the newer numbers to catch a late read, and shifts the list
    // only once in many retirements.
    if (retired.size() < kRetiredKept)
        return;
    const auto half = retired.begin() + static_cast<std::ptrdiff_t>(kRetiredKept / 2);
    for (auto it = retired.begin(); it != half; ++it)
        (*it)->Release(true);
    retired.erase(retired.begin(), half);
}
#endif

template <typename Number>
template <typename T>
inline Number* FormulaYacc::NumberPool<Number>::Take(T number, const CompoundUnit& unit)
{
    // The first `used` entries are taken in this run and the ones after them are spare. The next
    // spare number is overwritten in place, which is why a caller may not keep one without a
    // reference.
    if (used < values.size()) {
        Number* value = values[used++];
        value->SetNumber(number, unit);
        return value;
    }
    auto* value = new Number(number, unit);
    // The count of 1 a new number starts with becomes the pool's reference.
    if (values.size() < kSpareNumbers) {
        values.push_back(value);
        ++used;
    } else {
        // A number beyond the pool's size goes out with count 0, which is how Kept sees that it
        // still has to be held.
        value->Release(false);
    }
    return value;
}

template <typename Number>
FormulaYacc::NumberPool<Number>::~NumberPool()
{
    for (Number* value : values)
        value->Release(true);
#ifndef NDEBUG
    for (Number* value : retired)
        value->Release(true);
#endif
}

FormulaStackElement* FormulaYacc::Kept(const FormulaNumber& number)
{
    FormulaStackElement* value = nullptr;
    switch (number.GetKind()) {
    case FormulaNumber::Kind::kInteger:
        value = integers_.Take(number.Whole(), number.Unit());
        break;
    case FormulaNumber::Kind::kFloat:
        value = floats_.Take(number.Real(), number.Unit());
        break;
    default:
        // A truth value, or a value carried as itself, has no pool: a new element is made and held
        // like any other value.
        return Made(number.NewValue());
    }
    // A number the pool has no room for is held as any other value.
    if (value->GetRefCount() == 0)
        return Hold(value);
    return value;
}

void FormulaYacc::Restart(PrecedenceMemberStackElement* scope, bool replaying)
{
    // The parser's stack and the held values go before the pools restart. The pools judge by
    // reference counts, so a number something here still refers to would look as if a caller had
    // kept it, and would not be filled again.
    Reset();
    if (!held_.empty())
        ReleaseHeld();
    integers_.Restart();
    floats_.Restart();
    result_ = nullptr;
    inDesiredUnit_ = false;
    nesting_ = 0;
    scope_ = scope;
    replaying_ = replaying;
    running_ = nullptr;
}

void FormulaYacc::Parse(std::string& formula)
{
    // Trailing backslashes are cut from the caller's own string, all of them: a text ending in two
    // loses both. A text made only of backslashes becomes empty.
    while (!formula.empty() && formula.back() == '\\')
        formula.pop_back();
    // The scanner takes the length as an int, so a longer text is refused before the cast below
    // could change its size.
    if (formula.size() > static_cast<std::size_t>(INT_MAX))
        throw SSException("SSLex: text too long");
    void* raw = nullptr;
    if (fxlex_init(&raw) != 0)
        throw SSException("SSLex: cannot create the lexer");
    // Owned from here on, so the scanner is destroyed even when an action throws out of the parse.
    const std::unique_ptr<void, ScannerDeleter> scanner(raw);
    fx_scan_bytes(formula.data(), static_cast<int>(formula.size()), scanner.get());
    formula::FormulaParser parser(scanner.get(), *this);
    // The outcome is read from `result_`, which stays null when the parser sets no result.
    parser.parse();
}

FormulaStackElement* FormulaYacc::Failed(const FormulaException& error)
{
    // When the first operand is an error value already, the failure only says that an error cannot
    // be computed with. The earlier error is passed on, so its text reaches the user.
    FormulaStackElement* first = FirstElement();
    if (IsErrorElement(first))
        return first;
    std::string text;
    error.GetErrorText(text);
    return ErrorResult(text);
}

template <typename Run>
FormulaStackElement* FormulaYacc::EvaluateGuarded(const Run& parse, const CompoundUnit& desired)
{
    try {
        parse();
        // The parser can end without an exception and without a value, for instance after refusing
        // the text.
        if (result_ == nullptr)
            return ErrorResult(formulatext::Text(formulatext::kSyntaxError));
        FormulaStackElement* value = Evaluated(desired);
        // Stays inside the try block: the TypeMismatch it may throw has to become an error value
        // like any failure of the formula.
        RequireText(*value);
        return value;
    } catch (const FormulaException& error) {
        return Failed(error);
    } catch (const SSException&) {
        return ErrorResult(formulatext::Text(formulatext::kSyntaxError));
    } catch (bool) {
        // The class registry refused a value whose class it does not know.
        return ErrorResult(formulatext::Text(formulatext::kFormulaError));
    }
}

FormulaStackElement* FormulaYacc::Evaluate(std::string formula, const CompoundUnit& desired,
                                          PrecedenceMemberStackElement* scope)
{
    // The returned value stays the parser's and lasts until the next run; a caller that wants it
    // longer takes a reference. The formula is a copy because Parse shortens it.
    Restart(scope, false);
    return EvaluateGuarded([&] { Parse(formula); }, desired);
}

CompiledFormula::~CompiledFormula()
{
    // Each kept literal carries one reference, taken when Replay stored it. A null marks a step
    // that has kept none.
    for (FormulaStackElement* constant : constants) {
        if (constant != nullptr)
            constant->Release(true);
    }
}

std::shared_ptr<CompiledFormula> FormulaYacc::Compile(std::string formula)
{
    // The text is saved as written, before Parse cuts trailing backslashes from `formula`.
    std::string text = formula;
    Restart(nullptr, false);
    auto compiled = std::make_shared<CompiledFormula>();
    // From here the token, empty formula and reduction callbacks write steps. Reductions run no
    // action, so no name is looked up and no scope is needed.
    recording_ = compiled.get();
    stepOf_.clear();
    bool complete = false;
    try {
        Parse(formula);
        // A result that is not among the recorded elements could not be replayed, so it counts as
        // incomplete.
        complete = result_ != nullptr && stepOf_.contains(result_);
    } catch (const SSException&) {
    } catch (const FormulaException&) {
    }
    // Recording ends before the function returns, because `compiled` may be freed then and the
    // parser must not write to it.
    recording_ = nullptr;
    if (complete)
        compiled->result = stepOf_[result_];
    stepOf_.clear();
    // Drops the placeholders from the stack. `result_` named one of them and is cleared along with
    // them.
    Reset();
    result_ = nullptr;
    // A text that needed error recovery is read again every time, as it was written.
    const bool recovered = std::any_of(compiled->steps.begin(), compiled->steps.end(), [](const auto& step) {
        // Production 4 is the one whose action makes a syntax error value.
        return step.kind == CompiledFormula::Step::Reduction && step.production == 4;
    });
    // Null means the text cannot be replayed; it can still be evaluated as text.
    if (!complete || recovered)
        return nullptr;
    // One slot per step, empty until Replay has made the literal of that step.
    compiled->constants.assign(compiled->steps.size(), nullptr);
    compiled->text = std::move(text);
    return compiled;
}

namespace {

// The conversion by a factor of the table.
CompiledFormula::Conversion ConversionBy(const FormulaStackElement& factor)
{
    CompiledFormula::Conversion conversion;
    // The number points at the factor's unit inside the table, so a conversion is only good while
    // the table it came from exists.
    conversion.factor = FormulaNumber::Of(factor);
    // A factor of 25.4 is a fraction. 1000.0 is not, because it can be read as the integer 1000,
    // and an integer times it stays an integer.
    conversion.fraction =
        conversion.factor.GetKind() == FormulaNumber::Kind::kFloat && !IsWholeInt64(conversion.factor.Real());
    return conversion;
}

// The number literals: their values depend on their own text alone.
bool IsNumberLiteral(int production)
{
    // The range must match the literal cases of ReduceAction. Replay keeps the values of these
    // productions, so one whose value could change between evaluations must not be in it.
    return production >= 104 && production <= 107;
}

}  // namespace

// Turns the recorded steps into the instructions Replay runs, leaving out steps nothing reads. The
// plan is written into the compiled formula although that is passed as const, so evaluating a
// formula can change it.
void FormulaYacc::Plan(const CompiledFormula& compiled)
{
    using Instruction = CompiledFormula::Instruction;
    std::vector<char>& needed = needed_;
    std::vector<int>& source = source_;
    const auto& steps = compiled.steps;
    // The step that makes each step's value: a passed step's value is made by the
    // step of its element.
    source.resize(steps.size());
    // A step's inputs were recorded before it, so their sources are known when the loop gets here,
    // and chains collapse: if step 5 passes on step 4 and step 4 passes on step 2, the source of
    // both is 2.
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const CompiledFormula::Step& step = steps[i];
        const bool passed = step.kind == CompiledFormula::Step::Reduction && step.passed >= 0;
        source[i] = passed ? source[static_cast<std::size_t>(step.inputs[static_cast<std::size_t>(step.passed)])]
                           : static_cast<int>(i);
    }
    const auto sourceOf = [&source](int step) { return source[static_cast<std::size_t>(step)]; };
    // The steps a kept number literal was made of, and the elements no action reads,
    // are not needed again.
    needed.assign(steps.size(), false);
    compiled.resultStep = sourceOf(compiled.result);
    needed[static_cast<std::size_t>(compiled.resultStep)] = true;
    bool final = true;
    // Walking backwards meets a step before its inputs, so one pass marks everything the result
    // depends on. Steps that are not marked get no instruction.
    for (std::size_t i = steps.size(); i-- > 0;) {
        const CompiledFormula::Step& step = steps[i];
        if (!needed[i] || compiled.constants[i] != nullptr || step.kind != CompiledFormula::Step::Reduction)
            continue;
        // This literal will be made and kept by the coming replay. The program is then planned
        // once more, this time with the constant in place of the literal's tokens.
        if (IsNumberLiteral(step.production))
            final = false;
        for (std::size_t position = 0; position < step.inputs.size(); ++position) {
            if (ReadsElement(step.production, static_cast<int>(position)))
                needed[static_cast<std::size_t>(sourceOf(step.inputs[position]))] = true;
        }
    }
    compiled.program.clear();
    compiled.operands.clear();
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (!needed[i])
            continue;
        const CompiledFormula::Step& step = steps[i];
        const ProductionRow& row = RowOf(step.production);
        // Answers -1 for an element the action does not read, since no instruction may exist that
        // makes it.
        const auto elementStep = [&](int position) {
            return ReadsElement(step.production, position) ? sourceOf(step.inputs[static_cast<std::size_t>(position)])
                                                           : -1;
        };
        Instruction instruction{Instruction::kReduce, 0, static_cast<int>(i), step.production, -1, -1, -1, nullptr,
                                false, {}, nullptr, nullptr};
        // Asked first, because a kept literal is recorded as a reduction but must not be run as
        // one.
        if (compiled.constants[i] != nullptr) {
            instruction.code = Instruction::kConstant;
        } else if (step.kind == CompiledFormula::Step::Token) {
            instruction.code = Instruction::kToken;
        } else if (step.kind == CompiledFormula::Step::EmptyFormula) {
            instruction.code = Instruction::kEmptyFormula;
        } else {
            // Remembered for failures: when the instruction throws, an error value in this step is
            // passed on instead of a new message.
            if (!step.inputs.empty())
                instruction.first = elementStep(0);
            if (row.kind == ProductionRow::kBinary) {
                instruction.code = Instruction::kBinary;
                instruction.op = row.op;
                instruction.left = elementStep(row.operand);
                instruction.right = elementStep(row.right);
                instruction.name = row.name;
                instruction.bothOrders = row.bothOrders;
            } else if (row.kind == ProductionRow::kUnary) {
                instruction.code = Instruction::kUnary;
                instruction.op = row.op;
                instruction.left = elementStep(row.operand);
                instruction.name = FormulaStackElement::FunctionName(static_cast<UnaryOp>(row.op));
            } else {
                // For a reduction the two fields mean something else than for an operation: `left`
                // is the offset of its elements in `operands`, `right` is their number. Elements
                // that are not read stay in the list as -1, so positions match the production.
                instruction.left = static_cast<int>(compiled.operands.size());
                instruction.right = static_cast<int>(step.inputs.size());
                for (std::size_t position = 0; position < step.inputs.size(); ++position)
                    compiled.operands.push_back(elementStep(static_cast<int>(position)));
            }
        }
        compiled.program.push_back(instruction);
    }
    compiled.programFinal = final;
    // The plan holds pointers into the conversion table, so it is tied to this table's generation.
    compiled.tableGeneration = table_->generation;
    // Both were worked out for an older plan, perhaps with another table, and must not outlive it.
    compiled.resultUnit = nullptr;
    compiled.wanted.known = false;
    if (final) {
        // The order matters. Linking erases instructions and so moves others, while resolving
        // stores pointers to units that lie inside the instructions. Moving them afterwards would
        // leave those pointers at the wrong place.
        LinkConstants(compiled);
        ResolveUnits(compiled);
    }
}

// Lets operations read kept literals straight from the compiled formula and then drops the
// instructions that only loaded them.
void FormulaYacc::LinkConstants(const CompiledFormula& compiled)
{
    using Instruction = CompiledFormula::Instruction;
    const auto constantOf = [&compiled](int step) -> const FormulaStackElement* {
        return step >= 0 ? compiled.constants[static_cast<std::size_t>(step)] : nullptr;
    };
    // The steps some instruction still reads from the values an evaluation makes.
    std::vector<char> read(compiled.steps.size(), false);
    // The result is read by the end of the replay, so a formula that is just one literal keeps its
    // instruction.
    read[static_cast<std::size_t>(compiled.resultStep)] = true;
    for (Instruction& instruction : compiled.program) {
        if (instruction.code == Instruction::kBinary || instruction.code == Instruction::kUnary) {
            instruction.leftConstant = constantOf(instruction.left);
            instruction.rightConstant = instruction.code == Instruction::kBinary ? constantOf(instruction.right) : nullptr;
            // A literal is never the error value a failure passes on.
            if (constantOf(instruction.first) != nullptr)
                instruction.first = -1;
            if (instruction.leftConstant == nullptr && instruction.left >= 0)
                read[static_cast<std::size_t>(instruction.left)] = true;
            if (instruction.code == Instruction::kBinary && instruction.rightConstant == nullptr && instruction.right >= 0)
                read[static_cast<std::size_t>(instruction.right)] = true;
        } else if (instruction.code == Instruction::kReduce) {
            // A reduction takes its elements from the value list, so a literal it reads must still
            // be loaded there.
            for (int k = 0; k < instruction.right; ++k) {
                if (const int step = compiled.operands[static_cast<std::size_t>(instruction.left + k)]; step >= 0)
                    read[static_cast<std::size_t>(step)] = true;
            }
        }
        if (instruction.first >= 0)
            read[static_cast<std::size_t>(instruction.first)] = true;
    }
    std::erase_if(compiled.program, [&read](const Instruction& instruction) {
        return instruction.code == Instruction::kConstant && !read[static_cast<std::size_t>(instruction.step)];
    });
}

bool FormulaYacc::ConversionInto(const CompoundUnit& from, const CompoundUnit& to, CompiledFormula::Conversion& out)
{
    const FormulaStackElement* factor = FactorInto(from, to);
    // False covers equal units, a dimensionless `from` and a pair the table has no factor for;
    // `out` is then left as it was.
    if (factor == nullptr)
        return false;
    out = ConversionBy(*factor);
    return true;
}

// Settles, before any value is known, what each operation on operands of fixed units does about
// them, so a replay neither compares units nor looks up factors for it.
void FormulaYacc::ResolveUnits(const CompiledFormula& compiled)
{
    using Units = CompiledFormula::Units;
    // The unit of each step's value where the program fixes it: a kept number literal's,
    // and what an operation resolved here makes of such units.
    std::vector<const CompoundUnit*> unitOf(compiled.steps.size(), nullptr);
    const auto fixed = [&unitOf](int step) {
        return step >= 0 ? unitOf[static_cast<std::size_t>(step)] : nullptr;
    };
    // The pointers lead into the kept literals, which the compiled formula owns as long as it owns
    // the program.
    for (std::size_t step = 0; step < unitOf.size(); ++step) {
        if (const FormulaStackElement* constant = compiled.constants[step];
            constant != nullptr && FormulaNumber::IsNumber(*constant))
            unitOf[step] = &FormulaNumber::Of(*constant).Unit();
    }
    for (CompiledFormula::Instruction& instruction : compiled.program) {
        const auto step = static_cast<std::size_t>(instruction.step);
        if (instruction.code == CompiledFormula::Instruction::kConstant)
            continue;
        const CompoundUnit* left = fixed(instruction.left);
        const CompoundUnit* right = fixed(instruction.right);
        // An operation that may be tried with its operands swapped is left to run time, as is one
        // with an operand whose unit depends on a name, a function or a list.
        if (instruction.code != CompiledFormula::Instruction::kBinary || instruction.bothOrders || left == nullptr ||
            right == nullptr)
            continue;
        Units& units = instruction.units;
        try {
            switch (static_cast<BinaryOp>(instruction.op)) {
            case BinaryOp::kAdd:
            case BinaryOp::kSubtract:
                // A sum is in the left operand's unit, the right one converted into it.
                if (*left == *right)
                    units.kind = Units::kSame;
                else if (ConversionInto(*right, *left, units.conversion))
                    units.kind = Units::kConverted;
                // Without a factor the kind stays kUnknown and this answer goes unused. The replay
                // then meets the refusal and throws it as usual.
                units.answer = left;
                break;
            case BinaryOp::kMultiply:
                // A dimensionless operand leaves the other's unit as it is, so no new unit is
                // made. Otherwise the product is stored in the instruction itself, which gives the
                // pointer something lasting to name.
                units.answer = *right == DimensionlessUnit  ? left
                               : *left == DimensionlessUnit ? right
                                                            : &(units.made = left->Multiply(*right));
                units.kind = Units::kAnswer;
                break;
            case BinaryOp::kDivide:
                units.answer = *right == DimensionlessUnit ? left : &(units.made = left->Divide(*right));
                units.kind = Units::kAnswer;
                break;
            default:
                break;
            }
        } catch (const FormulaException&) {
            // An exponent out of range: the operation fails as it runs.
            units.kind = Units::kUnknown;
        }
        // Later operations build on this. In (2 mm * 3) + 1 mm the product gets its unit here, so
        // the sum can be resolved when its turn comes.
        if (units.kind != Units::kUnknown)
            unitOf[step] = units.answer;
    }
    // Null when the result's unit depends on something met only at run time; ResultIn then looks
    // the conversion up in each evaluation.
    if (compiled.resultStep >= 0)
        compiled.resultUnit = unitOf[static_cast<std::size_t>(compiled.resultStep)];
}

void FormulaYacc::Convert(const FormulaNumber& number, const CompiledFormula::Conversion& conversion,
                          const CompoundUnit* into, FormulaNumber& converted, CompoundUnit& made)
{
    // An integer times a fraction is refused as integers and made in floating point,
    // so it is made there at once.
    if (into != nullptr && number.IsNumber() && conversion.factor.IsNumber()) {
        // With both numbers known and the target unit given, the product needs no refusal handling
        // and its unit is not worked out.
        converted = FormulaNumber::Scaled(number, conversion.factor, conversion.fraction, *into);
        return;
    }
    // The integer 3 with a factor of 25.4 is multiplied as 3.0 at once and gives 76.2; with the
    // factor 1000.0 it stays an integer and gives 3000. A null `into` makes the multiplication
    // work out the unit itself and write it to `made`.
    if (conversion.fraction && number.GetKind() == FormulaNumber::Kind::kInteger)
        Combine(BinaryOp::kMultiply, number.Promoted(), conversion.factor, converted, made, into);
    else
        Combine(BinaryOp::kMultiply, number, conversion.factor, converted, made, into);
}

void FormulaYacc::ResolvedAnswer(const CompiledFormula::Units& units, BinaryOp operation, const FormulaNumber& left,
                                 const FormulaNumber& right, FormulaNumber& answer)
{
    // Both operands must be numbers, which Replay has checked. Only units were fixed ahead; the
    // number kinds may differ and are still dealt with below.
    switch (units.kind) {
    case CompiledFormula::Units::kSame:
        // The units are known to be one: the right operand is read in the left one's.
        Combine(operation, left, right.InUnitOf(left), answer, made_, nullptr);
        return;
    case CompiledFormula::Units::kConverted: {
        // For 2 plus 1 with a factor of 25.4, the right side becomes 25.4. Being no whole number,
        // it makes the left side 2.0, and the sum is 27.4 in the left operand's unit.
        FormulaNumber converted;
        Convert(right, units.conversion, &left.Unit(), converted, made_);
        // An integer operation refuses a fraction, and its retry promotes the integer:
        // it is promoted at once.
        if (left.GetKind() == FormulaNumber::Kind::kInteger && converted.GetKind() == FormulaNumber::Kind::kFloat &&
            !IsWholeInt64(converted.Real()))
            Combine(operation, left.Promoted(), converted, answer, made_, nullptr);
        else
            Combine(operation, left, converted, answer, made_, nullptr);
        return;
    }
    case CompiledFormula::Units::kAnswer:
    case CompiledFormula::Units::kUnknown:
        break;
    }
    // The unit worked out by the plan is handed over, so a product or quotient does not compute it
    // again.
    Combine(operation, left, right, answer, made_, units.answer);
}

FormulaStackElement* FormulaYacc::ResultIn(const CompiledFormula& compiled, const FormulaNumber& answer,
                                           const CompoundUnit& desired)
{
    if (compiled.resultUnit == nullptr)
        return KeptIn(answer, desired);
    // The value's unit is fixed: the conversion into the wanted unit is asked once.
    CompiledFormula::WantedUnit& wanted = compiled.wanted;
    // Only the unit asked for last is remembered. Callers that switch between units pay for one
    // lookup at each switch.
    if (!wanted.known || wanted.unit != desired) {
        wanted.unit = desired;
        wanted.converts = ConversionInto(*compiled.resultUnit, desired, wanted.conversion);
        wanted.named = desired != DimensionlessUnit;
        wanted.known = true;
    }
    // Null tells the caller that there is nothing to convert, and the answer is kept in its own
    // unit.
    if (!wanted.converts)
        return nullptr;
    // A factor into a named unit gives that unit; one into no unit gives the natural
    // unit of its kind, which the product works out.
    FormulaNumber converted;
    Convert(answer, wanted.conversion, wanted.named ? &desired : nullptr, converted, made_);
    return Kept(converted);
}

FormulaStackElement* FormulaYacc::Replay(const CompiledFormula& compiled, const CompoundUnit& desired)
{
    using Instruction = CompiledFormula::Instruction;
    // Planned again while literals are still to be kept, which is so for the second evaluation of
    // a formula with literals, and whenever the conversion table has been replaced since.
    if (!compiled.programFinal || compiled.tableGeneration != table_->generation)
        Plan(compiled);
    // Every step an instruction reads is made by an instruction before it.
    std::vector<FormulaStackElement*>& values = values_;
    // Slots may still hold pointers of an earlier run. They are not read, since an instruction's
    // inputs are written before it.
    values.resize(compiled.steps.size());
    const auto valueOf = [&values](int step) {
        return step >= 0 ? values[static_cast<std::size_t>(step)] : nullptr;
    };
    for (const Instruction& instruction : compiled.program) {
        // Lets FirstElement find the operand of the instruction that fails, if it throws.
        running_ = &instruction;
        FormulaStackElement*& value = values[static_cast<std::size_t>(instruction.step)];
        switch (instruction.code) {
        case Instruction::kConstant:
            value = compiled.constants[static_cast<std::size_t>(instruction.step)];
            break;
        case Instruction::kBinary: {
            const FormulaStackElement* left = instruction.leftConstant != nullptr
                                                  ? instruction.leftConstant
                                                  : values[static_cast<std::size_t>(instruction.left)];
            const FormulaStackElement* right = instruction.rightConstant != nullptr
                                                   ? instruction.rightConstant
                                                   : values[static_cast<std::size_t>(instruction.right)];
            const auto op = static_cast<BinaryOp>(instruction.op);
            FormulaNumber answer;
            bool answered = false;
            // The plan fixed units, not kinds, so both operands are checked to be numbers before
            // it is used.
            if (instruction.units.kind != CompiledFormula::Units::kUnknown && FormulaNumber::IsNumber(*left) &&
                FormulaNumber::IsNumber(*right)) {
                ResolvedAnswer(instruction.units, op, FormulaNumber::Of(*left), FormulaNumber::Of(*right), answer);
                answered = true;
            } else {
                // An operation that allows swapped operands goes to Binary instead, because only
                // that catches the refusal and tries the other order.
                answered = !instruction.bothOrders && left != nullptr && right != nullptr &&
                           NumberOperation(*left, *right, op, answer, made_);
            }
            if (answered) {
                if (instruction.step == compiled.resultStep) {
                    // The formula's value is made in the wanted unit at once.
                    inDesiredUnit_ = true;
                    // A comparison gives a truth value, which has no unit to convert and is kept
                    // as it is. Setting the flag above stops Evaluated from converting the value a
                    // second time.
                    value = answer.IsNumber() ? ResultIn(compiled, answer, desired) : nullptr;
                    if (value == nullptr)
                        value = Kept(answer);
                } else {
                    value = Kept(answer);
                }
            } else
                value = Made(Binary(left, right, op, instruction.name, instruction.bothOrders));
            break;
        }
        case Instruction::kUnary:
            value = Made(ApplyUnary(instruction.leftConstant != nullptr
                                        ? instruction.leftConstant
                                        : values[static_cast<std::size_t>(instruction.left)],
                                    static_cast<UnaryOp>(instruction.op), instruction.name));
            break;
        case Instruction::kToken:
            // Actions read a token's text from its element, so the element is made again with the
            // recorded lexeme.
            value = Hold(NewStackElement());
            value->SetLexeme(compiled.steps[static_cast<std::size_t>(instruction.step)].lexeme);
            break;
        case Instruction::kEmptyFormula:
            value = Hold(Handed(new VectorStackElement()));
            break;
        case Instruction::kReduce:
            // Fills the list that Element reads from while replaying. Elements the action does not
            // read are null in it.
            elements_.resize(static_cast<std::size_t>(instruction.right));
            for (int k = 0; k < instruction.right; ++k)
                elements_[static_cast<std::size_t>(k)] =
                    valueOf(compiled.operands[static_cast<std::size_t>(instruction.left + k)]);
            value = Made(ReduceAction(instruction.production));
            // Emptied so that an index used outside an action is refused instead of giving an
            // element of this one.
            elements_.clear();
            if (IsNumberLiteral(instruction.production)) {
                // The value itself is held for this run only. The compiled formula gets a copy
                // with a reference of its own, which its destructor gives back.
                FormulaStackElement* kept = value->Clone();
                kept->AddRef();
                compiled.constants[static_cast<std::size_t>(instruction.step)] = kept;
            }
            break;
        }
    }
    // The run is over: a failure found later, such as in the check of a vector's text, must not
    // blame the last instruction's operand.
    running_ = nullptr;
    return values[static_cast<std::size_t>(compiled.resultStep)];
}

FormulaStackElement* FormulaYacc::Evaluate(const CompiledFormula& compiled, const CompoundUnit& desired,
                                          PrecedenceMemberStackElement* scope)
{
    Restart(scope, true);
    // A compiled formula's shape is checked when its program is made.
    if (!compiled.programFinal && !GEN_CHECK(compiled.result >= 0 && compiled.constants.size() == compiled.steps.size()))
        return ErrorResult(formulatext::Text(formulatext::kSyntaxError));
    // Setting `result_` here lets text and compiled formulas share the same conversion, checks and
    // error handling.
    return EvaluateGuarded([&] { result_ = Replay(compiled, desired); }, desired);
}

FormulaStackElement* FormulaYacc::Evaluated(const CompoundUnit& desired)
{
    // Replay has already made the value in the wanted unit; converting once more would multiply by
    // a factor twice.
    if (inDesiredUnit_)
        return result_;
    if (!FormulaNumber::IsNumber(*result_))
        return OtherEvaluated(desired);
    if (FormulaStackElement* converted = KeptIn(FormulaNumber::Of(*result_), desired))
        return converted;
    // A number that needs no conversion, or has no factor into the wanted unit, is returned in its
    // own unit rather than refused.
    return result_;
}

const FormulaStackElement* FormulaYacc::FactorInto(const CompoundUnit& unit, const CompoundUnit& desired)
{
    // A plain number takes no part in conversion: 5 asked for in a length unit stays a
    // dimensionless 5. The opposite case, a value with a unit asked for in none, does look for a
    // factor.
    if (unit == desired || unit == DimensionlessUnit)
        return nullptr;
    return FindConversionFactor(unit, desired);
}

FormulaStackElement* FormulaYacc::KeptIn(const FormulaNumber& number, const CompoundUnit& desired)
{
    const FormulaStackElement* factor = FactorInto(number.Unit(), desired);
    if (factor == nullptr)
        return nullptr;
    // A factor into a named unit gives that unit; one into no unit gives the natural
    // unit of its kind, which the product works out.
    FormulaNumber converted;
    Convert(number, *factor, desired != DimensionlessUnit ? &desired : nullptr, converted, made_);
    return Kept(converted);
}

void FormulaYacc::Convert(const FormulaNumber& number, const FormulaStackElement& factor, const CompoundUnit* into,
                          FormulaNumber& converted, CompoundUnit& made)
{
    Convert(number, ConversionBy(factor), into, converted, made);
}

// Converts a result that is no number, such as a vector, by multiplying the whole value with the
// factor. Kinds whose unit is dimensionless come back unchanged.
FormulaStackElement* FormulaYacc::OtherEvaluated(const CompoundUnit& desired)
{
    const FormulaStackElement* factor = FactorInto(result_->GetUnit(), desired);
    if (factor == nullptr)
        return result_;
    FormulaStackElement* converted = BinaryOperation(result_, factor, BinaryOp::kMultiply, "operator *");
    if (!GEN_CHECK(converted != nullptr))
        return result_;
    // The product arrives with count 0, so holding it gives it the first reference and keeps it
    // until the next run.
    return Hold(converted);
}

FormulaStackElement* FormulaYacc::ErrorResult(const std::string& message)
{
    return Hold(Handed(new ErrorStackElement(message)));
}

const FormulaStackElement* FormulaYacc::FindConversionFactor(const FormulaStackElement& value,
                                                            const CompoundUnit& target)
{
    // Declared here because the unit may live in it while the lookup runs.
    std::optional<CompoundUnit> scratch;
    return FindConversionFactor(FormulaStackElement::UnitOf(value, scratch), target);
}

const FormulaStackElement* FormulaYacc::FindConversionFactor(const CompoundUnit& from, const CompoundUnit& target)
{
    // A formula evaluated again asks the same question again.
    const ConversionCacheEntry& last = conversionCache[lastConversion];
    const UnitConversionMap* table = currentTable.load(std::memory_order_relaxed);
    // The generation is compared before the units: a cached factor belongs to a table, and after
    // that table is gone it must not be returned.
    if (table != nullptr && last.generation == table->generation && last.from == from && last.to == target)
        return last.factor;
    return LookUpConversionFactor(from, target);
}

const FormulaStackElement* FormulaYacc::LookUpConversionFactor(const CompoundUnit& from, const CompoundUnit& target)
{
    // Null when no parser is alive, and then there is no table to ask.
    const UnitConversionMap* table = currentTable.load(std::memory_order_relaxed);
    if (!GEN_CHECK(table != nullptr))
        return nullptr;
    // Every power of 33 is 1 modulo 16, so the low bits of a unit's hash tell little:
    // the slot is taken from the high bits of the pair's hash, mixed.
    const std::uint32_t mixed = ((from.Hash() * 31u) ^ target.Hash()) * 0x9E3779B9u;
    // The multiplication of only one hash by 31 makes the order of the pair count, so converting
    // from a to b and from b to a usually take different slots.
    lastConversion = mixed >> kConversionSlotShift;
    // Each pair has just one slot. Two pairs that share it push each other out, which costs a new
    // search but not a wrong answer, as both units are compared.
    ConversionCacheEntry& entry = conversionCache[lastConversion];
    if (entry.generation == table->generation && entry.from == from && entry.to == target)
        return entry.factor;
    const DesiredUnit* desired = table->FindDesiredUnit(from);
    entry.from = from;
    entry.to = target;
    // Null is stored as well, so a pair without a conversion is not searched for again each time.
    entry.factor = desired != nullptr ? desired->FindFactor(target) : nullptr;
    entry.generation = table->generation;
    return entry.factor;
}

bool FormulaYacc::NumberOperation(const FormulaStackElement& left, const FormulaStackElement& right, BinaryOp operation,
                                  FormulaNumber& answer, CompoundUnit& made)
{
    // Only the left operand has to be a number here. A right operand of another kind is carried as
    // a value and read through its conversions; "and" and "or" are left to the values themselves.
    if (!FormulaNumber::IsNumber(left) || !FormulaNumber::Answers(operation))
        return false;
    Combine(operation, FormulaNumber::Of(left), FormulaNumber::Of(right), answer, made, nullptr);
    return true;
}

void FormulaYacc::Combine(BinaryOp operation, const FormulaNumber& left, const FormulaNumber& right,
                          FormulaNumber& answer, CompoundUnit& made, const CompoundUnit* product)
{
    Refusal refusal;
    // The usual case ends here without an exception. Only a refused kind or unit goes on to Retry.
    if (!FormulaNumber::Answer(operation, left, right, answer, refusal, made, product))
        Retry(operation, left, right, answer, made, product, refusal);
}

// Repeats the operation, changing one operand after each refusal, until it is answered or nothing
// is left to change. The operands given are not modified.
void FormulaYacc::Retry(BinaryOp operation, const FormulaNumber& left, const FormulaNumber& right,
                        FormulaNumber& answer, CompoundUnit& made, const CompoundUnit* product, Refusal& refused)
{
    // The operands as tried last; a promoted or converted operand is kept in `l` or `r`.
    const FormulaNumber* tried = &left;
    const FormulaNumber* other = &right;
    FormulaNumber l;
    FormulaNumber r;
    Owned convertedValue;
    for (bool first = true;; first = false) {
        Refusal refusal;
        // The first refusal was received by the caller already, so the first pass acts on it
        // instead of asking the same question again.
        if (first)
            refusal = std::move(refused);
        else if (FormulaNumber::Answer(operation, *tried, *other, answer, refusal, made, product))
            return;
        if (refusal.GetKind() == Refusal::kType) {
            // Only integers promote: a mixed pair is tried as integers first, then in floating point.
            if (tried->GetKind() == FormulaNumber::Kind::kInteger) {
                // 7 + 2.5 is refused as integers because 2.5 is no whole number; with the left
                // side as 7.0 it gives 9.5. 7 + 2.0 needs no promotion, as 2.0 reads as the
                // integer 2.
                l = tried->Promoted();
                tried = &l;
                continue;
            }
            if (other->GetKind() == FormulaNumber::Kind::kInteger) {
                r = other->Promoted();
                other = &r;
                continue;
            }
            // With no integer left among the operands, a refused kind is final.
            refusal.Throw();
        }
        // The right operand in the left operand's unit; the result keeps the left unit.
        const FormulaStackElement* factor = other->IsNumber() ? FindConversionFactor(other->Unit(), tried->Unit())
                                                              : FindConversionFactor(other->Value(), tried->Unit());
        if (factor == nullptr)
            refusal.Throw();
        if (other->IsNumber()) {
            // The product's unit is the left operand's, which outlives the answer.
            FormulaNumber converted;
            // Made in a number of its own, because `other` may already point at `r`, which would
            // be overwritten while it is read.
            Convert(*other, *factor, &tried->Unit(), converted, made);
            r = converted;
            other = &r;
            // An integer operation refuses a fraction, and the retry promotes the integer:
            // it is promoted at once.
            if (tried->GetKind() == FormulaNumber::Kind::kInteger && r.GetKind() == FormulaNumber::Kind::kFloat &&
                !IsWholeInt64(r.Real())) {
                l = tried->Promoted();
                tried = &l;
            }
            continue;
        }
        // A right operand that is no number is converted as a whole value, which may be one that
        // an earlier pass made.
        Owned multiplied{BinaryOperation(&other->Value(), factor, BinaryOp::kMultiply, "operator *")};
        if (!GEN_CHECK(multiplied != nullptr))
            refusal.Throw();
        // Replaced only after the new product exists, since the old value may have been its input.
        // `r` points into the new value, which therefore has to live as long as the loop.
        convertedValue = std::move(multiplied);
        r = FormulaNumber::Of(*convertedValue);
        other = &r;
    }
}

FormulaStackElement* FormulaYacc::BinaryOperation(const FormulaStackElement* left, const FormulaStackElement* right,
                                                  BinaryOp operation, const char* name)
{
    // Both checks run before either is acted on, so two null operands are both reported.
    const bool haveLeft = GEN_CHECK(left != nullptr);
    const bool haveRight = GEN_CHECK(right != nullptr);
    if (!haveLeft || !haveRight)
        return nullptr;
    FormulaNumber answer;
    CompoundUnit made;
    if (NumberOperation(*left, *right, operation, answer, made))
        return answer.NewValue();
    Refusal refusal;
    // Reached when the left operand is no number or the operation is "and" or "or". The left
    // value's kind decides what happens, and gives back a refusal instead of throwing for a kind
    // or unit.
    FormulaStackElement* result = left->Answer(operation, *right, refusal);
    switch (refusal.GetKind()) {
    case Refusal::kNone:
        return result;
    case Refusal::kType:
        // Only integers promote: a mixed pair is tried as integers first, then in floating
        // point. An integer's promotion is made in place; the result is a value of its own.
        if (left->GetKind() == FormulaStackElement::ValueKind::kInteger) {
            // Keeps the integer's unit, so promoting changes the kind and nothing else. The object
            // lives on the stack for as long as the call that reads it.
            const FloatStackElement promoted(left->GetFloat(), left->GetUnit());
            return BinaryOperation(&promoted, right, operation, name);
        }
        // The left operand is promoted before the right one. Each call starts over with the
        // changed pair, so a further refusal can still promote the right operand or convert its
        // unit.
        if (const Owned promoted{left->Promote()})
            return BinaryOperation(promoted.get(), right, operation, name);
        if (const Owned promoted{right->Promote()})
            return BinaryOperation(left, promoted.get(), operation, name);
        refusal.Throw();
    case Refusal::kUnit:
        break;
    }
    return InUnitOfLeft(left, right, operation, name, refusal);
}

FormulaStackElement* FormulaYacc::InUnitOfLeft(const FormulaStackElement* left, const FormulaStackElement* right,
                                               BinaryOp operation, const char* name, const Refusal& refusal)
{
    std::optional<CompoundUnit> rightScratch;
    std::optional<CompoundUnit> leftScratch;
    const CompoundUnit& target = FormulaStackElement::UnitOf(*left, leftScratch);
    // Each operand has its own scratch, as both units are in use during the lookup. The factor is
    // asked for from right to left, because the left operand's unit is the one that stays.
    const FormulaStackElement* factor = FindConversionFactor(FormulaStackElement::UnitOf(*right, rightScratch), target);
    if (factor == nullptr)
        refusal.Throw();
    // The right operand in the left operand's unit; the result keeps the left unit.
    const Owned converted{BinaryOperation(right, factor, BinaryOp::kMultiply, "operator *")};
    if (!converted)
        return nullptr;
    // The operation starts from the beginning with the converted operand, so a kind that is
    // refused now can still be promoted.
    return BinaryOperation(left, converted.get(), operation, name);
}

FormulaStackElement* FormulaYacc::Binary(const FormulaStackElement* left, const FormulaStackElement* right,
                                         BinaryOp operation, const char* name, bool bothOrders)
{
    if (!bothOrders)
        return BinaryOperation(left, right, operation, name);
    // Only a refused kind leads to the swapped order; a unit that cannot be converted is reported
    // at once. When both orders are refused, the error the caller sees is the second one's.
    try {
        return BinaryOperation(left, right, operation, name);
    } catch (const TypeMismatch&) {
        return BinaryOperation(right, left, operation, name);
    }
}

FormulaStackElement* FormulaYacc::ApplyUnary(const FormulaStackElement* element, UnaryOp operation, const char* name)
{
    // Checked here rather than by the callers, which turn the null into a reported placeholder
    // element.
    if (!GEN_CHECK(element != nullptr))
        return nullptr;
    Refusal refusal;
    FormulaStackElement* result = element->Answer(operation, refusal);
    if (refusal.GetKind() == Refusal::kNone)
        return result;
    // An integer's promotion is made in place; the function's result is a value of its own.
    if (element->GetKind() == FormulaStackElement::ValueKind::kInteger) {
        const FloatStackElement promoted(element->GetFloat(), element->GetUnit());
        return ApplyUnary(&promoted, operation, name);
    }
    // The retry ends at a kind that has no promotion: its Promote gives null and the first refusal
    // of this call is thrown.
    const Owned promoted{element->Promote()};
    if (!promoted)
        refusal.Throw();
    return ApplyUnary(promoted.get(), operation, name);
}

FormulaStackElement* FormulaYacc::MakeUnitElement(const FormulaStackElement* element, Unit unit)
{
    // The element is only checked for being there; which unit is made depends on the production
    // alone.
    GEN_CHECK(element != nullptr);
    return Handed(new UnitStackElement(unit));
}

FormulaStackElement* FormulaYacc::VectorFunction(FormulaStackElement* (*function)(const FormulaStackElement&),
                                                 const char* name)
{
    // An empty vector has no sum, minimum or maximum: that is the formula's error.
    FormulaStackElement* result = function(*Element(2));
    if (result == nullptr)
        throw TypeMismatch(name);
    return result;
}

FormulaStackElement* FormulaYacc::NoteUseOfOperand(FormulaStackElement* value)
{
    // A name that ends at an object's scope ("Net.GND") is no value to compute with.
    if (dynamic_cast<PrecedenceMemberStackElement*>(value) != nullptr ||
        dynamic_cast<PrecedenceLevelStackElement*>(value) != nullptr)
        throw TypeMismatch("");
    // Reached only by real values, so naming a scope alone does not count as a use.
    value->NoteUse();
    return value;
}

FormulaStackElement* FormulaYacc::Index()
{
    FormulaStackElement* vector = Element(0);
    const FormulaStackElement* index = Element(2);
    const std::int32_t i = index->GetInt();
    // GetVector does not check its index, so it is done here: a vector of 3 takes 0, 1 and 2, and
    // refuses 3 and -1.
    if (i < 0 || i >= vector->Size())
        throw ArrayIndex(index->AsString());
    FormulaStackElement* result = vector->GetVector(i);
    // Noted only after the index was accepted, so a formula that fails here does not count as a
    // use. The vector is what was named, not the element taken from it.
    NoteUseOfOperand(vector);
    return result;
}

FormulaStackElement* FormulaYacc::StartList()
{
    FormulaStackElement* first = Element(0);
    const bool nested = ClassRegistry::IsKind<VectorStackElement>(*first);
    auto* list = Handed(new VectorStackElement());
    // A vector written where a list starts is not nested. Its elements are shared
    // by a new list, so appending to the list never changes the named vector.
    if (nested) {
        // Starting with the vector (1, 2) and then appending 3 gives one list of three numbers,
        // not a list that holds a vector.
        for (int i = 0; i < first->Size(); ++i)
            list->Append(first->GetVector(i));
        return list;
    }
    list->Append(first);
    return list;
}

FormulaStackElement* FormulaYacc::AppendToList()
{
    auto* list = dynamic_cast<VectorStackElement*>(Element(0));
    if (!GEN_CHECK(list != nullptr))
        return nullptr;
    // Changes the list in place and hands the same one on. StartList copies a named vector for
    // this reason.
    list->Append(Element(2));
    return list;
}

FormulaStackElement* FormulaYacc::BareName()
{
    FormulaStackElement* name = Element(0);
    // Without a scope there is nothing to look a bare name up in, so the name itself is the value.
    if (scope_ == nullptr)
        return name;
    const std::string text = name->AsString();
    FormulaStackElement* value = scope_->Lookup(text);
    if (value == nullptr)
        throw UnknownIdentifier(text);
    value->NoteUse();
    return value;
}

FormulaStackElement* FormulaYacc::QualifiedName(int words, bool noteUse)
{
    const FormulaStackElement* scope = Element(0);
    FormulaStackElement* name = Element(2);
    if (words > 1) {
        auto* identifier = dynamic_cast<IdentifierStackElement*>(name);
        if (!GEN_CHECK(identifier != nullptr))
            return nullptr;
        // The words are joined with single spaces: for three words the text of element 2 is
        // followed by those of elements 3 and 4. The identifier itself is changed, which works
        // when replaying because identifiers are made anew in each run, not kept like number
        // literals.
        for (int word = 1; word < words; ++word)
            identifier->AppendText(' ' + Element(2 + word)->AsString());
    }
    const std::string text = name->AsString();
    // Stays null when the element on the left is neither kind of scope, so a name qualified by a
    // plain value is reported as unknown too.
    FormulaStackElement* value = nullptr;
    if (const auto* member = dynamic_cast<const PrecedenceMemberStackElement*>(scope))
        value = member->Lookup(text);
    else if (const auto* level = dynamic_cast<const PrecedenceLevelStackElement*>(scope))
        value = level->Lookup(text);
    if (value == nullptr)
        throw UnknownIdentifier(text);
    // Production 60 notes the use at once. Productions 63 to 65 pass false and leave it to a later
    // action.
    if (noteUse)
        value->NoteUse();
    return value;
}

FormulaStackElement* FormulaYacc::ScopeOf(int accessor)
{
    // A parser can be made without a symbol table; every scope word is then an unknown identifier,
    // quoted as it was written.
    if (symbols_ == nullptr)
        throw UnknownIdentifier(Element(0)->GetLexemeText());
    switch (accessor) {
    case 1:
        return symbols_->GetLevel1();
    case 2:
        return symbols_->GetLevel2();
    case 3:
        return symbols_->GetLevel3();
    case 4:
        return symbols_->GetLevel4();
    case 5:
        return symbols_->GetLevel5();
    case 6:
        return symbols_->GetLevel6();
    default:
        // Takes accessor 7 and any other number, so a new accessor needs a case of its own.
        return symbols_->GetLevel7();
    }
}

FormulaStackElement* FormulaYacc::UnitPower(int exponentIndex, bool negative)
{
    const Owned exponent{IntegerStackElement::IntegerStackElementFromText(Element(exponentIndex)->GetLexemeText())};
    if (!negative)
        return Element(0)->Power(*exponent);
    // The exponent's token holds only the digits, so the sign comes in here: 2 with `negative` set
    // raises the unit to -2. Both helper numbers are deleted when the function ends; only the
    // power is returned.
    const Owned negated{exponent->Negate()};
    return Element(0)->Power(*negated);
}

SSYaccStackElement* FormulaYacc::Reduce(int production, int length)
{
    if (recording_ != nullptr) {
        // Compiling: the reduction is written down instead of run; its value is a placeholder.
        CompiledFormula::Step step{CompiledFormula::Step::Reduction, production, {}, {}, PassedElement(production)};
        for (int i = 0; i < length; ++i) {
            // Every element on the stack must come from a recorded step. An unknown one would
            // leave a gap in the inputs, so compiling stops and Compile gives null.
            const auto found = stepOf_.find(ElementFromProduction(i));
            if (found == stepOf_.end())
                throw SSException("SSYacc: an element of unknown origin");
            step.inputs.push_back(found->second);
        }
        // The parser needs an element to push, and its address is what later reductions look up in
        // `stepOf_`.
        FormulaStackElement* placeholder = NewStackElement();
        stepOf_[placeholder] = static_cast<int>(recording_->steps.size());
        recording_->steps.push_back(std::move(step));
        return placeholder;
    }
    FormulaStackElement* result = ReduceAction(production);
    // While parsing, a null result is reported and replaced, as Made does while replaying.
    if (!GEN_CHECK(result != nullptr))
        return NewStackElement();
    return result;
}

FormulaStackElement* FormulaYacc::ReduceAction(int production)
{
    using E = FormulaStackElement;
    // The table answers the productions that are one operation or one element passed on; the
    // others have a case below. A production with a row does not reach the second switch, so its
    // case there would have no effect.
    const ProductionRow& row = RowOf(production);
    switch (row.kind) {
    case ProductionRow::kPassed:
        return Element(row.operand);
    case ProductionRow::kBinary: {
        FormulaStackElement* result = Binary(Element(row.operand), Element(row.right), static_cast<BinaryOp>(row.op),
                                             row.name, row.bothOrders);
        // An infix operator reports a missing result itself.
        if (row.right == 2)
            GEN_CHECK(result != nullptr);
        return result;
    }
    case ProductionRow::kUnary: {
        const auto op = static_cast<UnaryOp>(row.op);
        return ApplyUnary(Element(row.operand), op, FormulaStackElement::FunctionName(op));
    }
    case ProductionRow::kOther:
        break;
    }
    switch (production) {
    case 4:
        // An error value rather than an exception, so the parser can carry on after its recovery.
        return Handed(new ErrorStackElement(formulatext::Text(formulatext::kSyntaxError)));
    case 6: case 76:
        // Called on the value directly, without ApplyUnary, so a refusal is thrown at once and no
        // promotion is tried.
        return Element(1)->Negate();
    case 13:
        return Element(0)->Not();
    case 17:
        return Index();
    case 18: {
        FormulaStackElement* vector = Element(2);
        // Read before the use is noted, because a value without a size throws here and then does
        // not count as used.
        const int size = vector->Size();
        NoteUseOfOperand(vector);
        return Handed(new IntegerStackElement(size));
    }
    case 19:
        // Both branches have been worked out by the time this runs, in parsing and in replay
        // alike. It only picks one, so a failure in the branch not taken still fails the formula.
        return Element(1)->GetBoolean() ? Element(3) : Element(5);
    case 20: case 22:
        return Handed(new BooleanStackElement(true));
    case 21: case 23:
        return Handed(new BooleanStackElement(false));
    case 27: case 30:
        return Element(1)->Not();
    case 50: return VectorFunction([](const E& v) { return dynamic_cast<const VectorStackElement&>(v).Max(); }, "max");
    case 51: return VectorFunction([](const E& v) { return dynamic_cast<const VectorStackElement&>(v).Min(); }, "min");
    case 55: return VectorFunction([](const E& v) { return dynamic_cast<const VectorStackElement&>(v).Sum(); }, "sum");
    case 58:
        return StartList();
    case 59: case 74:
        return AppendToList();
    case 60:
        return QualifiedName(1, true);
    case 61:
        return BareName();
    case 62: return ScopeOf(1);
    case 63: return QualifiedName(1, false);
    case 64: return QualifiedName(2, false);
    case 65: return QualifiedName(3, false);
    case 66: return ScopeOf(2);
    // Productions 67 and 68 take accessors 4 and 3, in the opposite order to the grammar's
    // numbering.
    case 67: return ScopeOf(4);
    case 68: return ScopeOf(3);
    case 69: return ScopeOf(5);
    case 70: return ScopeOf(6);
    case 71: return ScopeOf(7);
    case 73: {
        auto* list = Handed(new VectorStackElement());
        // Starts the list with two elements, 0 and 2; production 74 appends the ones that follow.
        list->Append(Element(0));
        list->Append(Element(2));
        return list;
    }
    case 78:
        return NoteUseOfOperand(Element(0));
    case 85:
        return Element(0)->Not();
    case 86:
        return Element(0)->Negate();
    case 104:
        return Handed(IntegerStackElement::IntegerStackElementFromText(Element(0)->GetLexemeText()));
    case 105:
        return Handed(FloatStackElement::FloatStackElementFromText(Element(0)->GetLexemeText()));
    case 106:
        // The unit comes from element 1, so both the digits and the unit are part of the text that
        // fixes this literal's value.
        return Handed(IntegerStackElement::IntegerStackElementFromTextAndUnit(Element(0)->GetLexemeText(),
                                                                              Element(1)->GetUnit()));
    case 107:
        return Handed(FloatStackElement::FloatStackElementFromTextAndUnit(Element(0)->GetLexemeText(),
                                                                          Element(1)->GetUnit()));
    case 108:
        return Handed(new IdentifierStackElement(Element(0)->GetLexemeText()));
    case 109: case 110:
        // Here the element is already a value with a text of its own, so AsString is asked instead
        // of the lexeme.
        return Handed(new IdentifierStackElement(Element(0)->AsString()));
    case 111:
        return Handed(new StringStackElement(Element(1)->GetLexemeText()));
    case 112:
        if (!GEN_CHECK(Element(0)->HasLexeme()))
            return nullptr;
        return Handed(new FloatStackElement(std::exp(1.0)));
    case 113:
        if (!GEN_CHECK(Element(0)->HasLexeme()))
            return nullptr;
        return Handed(new FloatStackElement(Pi));
    case 116:
        // Called on the left value directly rather than through Binary, so neither promotion nor a
        // conversion of the right operand is tried.
        return Element(0)->Divide(*Element(2));
    case 117:
        return Handed(new UnitStackElement(DimensionlessUnit));
    case 119: case 121:
        return Element(0)->Multiply(*Element(2));
    case 122:
        return UnitPower(2, false);
    case 123:
        // The exponent is element 3 here and element 2 in the case before; the sign is passed as
        // the flag.
        return UnitPower(3, true);
    default:
        break;
    }
    // Handled apart from the unit words because its unit is a fixed constant and not an entry of
    // their table.
    if (production == kApplicationUnitProduction)
        return MakeUnitElement(Element(0), UnitApp);
    // Production 130 gives word 6. A number below 124 gives a negative word and one past the table
    // fails the upper bound; both are reported as unknown productions.
    const int word = production - kFirstUnitProduction;
    if (word >= 0 && word < unitwords::kUnitWordCount)
        return MakeUnitElement(Element(0), unitwords::kUnitWords[word].unit);
    GEN_FAIL();
    return NewStackElement();
}
