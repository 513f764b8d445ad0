#include "cmn/formula/FormulaYacc.h"

#include "cmn/formula/BooleanStackElement.h"
#include "cmn/formula/ClassRegistry.h"
#include "cmn/formula/ErrorStackElement.h"
#include "cmn/formula/FloatStackElement.h"
#include "cmn/formula/FormulaException.h"
#include "cmn/formula/FormulaMath.h"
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
#include <climits>
#include <optional>
#include <cmath>

namespace {

using Owned = std::unique_ptr<FormulaStackElement>;

// Deep enough for any formula a person writes; deeper nesting is refused as a
// syntax error before it can exhaust the stack of anything that walks the value.
constexpr int kMaxNesting = 200;

constexpr int kFirstUnitProduction = 124;
constexpr int kApplicationUnitProduction = 171;

// One table for every parser: created by the first, freed when the last one goes.
std::weak_ptr<FormulaYacc::UnitConversionMap>& SharedTable()
{
    static std::weak_ptr<FormulaYacc::UnitConversionMap> table;
    return table;
}

template <typename T>
T* Handed(T* element)
{
    element->Release(false);
    return element;
}

// The productions whose value is one of their elements as it is (a bracketed
// formula, a term that is a factor ...): that element's position, else -1.
int PassedElement(int production)
{
    switch (production) {
    case 1: case 2: case 3: case 15: case 16: case 24: case 72: case 75: case 77:
    case 102: case 103: case 115: case 118: case 120:
        return 0;
    case 5: case 14: case 31: case 114:
        return 1;
    default:
        return -1;
    }
}

// Whether the action of `production` reads its element at `position`; an element no
// action reads is not made again when a compiled formula is replayed.
bool ReadsElement(int production, int position)
{
    switch (production) {
    case 7: case 8: case 9: case 10: case 11: case 12: case 25: case 26: case 28: case 29:
    case 32: case 33: case 34: case 35: case 36: case 37: case 38: case 39:
        return position == 0 || position == 2;
    case 6: case 76: case 27: case 30:
        return position == 1;
    case 40: case 41: case 42: case 43: case 44: case 45: case 46: case 47: case 48: case 49:
    case 50: case 51: case 52: case 53: case 54: case 55: case 56: case 57:
        return position == 2;
    case 79: case 80: case 81: case 82: case 83: case 84:
        return position == 0 || position == 1;
    case 13: case 85: case 86:
    case 87: case 88: case 89: case 90: case 91: case 92: case 93: case 94: case 95: case 96: case 97:
    case 98: case 99: case 100: case 101:
        return position == 0;
    default:
        return true;
    }
}

struct BinaryProduction {
    BinaryOp op;
    const char* name;
};

// The arithmetic operators, infix (7-12, elements 0 and 2) and postfix (79-84, elements
// 0 and 1): their operation and name.
std::optional<BinaryProduction> BinaryOfProduction(int production)
{
    static constexpr BinaryProduction kOperators[] = {
        {BinaryOp::kAdd, "operator +"},    {BinaryOp::kSubtract, "operator -"}, {BinaryOp::kMultiply, "operator *"},
        {BinaryOp::kDivide, "operator /"}, {BinaryOp::kModulo, "operator %"},   {BinaryOp::kPower, "operator ^"},
    };
    if (production >= 7 && production <= 12)
        return kOperators[production - 7];
    if (production >= 79 && production <= 84)
        return kOperators[production - 79];
    return std::nullopt;
}

struct UnaryProduction {
    UnaryOp op;
    const char* name;
};

// The functions of one value, prefix (40-49, 52-54, 56, 57: element 2) and postfix
// (87-101: element 0): their operation and name.
std::optional<UnaryProduction> UnaryOfProduction(int production)
{
    static constexpr UnaryProduction kFunctions[] = {
        {UnaryOp::kAbs, "abs"}, {UnaryOp::kAcos, "acos"}, {UnaryOp::kAsin, "asin"}, {UnaryOp::kAtan, "atan"},
        {UnaryOp::kCos, "cos"}, {UnaryOp::kCosh, "cosh"}, {UnaryOp::kExp, "exp"},   {UnaryOp::kInt, "int"},
        {UnaryOp::kLn, "ln"},   {UnaryOp::kLog, "log"},   {UnaryOp::kSin, "sin"},   {UnaryOp::kSinh, "sinh"},
        {UnaryOp::kSqrt, "sqrt"}, {UnaryOp::kTan, "tan"}, {UnaryOp::kTanh, "tanh"},
    };
    if (production >= 87 && production <= 101)
        return kFunctions[production - 87];
    switch (production) {
    case 40: case 41: case 42: case 43: case 44: case 45: case 46: case 47: case 48: case 49:
        return kFunctions[production - 40];
    case 52: case 53: case 54:
        return kFunctions[production - 52 + 10];
    case 56: case 57:
        return kFunctions[production - 56 + 13];
    default:
        return std::nullopt;
    }
}

// The lookups of the conversion table, kept per thread: the units asked about and the
// answer, for the table of the generation they were asked of.
struct ConversionCacheEntry {
    CompoundUnit from;
    CompoundUnit to;
    const FormulaStackElement* factor = nullptr;
    std::uint64_t generation = 0;
};

constexpr std::size_t kConversionCacheSize = 16;
thread_local std::array<ConversionCacheEntry, kConversionCacheSize> conversionCache;

std::atomic<std::uint64_t> tableGenerations{0};
// The table while one exists, for lookups that need no counted reference to it.
std::atomic<const FormulaYacc::UnitConversionMap*> currentTable{nullptr};

bool IsNumber(const FormulaStackElement& element)
{
    return element.GetKind() == FormulaStackElement::ValueKind::kInteger ||
           element.GetKind() == FormulaStackElement::ValueKind::kFloat;
}

// `value` times the conversion `factor` that takes its unit into `target`, as the
// product of the two numbers comes out: an integer stays one when the factor is whole,
// and any other product is made in floating point. A factor into a named unit gives
// that unit; one into no unit gives the natural unit of its kind, the product's unit.
// Null when either is no number.
FormulaStackElement* Converted(const FormulaStackElement& value, const FormulaStackElement& factor,
                               const CompoundUnit& into)
{
    if (!IsNumber(value) || !IsNumber(factor))
        return nullptr;
    std::optional<CompoundUnit> valueScratch;
    std::optional<CompoundUnit> factorScratch;
    std::optional<CompoundUnit> natural;
    const CompoundUnit& target = into != DimensionlessUnit
                                     ? into
                                     : natural.emplace(FormulaStackElement::UnitOf(value, valueScratch)
                                                           .Multiply(FormulaStackElement::UnitOf(factor, factorScratch)));
    if (value.GetKind() == FormulaStackElement::ValueKind::kInteger) {
        const double f = factor.GetFloat();
        if (factor.GetKind() == FormulaStackElement::ValueKind::kInteger || IsWholeInt64(f))
            return Handed(new IntegerStackElement(
                formulamath::WrapMultiply(value.GetInteger(), factor.GetInteger()), target));
    }
    const double product = value.GetFloat() * factor.GetFloat();
    if (!std::isfinite(product))
        throw NotANumber();
    return Handed(new FloatStackElement(product, target));
}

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
    if (value.GetKind() == FormulaStackElement::ValueKind::kVector)
        static_cast<void>(value.AsString());
}

}  // namespace

