#include "cmn/formula/FormulaStackElement.h"

#include "cmn/formula/FormulaException.h"
#include "gen/GenAssert.h"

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
