#include "cmn/formula/FormulaStackElement.h"

#include "cmn/formula/FloatStackElement.h"
#include "cmn/formula/FormulaException.h"
#include "cmn/formula/IntegerStackElement.h"
#include "gen/GenAssert.h"

#include <array>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kKeepBlocks = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kKeepBlocks = false;
#else
constexpr bool kKeepBlocks = true;
#endif
#else
constexpr bool kKeepBlocks = true;
#endif

constexpr std::size_t kGrain = 16;
constexpr std::size_t kClasses = 16;  // blocks of up to 256 bytes
constexpr std::size_t kKeptPerClass = 64;

struct FreeBlock {
    FreeBlock* next;
};

// The freed blocks of one thread, by size class. Trivially destructible, so it can
// still be read while the thread's other objects are being destroyed.
struct BlockStore {
    FreeBlock* heads[kClasses];
    std::size_t counts[kClasses];
    bool closed;
};

thread_local BlockStore store{};

// Gives the kept blocks back to the heap when the thread ends; blocks freed after
// that go straight to the heap.
struct BlockStoreCloser {
    ~BlockStoreCloser()
    {
        store.closed = true;
        for (std::size_t c = 0; c < kClasses; ++c) {
            while (FreeBlock* block = store.heads[c]) {
                store.heads[c] = block->next;
                ::operator delete(block);
            }
            store.counts[c] = 0;
        }
    }
};

thread_local BlockStoreCloser closer;

std::size_t SizeClass(std::size_t size)
{
    return (size + kGrain - 1) / kGrain - 1;
}

}  // namespace

void* FormulaStackElement::operator new(std::size_t size)
{
    const std::size_t c = SizeClass(size);
    if (!kKeepBlocks || c >= kClasses || store.closed)
        return ::operator new(size);
    if (FreeBlock* block = store.heads[c]) {
        store.heads[c] = block->next;
        --store.counts[c];
        return block;
    }
    static_cast<void>(&closer);  // the thread's closer exists once a block may be kept
    return ::operator new((c + 1) * kGrain);
}

void FormulaStackElement::operator delete(void* block, std::size_t size) noexcept
{
    const std::size_t c = SizeClass(size);
    if (!kKeepBlocks || c >= kClasses || store.closed || store.counts[c] >= kKeptPerClass) {
        ::operator delete(block);
        return;
    }
    auto* freed = static_cast<FreeBlock*>(block);
    freed->next = store.heads[c];
    store.heads[c] = freed;
    ++store.counts[c];
}

FormulaStackElement::FormulaStackElement()
{
    RegisterFormulaClasses();
}

FormulaStackElement::FormulaStackElement(ValueKind kind) : kind_(kind)
{
    RegisterFormulaClasses();
}

void Refusal::Throw() const
{
    std::string name = literal_ != nullptr ? std::string(literal_) : owned_;
    if (kind_ == kUnit)
        throw UnitMismatch(std::move(name));
    GEN_CHECK(kind_ == kType);
    throw TypeMismatch(std::move(name));
}

BinaryOperationFn FormulaStackElement::OperationOf(BinaryOp op)
{
    using E = FormulaStackElement;
    static constexpr std::array<BinaryOperationFn, 14> kOperations = {
        &E::Add, &E::Subtract, &E::Multiply, &E::Divide, &E::Modulo, &E::Power, &E::And, &E::Or,
        &E::Less, &E::Greater, &E::LessEqual, &E::GreaterEqual, &E::Equal, &E::NotEqual,
    };
    return kOperations[static_cast<std::size_t>(op)];
}

UnaryOperationFn FormulaStackElement::OperationOf(UnaryOp op)
{
    using E = FormulaStackElement;
    static constexpr std::array<UnaryOperationFn, 17> kOperations = {
        &E::Negate, &E::Not, &E::Abs, &E::Acos, &E::Asin, &E::Atan, &E::Cos, &E::Cosh, &E::Exp,
        &E::Int, &E::Ln, &E::Log, &E::Sin, &E::Sinh, &E::Sqrt, &E::Tan, &E::Tanh,
    };
    return kOperations[static_cast<std::size_t>(op)];
}