FormulaYacc::FormulaYacc(FormulaSymbolTable* symbols) : symbols_(symbols)
{
    RegisterFormulaClasses();
    table_ = SharedTable().lock();
    if (!table_) {
        table_ = std::make_shared<UnitConversionMap>();
        SharedTable() = table_;
        table_->generation = ++tableGenerations;
        currentTable.store(table_.get());
    }
}

FormulaYacc::~FormulaYacc() = default;

FormulaYacc::UnitConversionMap::~UnitConversionMap()
{
    const UnitConversionMap* self = this;
    currentTable.compare_exchange_strong(self, nullptr);
}

std::shared_ptr<const FormulaYacc::UnitConversionMap> FormulaYacc::ConversionTable()
{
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
        stepOf_[element] = static_cast<int>(recording_->steps.size());
        recording_->steps.push_back({CompiledFormula::Step::Token, 0, lexeme, {}});
    }
    return Push(element);
}

SSYaccStackElement* FormulaYacc::EmptyFormula()
{
    SSYaccStackElement* element = Push(Handed(new VectorStackElement()));
    if (recording_ != nullptr) {
        stepOf_[element] = static_cast<int>(recording_->steps.size());
        recording_->steps.push_back({CompiledFormula::Step::EmptyFormula, 0, {}, {}});
    }
    return element;
}

