/*
 * Gives formula values their root behaviour: memory from a per-thread store of freed blocks, and
 * an answer for every operation a kind does not support. The root's operations throw TypeMismatch,
 * and Answer turns such a throw into a Refusal, which the evaluator can act on by promoting or
 * converting an operand. The tables and the refusing bodies are both stamped out of
 * FormulaOperations.def, so a row added there reaches the enumerators, the tables and the root
 * together. Freed blocks go to the store of the thread that frees them.
 */
#include "cmn/formula/FormulaStackElement.h"

#include "cmn/formula/FloatStackElement.h"
#include "cmn/formula/FormulaException.h"
#include "cmn/formula/IntegerStackElement.h"
#include "gen/GenAssert.h"

#include <array>
#include <cstdio>
#include <cstdlib>

namespace {

#if defined(__SANITIZE_ADDRESS__)
// Under the address sanitizer each block goes back to the heap, since a block kept here and handed
// out again would hide a late read from it.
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
// Bounds what a thread can hoard: 64 blocks in each class from 16 to 256 bytes come to 64 * 2176 =
// 139264 bytes at most.
constexpr std::size_t kKeptPerClass = 64;

// The link lies in the freed block itself, so the smallest block, 16 bytes, has to have room for a
// pointer.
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
                // The link is read before the block is given back, because it lies inside the
                // block.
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
    // Rounds up to whole grains and counts from 0: 1 to 16 bytes give class 0, 40 bytes give 55 /
    // 16 - 1 = 2, 256 give 15. 257 bytes give 16, which is past the last class and goes to the
    // heap.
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
    // The whole size of the class is asked for, 48 bytes for a request of 40, so that the block
    // can later serve any size of its class.
    return ::operator new((c + 1) * kGrain);
}

// The size has to be the one operator new was given, as it picks the list. The virtual destructor
// sees to that: deleting through a base pointer passes the size of the actual class.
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
    // Set with a literal leaves an older owned name in place, so the literal is looked at first;
    // Set with a string clears the literal.
    std::string name = literal_ != nullptr ? std::string(literal_) : owned_.value_or(std::string());
    if (kind_ == kUnit)
        throw UnitMismatch(std::move(name));
    GEN_CHECK(kind_ == kType);
    throw TypeMismatch(std::move(name));
}

BinaryOperationFn FormulaStackElement::OperationOf(BinaryOp op)
{
    // The enumerators of BinaryOp come from the same rows in the same order, so an enumerator's
    // value is its index here.
    static constexpr BinaryOperationFn kOperations[] = {
#define FORMULA_BINARY(enumerator, operation, refusal, text, token, infix, postfix, bothOrders) \
    &FormulaStackElement::operation,
#include "cmn/formula/FormulaOperations.def"
    };
    return kOperations[static_cast<std::size_t>(op)];
}

UnaryOperationFn FormulaStackElement::OperationOf(UnaryOp op)
{
    static constexpr UnaryOperationFn kOperations[] = {
#define FORMULA_UNARY(enumerator, operation, name, prefix, postfix) &FormulaStackElement::operation,
#include "cmn/formula/FormulaOperations.def"
    };
    return kOperations[static_cast<std::size_t>(op)];
}

const char* FormulaStackElement::FunctionName(UnaryOp op)
{
    static constexpr const char* kNames[] = {
#define FORMULA_UNARY(enumerator, operation, name, prefix, postfix) name,
#include "cmn/formula/FormulaOperations.def"
    };
    return kNames[static_cast<std::size_t>(op)];
}

FormulaStackElement* FormulaStackElement::Answer(BinaryOp op, const FormulaStackElement& right, Refusal& refusal) const
{
    try {
        // The pointer names a virtual method, so the call reaches the override of the value's own
        // kind. A refusal leaves the try block by its catch and ends in the null below.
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
    // Only a refused kind is turned into a Refusal here; a UnitMismatch from a function of one
    // value passes through to the caller.
    try {
        return (this->*OperationOf(op))();
    } catch (const TypeMismatch& mismatch) {
        refusal.Set(Refusal::kType, mismatch.GetName());
    }
    return nullptr;
}

// A kind whose operations are written with Answered must override Answer. The root's Answer calls
// the operation, which would call Answered again without end.
FormulaStackElement* FormulaStackElement::Answered(BinaryOp op, const FormulaStackElement& right) const
{
    Refusal refusal;
    FormulaStackElement* result = Answer(op, right, refusal);
    if (refusal.GetKind() != Refusal::kNone)
        refusal.Throw();
    return result;
}

// The reference points into the element or into `scratch`, so both must outlive its use.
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
    // Null says there is nothing to promote to; the evaluator then tries the other operand or
    // throws the refusal.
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
// A kind without a unit of its own counts as dimensionless, so no conversion is looked for when it
// is the result of a formula.
CompoundUnit FormulaStackElement::GetUnit() const { return DimensionlessUnit; }
FormulaStackElement* FormulaStackElement::GetVector(int) const { throw TypeMismatch("vector"); }
FormulaStackElement* FormulaStackElement::Assign(const FormulaStackElement&) { return this; }

namespace {

[[noreturn]] void RefuseUnary(UnaryOp op)
{
    // The root's Not is the factorial's range error, not a refused kind.
    if (op == UnaryOp::kNot)
        throw NotANumber();
    throw TypeMismatch(FormulaStackElement::FunctionName(op));
}

}  // namespace

// Each row of the def file becomes one root method that throws the row's refusal name.
#define FORMULA_BINARY(enumerator, operation, refusal, text, token, infix, postfix, bothOrders) \
    FormulaStackElement* FormulaStackElement::operation(const FormulaStackElement&) const \
    {                                                                                       \
        throw TypeMismatch(refusal);                                                        \
    }
#define FORMULA_UNARY(enumerator, operation, name, prefix, postfix) \
    FormulaStackElement* FormulaStackElement::operation() const { RefuseUnary(UnaryOp::enumerator); }
#include "cmn/formula/FormulaOperations.def"

int FormulaStackElement::Size() const { throw TypeMismatch("size"); }

#ifndef NDEBUG
void FormulaStackElement::ReadAfterRetired()
{
    std::fputs("A formula number was read after a later evaluation of its parser took it back: "
               "a caller that keeps a value past the next evaluation takes a reference to it.\n",
               stderr);
    std::abort();
}
#endif