const char* FormulaStackElement::FunctionName(UnaryOp op)
{
    static constexpr std::array<const char*, 17> kNames = {
        "operator unary -", "operator !", "abs", "acos", "asin", "atan", "cos", "cosh", "exp",
        "int", "ln", "log", "sin", "sinh", "sqrt", "tan", "tanh",
    };
    return kNames[static_cast<std::size_t>(op)];
}

FormulaStackElement* FormulaStackElement::Answer(BinaryOp op, const FormulaStackElement& right, Refusal& refusal) const
{
    try {
        return (this->*OperationOf(op))(right);
    } catch (const TypeMismatch& mismatch) {
        refusal.Set(Refusal::kType, mismatch.GetName());
    } catch (const UnitMismatch& mismatch) {
        refusal.Set(Refusal::kUnit, mismatch.GetName());
    }
    return nullptr;
}

FormulaStackElement* FormulaStackElement::Answer(UnaryOp op, Refusal& refusal) const
{
    try {
        return (this->*OperationOf(op))();
    } catch (const TypeMismatch& mismatch) {
        refusal.Set(Refusal::kType, mismatch.GetName());
    }
    return nullptr;
}

FormulaStackElement* FormulaStackElement::Answered(BinaryOp op, const FormulaStackElement& right) const
{
    Refusal refusal;
    FormulaStackElement* result = Answer(op, right, refusal);
    if (refusal.GetKind() != Refusal::kNone)
        refusal.Throw();
    return result;
}

bool FormulaStackElement::ReadInteger(const FormulaStackElement& element, std::int64_t& value, Refusal& refusal)
{
    switch (element.GetKind()) {
    case ValueKind::kInteger:
        value = static_cast<const IntegerStackElement&>(element).IntegerStackElement::GetInteger();
        return true;
    case ValueKind::kFloat: {
        const double number = static_cast<const FloatStackElement&>(element).FloatStackElement::GetFloat();
        if (!IsWholeInt64(number)) {
            refusal.Set(Refusal::kType, "floating point");
            return false;
        }
        value = static_cast<std::int64_t>(number);
        return true;
    }
    default:
        try {
            value = element.GetInteger();
            return true;
        } catch (const TypeMismatch& mismatch) {
            refusal.Set(Refusal::kType, mismatch.GetName());
            return false;
        }
    }
}

bool FormulaStackElement::ReadFloat(const FormulaStackElement& element, double& value, Refusal& refusal)
{
    switch (element.GetKind()) {
    case ValueKind::kInteger:
        value = static_cast<const IntegerStackElement&>(element).IntegerStackElement::GetFloat();
        return true;
    case ValueKind::kFloat:
        value = static_cast<const FloatStackElement&>(element).FloatStackElement::GetFloat();
        return true;
    default:
        try {
            value = element.GetFloat();
            return true;
        } catch (const TypeMismatch& mismatch) {
            refusal.Set(Refusal::kType, mismatch.GetName());
            return false;
        }
    }
}

const CompoundUnit& FormulaStackElement::UnitOf(const FormulaStackElement& element, std::optional<CompoundUnit>& scratch)
{
    switch (element.GetKind()) {
    case ValueKind::kInteger:
        return static_cast<const IntegerStackElement&>(element).NumberUnit();
    case ValueKind::kFloat:
        return static_cast<const FloatStackElement&>(element).NumberUnit();
    default:
        return scratch.emplace(element.GetUnit());
    }
}

FormulaStackElement* FormulaStackElement::Clone() const
{
    GEN_FAIL();
    return nullptr;
}

FormulaStackElement* FormulaStackElement::Promote() const
{
    return nullptr;
}

void FormulaStackElement::NoteUse()
{
    GEN_FAIL();
}

std::int64_t FormulaStackElement::GetInteger() const { throw TypeMismatch("integer"); }
double FormulaStackElement::GetFloat() const { throw TypeMismatch("floating point"); }
bool FormulaStackElement::GetBoolean() const { throw TypeMismatch("Boolean"); }