void FormulaYacc::SetResult(SSYaccStackElement* result)
{
    result_ = static_cast<FormulaStackElement*>(result);
}

bool FormulaYacc::Nest(int change)
{
    nesting_ += change;
    return nesting_ <= kMaxNesting;
}

FormulaStackElement* FormulaYacc::Element(int index) const
{
    return static_cast<FormulaStackElement*>(ElementFromProduction(index));
}

void FormulaYacc::Parse(std::string& formula)
{
    while (!formula.empty() && formula.back() == '\\')
        formula.pop_back();
    if (formula.size() > static_cast<std::size_t>(INT_MAX))
        throw SSException("SSLex: text too long");
    void* raw = nullptr;
    if (fxlex_init(&raw) != 0)
        throw SSException("SSLex: cannot create the lexer");
    const std::unique_ptr<void, ScannerDeleter> scanner(raw);
    fx_scan_bytes(formula.data(), static_cast<int>(formula.size()), scanner.get());
    formula::FormulaParser parser(scanner.get(), *this);
    parser.parse();
}

FormulaStackElement* FormulaYacc::Failed(const FormulaException& error)
{
    auto* first = static_cast<FormulaStackElement*>(FirstElementOfProduction());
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
        if (result_ == nullptr)
            return ErrorResult(formulatext::Text(formulatext::kSyntaxError));
        FormulaStackElement* value = Evaluated(desired);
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
    Reset();
    result_ = nullptr;
    nesting_ = 0;
    scope_ = scope;
    return EvaluateGuarded([&] { Parse(formula); }, desired);
}

CompiledFormula::~CompiledFormula()
{
    for (FormulaStackElement* constant : constants) {
        if (constant != nullptr)
            constant->Release(true);
    }
}

std::shared_ptr<CompiledFormula> FormulaYacc::Compile(std::string formula)
{
    std::string text = formula;
    Reset();
    result_ = nullptr;
    nesting_ = 0;
    scope_ = nullptr;
    auto compiled = std::make_shared<CompiledFormula>();
    recording_ = compiled.get();
    stepOf_.clear();
    bool complete = false;
    try {
        Parse(formula);
        complete = result_ != nullptr && stepOf_.contains(result_);
    } catch (const SSException&) {
    } catch (const FormulaException&) {
    }
    recording_ = nullptr;
    if (complete)
        compiled->result = stepOf_[result_];
    stepOf_.clear();
    Reset();
    result_ = nullptr;
    // A text that needed error recovery is read again every time, as it was written.
    const bool recovered = std::any_of(compiled->steps.begin(), compiled->steps.end(), [](const auto& step) {
        return step.kind == CompiledFormula::Step::Reduction && step.production == 4;
    });
    if (!complete || recovered)
        return nullptr;
    compiled->constants.assign(compiled->steps.size(), nullptr);
    compiled->text = std::move(text);
    return compiled;
}

namespace {

// The number literals: their values depend on their own text alone.
bool IsNumberLiteral(int production)
{
    return production >= 104 && production <= 107;
}

}  // namespace

