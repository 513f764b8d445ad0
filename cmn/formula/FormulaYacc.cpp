#include "cmn/formula/FormulaYacc.h"

#include "cmn/formula/BooleanStackElement.h"
#include "cmn/formula/ClassRegistry.h"
#include "cmn/formula/ErrorStackElement.h"
#include "cmn/formula/FloatStackElement.h"
#include "cmn/formula/FormulaException.h"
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
#include <climits>
#include <typeinfo>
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

// An integer's product with, or quotient by, a fraction is made in floating point.
// The integer's own operation reads its operand as a whole number before anything
// else can fail, so it would refuse the fraction and be retried on its promotion
// anyway: this answers the same without the refusal.
bool PromotesFirst(const FormulaStackElement& left, const FormulaStackElement& right, BinaryOperationFn operation)
{
    return (operation == &FormulaStackElement::Multiply || operation == &FormulaStackElement::Divide) &&
           typeid(left) == typeid(IntegerStackElement) && typeid(right) == typeid(FloatStackElement) &&
           !IsWholeInt64(right.GetFloat());
}

bool IsNumber(const FormulaStackElement& element)
{
    return typeid(element) == typeid(IntegerStackElement) || typeid(element) == typeid(FloatStackElement);
}

// A sum or difference of two numbers in different units. The left number's own
// operation compares the units before anything else and refuses the pair, to be
// retried with the right number in the left one's unit: this goes there directly.
bool MixesUnits(const FormulaStackElement& left, const FormulaStackElement& right, BinaryOperationFn operation)
{
    return (operation == &FormulaStackElement::Add || operation == &FormulaStackElement::Subtract) &&
           IsNumber(left) && IsNumber(right) && left.GetUnit() != right.GetUnit();
}

// The name the left number's operation gives its unit mismatch: integers check a
// difference's units as a sum's.
const char* MismatchName(const FormulaStackElement& left, BinaryOperationFn operation)
{
    const bool sum = operation == &FormulaStackElement::Add || typeid(left) == typeid(IntegerStackElement);
    return sum ? "operator +" : "operator -";
}

// Integers work out only their negation, logical not and absolute value themselves;
// every other function of one integer refuses it at once, to be retried on its
// promotion: this promotes first.
bool PromotesFirst(const FormulaStackElement& element, UnaryOperationFn operation)
{
    return typeid(element) == typeid(IntegerStackElement) && operation != &FormulaStackElement::Negate &&
           operation != &FormulaStackElement::Not && operation != &FormulaStackElement::Abs;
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

struct ScannerDeleter {
    void operator()(void* scanner) const { fxlex_destroy(scanner); }
};

bool IsErrorElement(const FormulaStackElement* element)
{
    try {
        return element != nullptr && ClassRegistry::IsKind<ErrorStackElement>(*element);
    } catch (bool) {
        return false;
    }
}

// A vector's text shows its elements as numbers. A vector that holds a text or a
// Boolean evaluates, but every caller shows the value, so it is refused here with the
// TypeMismatch its text would throw, and comes back as an error value.
void RequireText(const FormulaStackElement& value)
{
    if (dynamic_cast<const VectorStackElement*>(&value) != nullptr)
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
    }
}

FormulaYacc::~FormulaYacc() = default;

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

FormulaStackElement* FormulaYacc::Evaluate(std::string formula, const CompoundUnit& desired,
                                          PrecedenceMemberStackElement* scope)
{
    Reset();
    result_ = nullptr;
    nesting_ = 0;
    scope_ = scope;
    return EvaluateGuarded([&] { Parse(formula); }, desired);
}

FormulaStackElement* FormulaYacc::EvaluateGuarded(const std::function<void()>& parse, const CompoundUnit& desired)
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

CompiledFormula::~CompiledFormula()
{
    for (FormulaStackElement* constant : constants) {
        if (constant != nullptr)
            constant->Release(true);
    }
}

std::shared_ptr<CompiledFormula> FormulaYacc::Compile(std::string formula)
{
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
    return compiled;
}

namespace {

// The number literals: their values depend on their own text alone.
bool IsNumberLiteral(int production)
{
    return production >= 104 && production <= 107;
}

}  // namespace