std::string FormulaStackElement::AsString() const
{
    GEN_FAIL();
    return {};
}

std::int32_t FormulaStackElement::GetInt() const { throw TypeMismatch("int"); }
CompoundUnit FormulaStackElement::GetUnit() const { return DimensionlessUnit; }
FormulaStackElement* FormulaStackElement::GetVector(int) const { throw TypeMismatch("vector"); }
FormulaStackElement* FormulaStackElement::Assign(const FormulaStackElement&) { return this; }

FormulaStackElement* FormulaStackElement::Subtract(const FormulaStackElement&) const { throw TypeMismatch("operator -"); }
FormulaStackElement* FormulaStackElement::Negate() const { throw TypeMismatch("operator unary -"); }
FormulaStackElement* FormulaStackElement::Add(const FormulaStackElement&) const { throw TypeMismatch("operator +"); }
FormulaStackElement* FormulaStackElement::Multiply(const FormulaStackElement&) const { throw TypeMismatch("operator *"); }
FormulaStackElement* FormulaStackElement::Divide(const FormulaStackElement&) const { throw TypeMismatch("operator /"); }
FormulaStackElement* FormulaStackElement::Modulo(const FormulaStackElement&) const { throw TypeMismatch("operator %"); }
FormulaStackElement* FormulaStackElement::Power(const FormulaStackElement&) const { throw TypeMismatch("operator ^"); }
FormulaStackElement* FormulaStackElement::And(const FormulaStackElement&) const { throw TypeMismatch("operator &&"); }
FormulaStackElement* FormulaStackElement::Or(const FormulaStackElement&) const { throw TypeMismatch("operator ||"); }
FormulaStackElement* FormulaStackElement::Not() const { throw NotANumber(); }
FormulaStackElement* FormulaStackElement::Less(const FormulaStackElement&) const { throw TypeMismatch("operator <"); }
FormulaStackElement* FormulaStackElement::Greater(const FormulaStackElement&) const { throw TypeMismatch("operator >"); }
FormulaStackElement* FormulaStackElement::LessEqual(const FormulaStackElement&) const { throw TypeMismatch("operator <="); }
FormulaStackElement* FormulaStackElement::GreaterEqual(const FormulaStackElement&) const { throw TypeMismatch("operator >="); }
FormulaStackElement* FormulaStackElement::Equal(const FormulaStackElement&) const { throw TypeMismatch("operator =="); }
FormulaStackElement* FormulaStackElement::NotEqual(const FormulaStackElement&) const { throw TypeMismatch("operator !="); }
FormulaStackElement* FormulaStackElement::Abs() const { throw TypeMismatch("abs"); }
FormulaStackElement* FormulaStackElement::Acos() const { throw TypeMismatch("acos"); }
FormulaStackElement* FormulaStackElement::Asin() const { throw TypeMismatch("asin"); }
FormulaStackElement* FormulaStackElement::Atan() const { throw TypeMismatch("atan"); }
FormulaStackElement* FormulaStackElement::Cos() const { throw TypeMismatch("cos"); }
FormulaStackElement* FormulaStackElement::Cosh() const { throw TypeMismatch("cosh"); }
FormulaStackElement* FormulaStackElement::Exp() const { throw TypeMismatch("exp"); }
FormulaStackElement* FormulaStackElement::Int() const { throw TypeMismatch("int"); }
FormulaStackElement* FormulaStackElement::Ln() const { throw TypeMismatch("ln"); }
FormulaStackElement* FormulaStackElement::Log() const { throw TypeMismatch("log"); }
FormulaStackElement* FormulaStackElement::Sin() const { throw TypeMismatch("sin"); }
FormulaStackElement* FormulaStackElement::Sinh() const { throw TypeMismatch("sinh"); }
FormulaStackElement* FormulaStackElement::Sqrt() const { throw TypeMismatch("sqrt"); }
FormulaStackElement* FormulaStackElement::Tan() const { throw TypeMismatch("tan"); }
FormulaStackElement* FormulaStackElement::Tanh() const { throw TypeMismatch("tanh"); }
int FormulaStackElement::Size() const { throw TypeMismatch("size"); }