void FormulaYacc::Plan(const CompiledFormula& compiled, std::vector<char>& needed)
{
    using Planned = CompiledFormula::Planned;
    const auto& steps = compiled.steps;
    // The steps a kept number literal was made of, and the elements no action reads,
    // are not needed again.
    needed.assign(steps.size(), false);
    needed[static_cast<std::size_t>(compiled.result)] = true;
    bool final = true;
    for (std::size_t i = steps.size(); i-- > 0;) {
        if (!needed[i] || compiled.constants[i] != nullptr)
            continue;
        const CompiledFormula::Step& step = steps[i];
        if (step.kind != CompiledFormula::Step::Reduction)
            continue;
        if (IsNumberLiteral(step.production))
            final = false;
        if (step.passed >= 0) {
            needed[static_cast<std::size_t>(step.inputs[static_cast<std::size_t>(step.passed)])] = true;
            continue;
        }
        for (std::size_t position = 0; position < step.inputs.size(); ++position) {
            if (ReadsElement(step.production, static_cast<int>(position)))
                needed[static_cast<std::size_t>(step.inputs[position])] = true;
        }
    }
    compiled.plan.clear();
    compiled.planInputs.clear();
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (!needed[i])
            continue;
        const CompiledFormula::Step& step = steps[i];
        Planned planned{Planned::kReduce, static_cast<int>(i), step.production,
                        static_cast<std::uint32_t>(compiled.planInputs.size()), 0};
        if (compiled.constants[i] != nullptr) {
            planned.action = Planned::kConstant;
        } else if (step.kind == CompiledFormula::Step::Token) {
            planned.action = Planned::kToken;
        } else if (step.kind == CompiledFormula::Step::EmptyFormula) {
            planned.action = Planned::kEmptyFormula;
        } else if (step.passed >= 0) {
            planned.action = Planned::kPassed;
            planned.detail = step.inputs[static_cast<std::size_t>(step.passed)];
        } else {
            for (std::size_t position = 0; position < step.inputs.size(); ++position) {
                const bool read = ReadsElement(step.production, static_cast<int>(position));
                compiled.planInputs.push_back(read ? step.inputs[position] : -1);
            }
            planned.inputCount = static_cast<std::uint32_t>(step.inputs.size());
        }
        compiled.plan.push_back(planned);
    }
    compiled.planFinal = final;
}

FormulaStackElement* FormulaYacc::Replay(const CompiledFormula& compiled)
{
    using Planned = CompiledFormula::Planned;
    const auto& steps = compiled.steps;
    if (!compiled.planFinal)
        Plan(compiled, needed_);
    std::vector<SSYaccStackElement*>& values = values_;
    // Every step a planned step reads is planned before it and sets its value first.
    values.resize(steps.size());
    std::vector<SSYaccStackElement*>& inputs = inputs_;
    for (const Planned& planned : compiled.plan) {
        const auto i = static_cast<std::size_t>(planned.step);
        switch (planned.action) {
        case Planned::kConstant:
            values[i] = compiled.constants[i];
            break;
        case Planned::kToken:
            values[i] = NewTokenElement(steps[i].lexeme);
            break;
        case Planned::kEmptyFormula:
            values[i] = EmptyFormula();
            break;
        case Planned::kPassed:
            values[i] = values[static_cast<std::size_t>(planned.detail)];
            break;
        case Planned::kReduce: {
            // Operators on two values go to the driver at once; what their action would
            // add (reading the elements by position) is known from the plan.
            if (const auto binary = BinaryOfProduction(planned.detail)) {
                const int left = compiled.planInputs[planned.firstInput];
                const int right = compiled.planInputs[planned.firstInput + (planned.detail >= 79 ? 1 : 2)];
                FormulaStackElement* result = BinaryOperation(
                    static_cast<FormulaStackElement*>(values[static_cast<std::size_t>(left)]),
                    static_cast<FormulaStackElement*>(values[static_cast<std::size_t>(right)]), binary->op,
                    binary->name);
                if (!GEN_CHECK(result != nullptr))
                    result = NewStackElement();
                values[i] = Push(result);
                break;
            }
            if (const auto unary = UnaryOfProduction(planned.detail)) {
                const int operand = compiled.planInputs[planned.firstInput + (planned.detail >= 87 ? 0 : 2)];
                FormulaStackElement* result = ApplyUnary(
                    static_cast<FormulaStackElement*>(values[static_cast<std::size_t>(operand)]), unary->op,
                    unary->name);
                if (!GEN_CHECK(result != nullptr))
                    result = NewStackElement();
                values[i] = Push(result);
                break;
            }
            inputs.resize(planned.inputCount);
            for (std::uint32_t k = 0; k < planned.inputCount; ++k) {
                const int input = compiled.planInputs[planned.firstInput + k];
                inputs[k] = input >= 0 ? values[static_cast<std::size_t>(input)] : nullptr;
            }
            values[i] = ReduceProduction(planned.detail, inputs);
            if (IsNumberLiteral(planned.detail)) {
                FormulaStackElement* kept = static_cast<FormulaStackElement*>(values[i])->Clone();
                kept->AddRef();
                compiled.constants[i] = kept;
            }
            break;
        }
        }
    }
    return static_cast<FormulaStackElement*>(values[static_cast<std::size_t>(compiled.result)]);
}