FormulaStackElement* FormulaYacc::Replay(const CompiledFormula& compiled)
{
    const auto& steps = compiled.steps;
    // The steps a kept number literal was made of are not needed again.
    std::vector<char>& needed = needed_;
    needed.assign(steps.size(), false);
    needed[static_cast<std::size_t>(compiled.result)] = true;
    for (std::size_t i = steps.size(); i-- > 0;) {
        if (!needed[i] || compiled.constants[i] != nullptr)
            continue;
        const CompiledFormula::Step& step = steps[i];
        if (step.passed >= 0) {
            needed[static_cast<std::size_t>(step.inputs[static_cast<std::size_t>(step.passed)])] = true;
            continue;
        }
        for (const int input : step.inputs)
            needed[static_cast<std::size_t>(input)] = true;
    }
    std::vector<SSYaccStackElement*>& values = values_;
    values.assign(steps.size(), nullptr);
    std::vector<SSYaccStackElement*>& inputs = inputs_;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (!needed[i])
            continue;
        const CompiledFormula::Step& step = steps[i];
        if (FormulaStackElement* constant = compiled.constants[i]) {
            values[i] = Push(constant->Clone());
            continue;
        }
        switch (step.kind) {
        case CompiledFormula::Step::Token:
            values[i] = NewTokenElement(step.lexeme);
            break;
        case CompiledFormula::Step::EmptyFormula:
            values[i] = EmptyFormula();
            break;
        case CompiledFormula::Step::Reduction:
            if (step.passed >= 0) {
                values[i] = values[static_cast<std::size_t>(step.inputs[static_cast<std::size_t>(step.passed)])];
                break;
            }
            inputs.clear();
            for (const int input : step.inputs)
                inputs.push_back(values[static_cast<std::size_t>(input)]);
            values[i] = ReduceProduction(step.production, inputs);
            if (IsNumberLiteral(step.production)) {
                FormulaStackElement* kept = static_cast<FormulaStackElement*>(values[i])->Clone();
                kept->AddRef();
                compiled.constants[i] = kept;
            }
            break;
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
    const CompoundUnit unit = result_->GetUnit();
    if (unit == DimensionlessUnit || unit == desired)
        return result_;
    const FormulaStackElement* factor = FindConversionFactor(*result_, desired);
    if (factor == nullptr)
        return result_;
    FormulaStackElement* converted = BinaryOperation(result_, factor, &FormulaStackElement::Multiply, "operator *");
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
    const auto table = SharedTable().lock();
    if (!GEN_CHECK(table != nullptr))
        return nullptr;
    const DesiredUnit* desired = table->FindDesiredUnit(value.GetUnit());
    return desired != nullptr ? desired->FindFactor(target) : nullptr;
}

FormulaStackElement* FormulaYacc::BinaryOperation(const FormulaStackElement* left, const FormulaStackElement* right,
                                                  BinaryOperationFn operation, const char* name)
{
    const bool haveLeft = GEN_CHECK(left != nullptr);
    const bool haveRight = GEN_CHECK(right != nullptr);
    if (!haveLeft || !haveRight)
        return nullptr;
    if (PromotesFirst(*left, *right, operation)) {
        const Owned promoted{left->Promote()};
        return BinaryOperation(promoted.get(), right, operation, name);
    }
    if (MixesUnits(*left, *right, operation))
        return InUnitOfLeft(left, right, operation, name, UnitMismatch(MismatchName(*left, operation)));
    try {
        return (left->*operation)(*right);
    } catch (const TypeMismatch&) {
        if (const Owned promoted{left->Promote()})
            return BinaryOperation(promoted.get(), right, operation, name);
        if (const Owned promoted{right->Promote()})
            return BinaryOperation(left, promoted.get(), operation, name);
        throw;
    } catch (const UnitMismatch& mismatch) {
        return InUnitOfLeft(left, right, operation, name, mismatch);
    }
}

FormulaStackElement* FormulaYacc::InUnitOfLeft(const FormulaStackElement* left, const FormulaStackElement* right,
                                               BinaryOperationFn operation, const char* name,
                                               const UnitMismatch& mismatch)
{
    const FormulaStackElement* factor = FindConversionFactor(*right, left->GetUnit());
    if (factor == nullptr)
        throw UnitMismatch(mismatch);
    // The right operand in the left operand's unit; the result keeps the left unit.
    const Owned converted{BinaryOperation(right, factor, &FormulaStackElement::Multiply, "operator *")};
    if (!converted)
        return nullptr;
    return BinaryOperation(left, converted.get(), operation, name);
}

FormulaStackElement* FormulaYacc::ApplyUnary(const FormulaStackElement* element, UnaryOperationFn operation,
                                             const char* name)
{
    if (!GEN_CHECK(element != nullptr))
        return nullptr;
    if (PromotesFirst(*element, operation)) {
        const Owned promoted{element->Promote()};
        return ApplyUnary(promoted.get(), operation, name);
    }
    try {
        return (element->*operation)();
    } catch (const TypeMismatch&) {
        const Owned promoted{element->Promote()};
        if (!promoted)
            throw;
        return ApplyUnary(promoted.get(), operation, name);
    }
}

FormulaStackElement* FormulaYacc::BinaryInfix(BinaryOperationFn operation, const char* name)
{
    FormulaStackElement* result = BinaryOperation(Element(0), Element(2), operation, name);
    GEN_CHECK(result != nullptr);
    return result;
}

FormulaStackElement* FormulaYacc::BinaryPostfix(BinaryOperationFn operation, const char* name)
{
    return BinaryOperation(Element(0), Element(1), operation, name);
}

FormulaStackElement* FormulaYacc::EqualityInfix(BinaryOperationFn operation)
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

FormulaStackElement* FormulaYacc::UnaryPrefix(UnaryOperationFn operation, const char* name)
{
    return ApplyUnary(Element(2), operation, name);
}

FormulaStackElement* FormulaYacc::UnaryPostfix(UnaryOperationFn operation, const char* name)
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
    case 7: return BinaryInfix(&E::Add, "operator +");
    case 8: return BinaryInfix(&E::Subtract, "operator -");
    case 9: return BinaryInfix(&E::Multiply, "operator *");
    case 10: return BinaryInfix(&E::Divide, "operator /");
    case 11: return BinaryInfix(&E::Modulo, "operator %");
    case 12: return BinaryInfix(&E::Power, "operator ^");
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
    case 25: case 28: return BinaryInfix(&E::And, "and");
    case 26: case 29: return BinaryInfix(&E::Or, "or");
    case 27: case 30:
        return Element(1)->Not();
    case 32: return BinaryInfix(&E::Less, "operator <");
    case 33: return BinaryInfix(&E::Greater, "operator >");
    case 34: return BinaryInfix(&E::LessEqual, "operator <=");
    case 35: return BinaryInfix(&E::GreaterEqual, "operator >=");
    case 36: case 37: return EqualityInfix(&E::Equal);
    case 38: case 39: return EqualityInfix(&E::NotEqual);
    case 40: return UnaryPrefix(&E::Abs, "abs");
    case 41: return UnaryPrefix(&E::Acos, "acos");
    case 42: return UnaryPrefix(&E::Asin, "asin");
    case 43: return UnaryPrefix(&E::Atan, "atan");
    case 44: return UnaryPrefix(&E::Cos, "cos");
    case 45: return UnaryPrefix(&E::Cosh, "cosh");
    case 46: return UnaryPrefix(&E::Exp, "exp");
    case 47: return UnaryPrefix(&E::Int, "int");
    case 48: return UnaryPrefix(&E::Ln, "ln");
    case 49: return UnaryPrefix(&E::Log, "log");
    case 50: return VectorFunction([](const E& v) { return dynamic_cast<const VectorStackElement&>(v).Max(); }, "max");
    case 51: return VectorFunction([](const E& v) { return dynamic_cast<const VectorStackElement&>(v).Min(); }, "min");
    case 52: return UnaryPrefix(&E::Sin, "sin");
    case 53: return UnaryPrefix(&E::Sinh, "sinh");
    case 54: return UnaryPrefix(&E::Sqrt, "sqrt");
    case 55: return VectorFunction([](const E& v) { return dynamic_cast<const VectorStackElement&>(v).Sum(); }, "sum");
    case 56: return UnaryPrefix(&E::Tan, "tan");
    case 57: return UnaryPrefix(&E::Tanh, "tanh");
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
    case 79: return BinaryPostfix(&E::Add, "operator +");
    case 80: return BinaryPostfix(&E::Subtract, "operator -");
    case 81: return BinaryPostfix(&E::Multiply, "operator *");
    case 82: return BinaryPostfix(&E::Divide, "operator /");
    case 83: return BinaryPostfix(&E::Modulo, "operator %");
    case 84: return BinaryPostfix(&E::Power, "operator ^");
    case 85:
        return Element(0)->Not();
    case 86:
        return Element(0)->Negate();
    case 87: return UnaryPostfix(&E::Abs, "abs");
    case 88: return UnaryPostfix(&E::Acos, "acos");
    case 89: return UnaryPostfix(&E::Asin, "asin");
    case 90: return UnaryPostfix(&E::Atan, "atan");
    case 91: return UnaryPostfix(&E::Cos, "cos");
    case 92: return UnaryPostfix(&E::Cosh, "cosh");
    case 93: return UnaryPostfix(&E::Exp, "exp");
    case 94: return UnaryPostfix(&E::Int, "int");
    case 95: return UnaryPostfix(&E::Ln, "ln");
    case 96: return UnaryPostfix(&E::Log, "log");
    case 97: return UnaryPostfix(&E::Sin, "sin");
    case 98: return UnaryPostfix(&E::Sinh, "sinh");
    case 99: return UnaryPostfix(&E::Sqrt, "sqrt");
    case 100: return UnaryPostfix(&E::Tan, "tan");
    case 101: return UnaryPostfix(&E::Tanh, "tanh");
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