FormulaStackElement* FormulaYacc::Evaluate(const CompiledFormula& compiled, const CompoundUnit& desired,
                                          PrecedenceMemberStackElement* scope)
{
    Reset();
    result_ = nullptr;
    nesting_ = 0;
    scope_ = scope;
    if (!GEN_CHECK(compiled.result >= 0 && compiled.constants.size() == compiled.steps.size()))
        return ErrorResult(formulatext::Text(formulatext::kSyntaxError));
    return EvaluateGuarded([&] { result_ = Replay(compiled); }, desired);
}

FormulaStackElement* FormulaYacc::Evaluated(const CompoundUnit& desired)
{
    std::optional<CompoundUnit> scratch;
    const CompoundUnit& unit = FormulaStackElement::UnitOf(*result_, scratch);
    if (unit == DimensionlessUnit || unit == desired)
        return result_;
    const FormulaStackElement* factor = FindConversionFactor(unit, desired);
    if (factor == nullptr)
        return result_;
    FormulaStackElement* converted = Converted(*result_, *factor, desired);
    if (converted == nullptr)
        converted = BinaryOperation(result_, factor, BinaryOp::kMultiply, "operator *");
    if (!GEN_CHECK(converted != nullptr))
        return result_;
    Push(converted);
    return converted;
}

FormulaStackElement* FormulaYacc::ErrorResult(const std::string& message)
{
    FormulaStackElement* error = Handed(new ErrorStackElement(message));
    Push(error);
    return error;
}

const FormulaStackElement* FormulaYacc::FindConversionFactor(const FormulaStackElement& value,
                                                            const CompoundUnit& target)
{
    std::optional<CompoundUnit> scratch;
    return FindConversionFactor(FormulaStackElement::UnitOf(value, scratch), target);
}

const FormulaStackElement* FormulaYacc::FindConversionFactor(const CompoundUnit& from, const CompoundUnit& target)
{
    const UnitConversionMap* table = currentTable.load(std::memory_order_relaxed);
    if (!GEN_CHECK(table != nullptr))
        return nullptr;
    const std::uint64_t mixed = (from.Fingerprint() * 31) ^ target.Fingerprint();
    ConversionCacheEntry& entry = conversionCache[(mixed >> 32) % kConversionCacheSize];
    if (entry.generation == table->generation && entry.from == from && entry.to == target)
        return entry.factor;
    const DesiredUnit* desired = table->FindDesiredUnit(from);
    entry.from = from;
    entry.to = target;
    entry.factor = desired != nullptr ? desired->FindFactor(target) : nullptr;
    entry.generation = table->generation;
    return entry.factor;
}

FormulaStackElement* FormulaYacc::BinaryOperation(const FormulaStackElement* left, const FormulaStackElement* right,
                                                  BinaryOperationFn operation, const char* name)
{
    for (int op = 0; op <= static_cast<int>(BinaryOp::kNotEqual); ++op) {
        if (FormulaStackElement::OperationOf(static_cast<BinaryOp>(op)) == operation)
            return BinaryOperation(left, right, static_cast<BinaryOp>(op), name);
    }
    GEN_FAIL();
    return nullptr;
}

FormulaStackElement* FormulaYacc::BinaryOperation(const FormulaStackElement* left, const FormulaStackElement* right,
                                                  BinaryOp operation, const char* name)
{
    const bool haveLeft = GEN_CHECK(left != nullptr);
    const bool haveRight = GEN_CHECK(right != nullptr);
    if (!haveLeft || !haveRight)
        return nullptr;
    Refusal refusal;
    FormulaStackElement* result = left->Answer(operation, *right, refusal);
    switch (refusal.GetKind()) {
    case Refusal::kNone:
        return result;
    case Refusal::kType:
        // Only integers promote: a mixed pair is tried as integers first, then in floating
        // point. An integer's promotion is made in place; the result is a value of its own.
        if (left->GetKind() == FormulaStackElement::ValueKind::kInteger) {
            const FloatStackElement promoted(left->GetFloat(), left->GetUnit());
            return BinaryOperation(&promoted, right, operation, name);
        }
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
    const FormulaStackElement* factor = FindConversionFactor(FormulaStackElement::UnitOf(*right, rightScratch), target);
    if (factor == nullptr)
        refusal.Throw();
    // The right operand in the left operand's unit; the result keeps the left unit.
    Owned converted{Converted(*right, *factor, target)};
    if (!converted)
        converted.reset(BinaryOperation(right, factor, BinaryOp::kMultiply, "operator *"));
    if (!converted)
        return nullptr;
    return BinaryOperation(left, converted.get(), operation, name);
}

FormulaStackElement* FormulaYacc::ApplyUnary(const FormulaStackElement* element, UnaryOperationFn operation,
                                             const char* name)
{
    for (int op = 0; op <= static_cast<int>(UnaryOp::kTanh); ++op) {
        if (FormulaStackElement::OperationOf(static_cast<UnaryOp>(op)) == operation)
            return ApplyUnary(element, static_cast<UnaryOp>(op), name);
    }
    GEN_FAIL();
    return nullptr;
}

FormulaStackElement* FormulaYacc::ApplyUnary(const FormulaStackElement* element, UnaryOp operation, const char* name)
{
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
    const Owned promoted{element->Promote()};
    if (!promoted)
        refusal.Throw();
    return ApplyUnary(promoted.get(), operation, name);
}

FormulaStackElement* FormulaYacc::BinaryInfix(BinaryOp operation, const char* name)
{
    FormulaStackElement* result = BinaryOperation(Element(0), Element(2), operation, name);
    GEN_CHECK(result != nullptr);
    return result;
}

FormulaStackElement* FormulaYacc::BinaryPostfix(BinaryOp operation, const char* name)
{
    return BinaryOperation(Element(0), Element(1), operation, name);
}

FormulaStackElement* FormulaYacc::EqualityInfix(BinaryOp operation)
{
    constexpr const char* kName = "operator =";
    FormulaStackElement* result = nullptr;
    try {
        result = BinaryOperation(Element(0), Element(2), operation, kName);
    } catch (const TypeMismatch&) {
        result = BinaryOperation(Element(2), Element(0), operation, kName);
    }
    GEN_CHECK(result != nullptr);
    return result;
}

FormulaStackElement* FormulaYacc::UnaryPrefix(UnaryOp operation, const char* name)
{
    return ApplyUnary(Element(2), operation, name);
}

FormulaStackElement* FormulaYacc::UnaryPostfix(UnaryOp operation, const char* name)
{
    return ApplyUnary(Element(0), operation, name);
}

FormulaStackElement* FormulaYacc::MakeUnitElement(const FormulaStackElement* element, Unit unit)
{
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
    value->NoteUse();
    return value;
}

FormulaStackElement* FormulaYacc::Index()
{
    FormulaStackElement* vector = Element(0);
    const FormulaStackElement* index = Element(2);
    const std::int32_t i = index->GetInt();
    if (i < 0 || i >= vector->Size())
        throw ArrayIndex(index->AsString());
    FormulaStackElement* result = vector->GetVector(i);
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
    list->Append(Element(2));
    return list;
}

FormulaStackElement* FormulaYacc::BareName()
{
    FormulaStackElement* name = Element(0);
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
        for (int word = 1; word < words; ++word)
            identifier->AppendText(' ' + Element(2 + word)->AsString());
    }
    const std::string text = name->AsString();
    FormulaStackElement* value = nullptr;
    if (const auto* member = dynamic_cast<const PrecedenceMemberStackElement*>(scope))
        value = member->Lookup(text);
    else if (const auto* level = dynamic_cast<const PrecedenceLevelStackElement*>(scope))
        value = level->Lookup(text);
    if (value == nullptr)
        throw UnknownIdentifier(text);
    if (noteUse)
        value->NoteUse();
    return value;
}

FormulaStackElement* FormulaYacc::ScopeOf(int accessor)
{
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
        return symbols_->GetLevel7();
    }
}

FormulaStackElement* FormulaYacc::UnitPower(int exponentIndex, bool negative)
{
    const Owned exponent{IntegerStackElement::IntegerStackElementFromText(Element(exponentIndex)->GetLexemeText())};
    if (!negative)
        return Element(0)->Power(*exponent);
    const Owned negated{exponent->Negate()};
    return Element(0)->Power(*negated);
}

SSYaccStackElement* FormulaYacc::Reduce(int production, int length)
{
    if (recording_ != nullptr) {
        // Compiling: the reduction is written down instead of run; its value is a placeholder.
        CompiledFormula::Step step{CompiledFormula::Step::Reduction, production, {}, {}, PassedElement(production)};
        for (int i = 0; i < length; ++i) {
            const auto found = stepOf_.find(ElementFromProduction(i));
            if (found == stepOf_.end())
                throw SSException("SSYacc: an element of unknown origin");
            step.inputs.push_back(found->second);
        }
        FormulaStackElement* placeholder = NewStackElement();
        stepOf_[placeholder] = static_cast<int>(recording_->steps.size());
        recording_->steps.push_back(std::move(step));
        return placeholder;
    }
    FormulaStackElement* result = ReduceAction(production);
    if (!GEN_CHECK(result != nullptr))
        return NewStackElement();
    return result;
}

FormulaStackElement* FormulaYacc::ReduceAction(int production)
{
    using E = FormulaStackElement;
    if (const int passed = PassedElement(production); passed >= 0)
        return Element(passed);
    switch (production) {
    case 4:
        return Handed(new ErrorStackElement(formulatext::Text(formulatext::kSyntaxError)));
    case 6: case 76:
        return Element(1)->Negate();
    case 7: return BinaryInfix(BinaryOp::kAdd, "operator +");
    case 8: return BinaryInfix(BinaryOp::kSubtract, "operator -");
    case 9: return BinaryInfix(BinaryOp::kMultiply, "operator *");
    case 10: return BinaryInfix(BinaryOp::kDivide, "operator /");
    case 11: return BinaryInfix(BinaryOp::kModulo, "operator %");
    case 12: return BinaryInfix(BinaryOp::kPower, "operator ^");
    case 13:
        return Element(0)->Not();
    case 17:
        return Index();
    case 18: {
        FormulaStackElement* vector = Element(2);
        const int size = vector->Size();
        NoteUseOfOperand(vector);
        return Handed(new IntegerStackElement(size));
    }
    case 19:
        return Element(1)->GetBoolean() ? Element(3) : Element(5);
    case 20: case 22:
        return Handed(new BooleanStackElement(true));
    case 21: case 23:
        return Handed(new BooleanStackElement(false));
    case 25: case 28: return BinaryInfix(BinaryOp::kAnd, "and");
    case 26: case 29: return BinaryInfix(BinaryOp::kOr, "or");
    case 27: case 30:
        return Element(1)->Not();
    case 32: return BinaryInfix(BinaryOp::kLess, "operator <");
    case 33: return BinaryInfix(BinaryOp::kGreater, "operator >");
    case 34: return BinaryInfix(BinaryOp::kLessEqual, "operator <=");
    case 35: return BinaryInfix(BinaryOp::kGreaterEqual, "operator >=");
    case 36: case 37: return EqualityInfix(BinaryOp::kEqual);
    case 38: case 39: return EqualityInfix(BinaryOp::kNotEqual);
    case 40: return UnaryPrefix(UnaryOp::kAbs, "abs");
    case 41: return UnaryPrefix(UnaryOp::kAcos, "acos");
    case 42: return UnaryPrefix(UnaryOp::kAsin, "asin");
    case 43: return UnaryPrefix(UnaryOp::kAtan, "atan");
    case 44: return UnaryPrefix(UnaryOp::kCos, "cos");
    case 45: return UnaryPrefix(UnaryOp::kCosh, "cosh");
    case 46: return UnaryPrefix(UnaryOp::kExp, "exp");
    case 47: return UnaryPrefix(UnaryOp::kInt, "int");
    case 48: return UnaryPrefix(UnaryOp::kLn, "ln");
    case 49: return UnaryPrefix(UnaryOp::kLog, "log");
    case 50: return VectorFunction([](const E& v) { return dynamic_cast<const VectorStackElement&>(v).Max(); }, "max");
    case 51: return VectorFunction([](const E& v) { return dynamic_cast<const VectorStackElement&>(v).Min(); }, "min");
    case 52: return UnaryPrefix(UnaryOp::kSin, "sin");
    case 53: return UnaryPrefix(UnaryOp::kSinh, "sinh");
    case 54: return UnaryPrefix(UnaryOp::kSqrt, "sqrt");
    case 55: return VectorFunction([](const E& v) { return dynamic_cast<const VectorStackElement&>(v).Sum(); }, "sum");
    case 56: return UnaryPrefix(UnaryOp::kTan, "tan");
    case 57: return UnaryPrefix(UnaryOp::kTanh, "tanh");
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
    case 67: return ScopeOf(4);
    case 68: return ScopeOf(3);
    case 69: return ScopeOf(5);
    case 70: return ScopeOf(6);
    case 71: return ScopeOf(7);
    case 73: {
        auto* list = Handed(new VectorStackElement());
        list->Append(Element(0));
        list->Append(Element(2));
        return list;
    }
    case 78:
        return NoteUseOfOperand(Element(0));
    case 79: return BinaryPostfix(BinaryOp::kAdd, "operator +");
    case 80: return BinaryPostfix(BinaryOp::kSubtract, "operator -");
    case 81: return BinaryPostfix(BinaryOp::kMultiply, "operator *");
    case 82: return BinaryPostfix(BinaryOp::kDivide, "operator /");
    case 83: return BinaryPostfix(BinaryOp::kModulo, "operator %");
    case 84: return BinaryPostfix(BinaryOp::kPower, "operator ^");
    case 85:
        return Element(0)->Not();
    case 86:
        return Element(0)->Negate();
    case 87: return UnaryPostfix(UnaryOp::kAbs, "abs");
    case 88: return UnaryPostfix(UnaryOp::kAcos, "acos");
    case 89: return UnaryPostfix(UnaryOp::kAsin, "asin");
    case 90: return UnaryPostfix(UnaryOp::kAtan, "atan");
    case 91: return UnaryPostfix(UnaryOp::kCos, "cos");
    case 92: return UnaryPostfix(UnaryOp::kCosh, "cosh");
    case 93: return UnaryPostfix(UnaryOp::kExp, "exp");
    case 94: return UnaryPostfix(UnaryOp::kInt, "int");
    case 95: return UnaryPostfix(UnaryOp::kLn, "ln");
    case 96: return UnaryPostfix(UnaryOp::kLog, "log");
    case 97: return UnaryPostfix(UnaryOp::kSin, "sin");
    case 98: return UnaryPostfix(UnaryOp::kSinh, "sinh");
    case 99: return UnaryPostfix(UnaryOp::kSqrt, "sqrt");
    case 100: return UnaryPostfix(UnaryOp::kTan, "tan");
    case 101: return UnaryPostfix(UnaryOp::kTanh, "tanh");
    case 104:
        return Handed(IntegerStackElement::IntegerStackElementFromText(Element(0)->GetLexemeText()));
    case 105:
        return Handed(FloatStackElement::FloatStackElementFromText(Element(0)->GetLexemeText()));
    case 106:
        return Handed(IntegerStackElement::IntegerStackElementFromTextAndUnit(Element(0)->GetLexemeText(),
                                                                              Element(1)->GetUnit()));
    case 107:
        return Handed(FloatStackElement::FloatStackElementFromTextAndUnit(Element(0)->GetLexemeText(),
                                                                          Element(1)->GetUnit()));
    case 108:
        return Handed(new IdentifierStackElement(Element(0)->GetLexemeText()));
    case 109: case 110:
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
        return Element(0)->Divide(*Element(2));
    case 117:
        return Handed(new UnitStackElement(DimensionlessUnit));
    case 119: case 121:
        return Element(0)->Multiply(*Element(2));
    case 122:
        return UnitPower(2, false);
    case 123:
        return UnitPower(3, true);
    default:
        break;
    }
    if (production == kApplicationUnitProduction)
        return MakeUnitElement(Element(0), UnitApp);
    const int word = production - kFirstUnitProduction;
    if (word >= 0 && word < unitwords::kUnitWordCount)
        return MakeUnitElement(Element(0), unitwords::kUnitWords[word].unit);
    GEN_FAIL();
    return NewStackElement();
}
