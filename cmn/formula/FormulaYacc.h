#pragma once

#include "cmn/formula/CompoundUnit.h"
#include "cmn/formula/FormulaNumber.h"
#include "cmn/formula/FormulaStackElement.h"
#include "cmn/formula/ParserKit.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class FloatStackElement;
class FormulaException;
class IntegerStackElement;
class UnitMismatch;
class FormulaSymbolTable;
class PrecedenceMemberStackElement;

// The parse of one formula text, kept so the formula can be evaluated again without
// reading its text: the tokens and the reductions in the order the parser made them.
// The values of number literals are kept after their first evaluation.
class CompiledFormula {
public:
    struct Step {
        enum Kind { Token, Reduction, EmptyFormula } kind;
        int production = 0;
        std::string lexeme;
        std::vector<int> inputs;
        // A reduction whose value is its input at this position as it is, else -1.
        int passed = -1;
    };

    CompiledFormula() = default;
    CompiledFormula(const CompiledFormula&) = delete;
    CompiledFormula& operator=(const CompiledFormula&) = delete;
    ~CompiledFormula();

    // The text it was read from.
    std::string text;
    std::vector<Step> steps;
    int result = -1;
    // Per step: the value of a number literal once evaluated (one reference held), else null.
    // Operations never change their operands, so a kept value serves every evaluation.
    mutable std::vector<FormulaStackElement*> constants;
    // A conversion by a factor of the conversion table, as the program makes it.
    struct Conversion {
        FormulaNumber factor;
        // The factor is a fraction: an integer converted is made in floating point at once.
        bool fraction = false;
    };
    // What an operation on numbers needs of its operands' units, worked out when the
    // program is made from operands whose units it fixes (kept literals and what is
    // made of them): no unit is compared, multiplied or looked up in the conversion
    // table as the program runs.
    struct Units {
        enum Kind : std::uint8_t {
            kUnknown,
            // A sum or difference of operands of one unit.
            kSame,
            // A sum or difference: the right operand converted into the left one's unit.
            kConverted,
            // A product or quotient of the unit `answer`.
            kAnswer,
        } kind = kUnknown;
        Conversion conversion;
        const CompoundUnit* answer = nullptr;
        // The unit of a product or quotient of two units, which `answer` may point at.
        CompoundUnit made;
    };
    struct Instruction {
        enum Code : std::uint8_t { kConstant, kToken, kEmptyFormula, kBinary, kUnary, kReduce } code;
        // kBinary: a BinaryOp; kUnary: a UnaryOp.
        std::uint8_t op;
        // The step whose value it makes.
        int step;
        int production;
        // The step of the production's element 0 when the action reads it, else -1.
        int first;
        // kBinary: the steps of the left and right operands; kUnary: of the operand in
        // `left`; kReduce: the elements' steps (-1 where no action reads it) are
        // operands[left] onwards, `right` of them.
        int left;
        int right;
        // kBinary, kUnary: the name its errors quote.
        const char* name;
        // kBinary: a refused kind is tried again with the operands swapped.
        bool bothOrders = false;
        // kBinary of numbers whose units the program fixes.
        Units units;
        // kBinary, kUnary: the kept literals that are the operands (`left`, `right`), which
        // no instruction makes; null for an operand an instruction makes.
        const FormulaStackElement* leftConstant = nullptr;
        const FormulaStackElement* rightConstant = nullptr;
    };
    // The program an evaluation runs: an instruction for every step whose value is
    // needed, in order, each reading the values of steps before it. A step whose value
    // is one of its elements as it is has no instruction: who reads it reads that
    // element's step. Final once every literal it needs is kept.
    mutable std::vector<Instruction> program;
    mutable std::vector<int> operands;
    // The step whose value is the formula's.
    mutable int resultStep = -1;
    mutable bool programFinal = false;
    // The unit of the formula's value where the program fixes it, else null; and the
    // conversion of such a value into the unit last wanted.
    mutable const CompoundUnit* resultUnit = nullptr;
    struct WantedUnit {
        bool known = false;
        CompoundUnit unit;
        // Whether the value is converted, and into a named unit (else into the natural
        // unit of its kind, which the product works out).
        bool converts = false;
        bool named = false;
        Conversion conversion;
    };
    mutable WantedUnit wanted;
    // The conversion table the program's conversions were taken from.
    mutable std::uint64_t tableGeneration = 0;
};

// Turns the text of a formula into one value: parses it, resolves its names in a
// scope, converts the result into the wanted unit, and turns every error into an
// error value, so the caller always receives a value.
class FormulaYacc : public SSYacc {
public:
    // The factors that convert from one unit: target unit -> factor, owned here.
    class DesiredUnit {
    public:
        // Stores a clone of `factor` under `to`; a second factor for `to` is reported and replaces the first.
        void AddFactor(const CompoundUnit& to, const FormulaStackElement& factor);
        // The factor for `to`, owned by the table; throws UnitUndefined when there is none.
        const FormulaStackElement* GetFactor(const CompoundUnit& to) const;
        // As GetFactor, null when there is none.
        const FormulaStackElement* FindFactor(const CompoundUnit& to) const;

        std::unordered_map<CompoundUnit, std::unique_ptr<FormulaStackElement>, HashKey<CompoundUnit>> factors;
    };

    // The unit conversion table: source unit -> its factors. Filled once, read-only after.
    class UnitConversionMap {
    public:
        UnitConversionMap();
        ~UnitConversionMap();
        UnitConversionMap(const UnitConversionMap&) = delete;
        UnitConversionMap& operator=(const UnitConversionMap&) = delete;
        void AddConversion(const CompoundUnit& from, const CompoundUnit& to, const FormulaStackElement& factor);
        // Throws UnitUndefined when `from` has no conversions.
        const DesiredUnit& GetDesiredUnit(const CompoundUnit& from) const;
        // As GetDesiredUnit, null when `from` has no conversions.
        const DesiredUnit* FindDesiredUnit(const CompoundUnit& from) const;

        std::unordered_map<CompoundUnit, std::unique_ptr<DesiredUnit>, HashKey<CompoundUnit>> units;
        // Tells the table the parsers share from every other one made in the process,
        // for the lookup cache; 0 for a table of one's own.
        std::uint64_t generation = 0;
    };

    explicit FormulaYacc(FormulaSymbolTable* symbols);
    ~FormulaYacc() override;

    // The value of `formula` in `desired` (or in its own unit when no conversion
    // exists), or an ErrorStackElement; never null. Bare names are looked up in
    // `scope` when one is given. The value stays valid until the next Evaluate or
    // the parser's end; a caller that keeps it longer takes a reference or a copy.
    FormulaStackElement* Evaluate(std::string formula, const CompoundUnit& desired,
                                  PrecedenceMemberStackElement* scope);

    // The parse of `formula` for later evaluations, or null when the text cannot be read.
    std::shared_ptr<CompiledFormula> Compile(std::string formula);
    // As Evaluate on the text `compiled` was made from, without reading the text again.
    FormulaStackElement* Evaluate(const CompiledFormula& compiled, const CompoundUnit& desired,
                                  PrecedenceMemberStackElement* scope);

    // left op right, retried with an integer operand promoted to floating point when
    // the operation refuses the kind, and with the right operand converted into the
    // left operand's unit when it refuses the unit; the refusal is thrown as
    // TypeMismatch or UnitMismatch when neither helps. The result has count 0.
    static FormulaStackElement* BinaryOperation(const FormulaStackElement* left, const FormulaStackElement* right,
                                                BinaryOp operation, const char* name);
    // op of element, retried on its promotion when it refuses the kind. The result has count 0.
    static FormulaStackElement* ApplyUnary(const FormulaStackElement* element, UnaryOp operation, const char* name);
    // The factor that converts `value` into `target`, or null when none exists.
    static const FormulaStackElement* FindConversionFactor(const FormulaStackElement& value, const CompoundUnit& target);
    // The same from a unit; the answers are kept, so asking again costs no table lookup.
    static const FormulaStackElement* FindConversionFactor(const CompoundUnit& from, const CompoundUnit& target);

    // The shared conversion table while any parser lives, else null.
    static std::shared_ptr<const UnitConversionMap> ConversionTable();

    // A plain element with no value, count 0. The token form carries the token's
    // text and is pushed on the element stack.
    FormulaStackElement* NewStackElement();
    SSYaccStackElement* NewTokenElement(const std::string& lexeme);

    // The value of a formula with nothing in it: the empty vector, whose text is empty.
    SSYaccStackElement* EmptyFormula();
    // Called by the grammar's accept rule with the value of the whole formula.
    void SetResult(SSYaccStackElement* result);
    // Called by the lexer for each opening and closing bracket; false once the
    // nesting is too deep for a formula.
    bool Nest(int change);

protected:
    SSYaccStackElement* Reduce(int production, int length) override;

private:
    // FindConversionFactor for a question other than the last one.
    [[gnu::noinline]] static const FormulaStackElement* LookUpConversionFactor(const CompoundUnit& from,
                                                                               const CompoundUnit& target);
    // left op right with the right operand converted into the left operand's unit;
    // `refusal` is thrown when no conversion exists.
    static FormulaStackElement* InUnitOfLeft(const FormulaStackElement* left, const FormulaStackElement* right,
                                             BinaryOp operation, const char* name, const Refusal& refusal);
    // BinaryOperation worked out on numbers, without a value made for a step: false when
    // `left` is no number or `operation` no arithmetic or comparison.
    static bool NumberOperation(const FormulaStackElement& left, const FormulaStackElement& right,
                                BinaryOp operation, FormulaNumber& answer, CompoundUnit& made);
    // left op right on numbers with BinaryOperation's retries; a unit the answer works
    // out is kept in `made`. `product`, when given, is the unit a conversion's product is
    // known to have.
    static void Combine(BinaryOp operation, const FormulaNumber& left, const FormulaNumber& right,
                        FormulaNumber& answer, CompoundUnit& made, const CompoundUnit* product);
    // Combine after the operation refused left op right: promotion, then conversion.
    [[gnu::noinline]] static void Retry(BinaryOp operation, const FormulaNumber& left, const FormulaNumber& right,
                                        FormulaNumber& answer, CompoundUnit& made, const CompoundUnit* product,
                                        Refusal& refused);
    // The factor that converts a value of `unit` into `desired`; null when the value
    // stays as it is: it has no unit, has `desired` already, or the table has no conversion.
    static const FormulaStackElement* FactorInto(const CompoundUnit& unit, const CompoundUnit& desired);
    // `number` converted into `desired`, held until the next evaluation; null when it
    // stays as it is (see FactorInto).
    FormulaStackElement* KeptIn(const FormulaNumber& number, const CompoundUnit& desired);
    // `number` times the conversion `factor`, whose product's unit is `into` when given.
    static void Convert(const FormulaNumber& number, const FormulaStackElement& factor, const CompoundUnit* into,
                        FormulaNumber& converted, CompoundUnit& made);
    // BinaryOperation; with `bothOrders`, a refused kind is tried again with the operands swapped.
    static FormulaStackElement* Binary(const FormulaStackElement* left, const FormulaStackElement* right,
                                       BinaryOp operation, const char* name, bool bothOrders);
    // Runs the lexer and the parser over the text; the reductions run or are recorded.
    void Parse(std::string& formula);
    // Runs the program of `compiled` on values held here, not on the parser's stack; a
    // result it makes of numbers is made in `desired` at once.
    FormulaStackElement* Replay(const CompiledFormula& compiled, const CompoundUnit& desired);
    // The value of a failed evaluation: the error value the failing step made, or one with the error's text.
    FormulaStackElement* Failed(const FormulaException& error);
    // The element at `index` of the production being reduced or replayed.
    FormulaStackElement* Element(int index) const;
    // Element 0 of the production being reduced or replayed, or null.
    FormulaStackElement* FirstElement() const;
    // Takes a reference to `element` until the next evaluation.
    FormulaStackElement* Hold(FormulaStackElement* element);
    // As Hold; a missing element is reported and a plain one is held in its place.
    FormulaStackElement* Made(FormulaStackElement* element);
    void ReleaseHeld();
    // A value of `number` held until the next evaluation: a kept number value filled
    // again when one is free, else a new one.
    FormulaStackElement* Kept(const FormulaNumber& number);
    // Forgets the last evaluation: its values are released.
    void Restart(PrecedenceMemberStackElement* scope, bool replaying);
    FormulaStackElement* Evaluated(const CompoundUnit& desired);
    // Evaluated for a result that is no number.
    FormulaStackElement* OtherEvaluated(const CompoundUnit& desired);
    // Runs a parse or replay that leaves its result in result_, then evaluates it; every
    // formula failure becomes an error value.
    template <typename Run>
    FormulaStackElement* EvaluateGuarded(const Run& parse, const CompoundUnit& desired);
    // Makes the program of a replay, from the kept literals on.
    void Plan(const CompiledFormula& compiled);
    // Hands the kept literals to the operations that read them, dropping the instructions
    // that only made them.
    static void LinkConstants(const CompiledFormula& compiled);
    // Works out what the program's operations need of units their operands' units fix.
    static void ResolveUnits(const CompiledFormula& compiled);
    // The conversion of a value of `from` into `to`; false when the value stays as it is.
    static bool ConversionInto(const CompoundUnit& from, const CompoundUnit& to, CompiledFormula::Conversion& out);
    // left op right with the units as the program worked them out.
    void ResolvedAnswer(const CompiledFormula::Units& units, BinaryOp operation, const FormulaNumber& left,
                        const FormulaNumber& right, FormulaNumber& answer);
    // `number` times the conversion, whose product's unit is `into` when given.
    static void Convert(const FormulaNumber& number, const CompiledFormula::Conversion& conversion,
                        const CompoundUnit* into, FormulaNumber& converted, CompoundUnit& made);
    // The formula's value `answer` in `desired`, held until the next evaluation; null when
    // it stays as it is.
    FormulaStackElement* ResultIn(const CompiledFormula& compiled, const FormulaNumber& answer,
                                  const CompoundUnit& desired);
    FormulaStackElement* ErrorResult(const std::string& message);
    FormulaStackElement* ReduceAction(int production);
    FormulaStackElement* MakeUnitElement(const FormulaStackElement* element, Unit unit);
    FormulaStackElement* VectorFunction(FormulaStackElement* (*function)(const FormulaStackElement&), const char* name);
    FormulaStackElement* NoteUseOfOperand(FormulaStackElement* value);
    FormulaStackElement* Index();
    FormulaStackElement* StartList();
    FormulaStackElement* AppendToList();
    FormulaStackElement* BareName();
    FormulaStackElement* QualifiedName(int words, bool noteUse);
    FormulaStackElement* ScopeOf(int accessor);
    FormulaStackElement* UnitPower(int exponentIndex, bool negative);

    FormulaSymbolTable* symbols_;
    PrecedenceMemberStackElement* scope_ = nullptr;
    std::shared_ptr<UnitConversionMap> table_;
    FormulaStackElement* result_ = nullptr;
    // While replaying: whether the result is made in the wanted unit already.
    bool inDesiredUnit_ = false;
    int nesting_ = 0;
    // While compiling: the steps recorded so far and the step of each element pushed.
    CompiledFormula* recording_ = nullptr;
    std::unordered_map<const SSYaccStackElement*, int> stepOf_;
    // While replaying: the instruction being run, and the elements of its production
    // (those no action reads are null).
    bool replaying_ = false;
    const CompiledFormula::Instruction* running_ = nullptr;
    std::vector<FormulaStackElement*> elements_;
    // The values the last evaluation made outside the parser's stack, one reference each.
    std::vector<FormulaStackElement*> held_;
    // The integer or float values made of numbers, one reference each: the first `used`
    // are the last evaluation's; the others, and those of the last evaluation no one else
    // took a reference to, are filled again by the next.
    template <typename Number>
    struct NumberPool {
        NumberPool() = default;
        NumberPool(const NumberPool&) = delete;
        NumberPool& operator=(const NumberPool&) = delete;
        ~NumberPool();
        // A value of the number, count 1 while the pool holds it, else count 0.
        template <typename T>
        Number* Take(T number, const CompoundUnit& unit);
        void Restart();

        std::vector<Number*> values;
        std::size_t used = 0;
#ifndef NDEBUG
        void Retire(Number* value);
        static constexpr std::size_t kRetiredKept = 4096;
        std::vector<Number*> retired;
#endif
    };
    static constexpr std::size_t kSpareNumbers = 16;
    NumberPool<IntegerStackElement> integers_;
    NumberPool<FloatStackElement> floats_;
    // The unit an operation on numbers worked out, until its value is made.
    CompoundUnit made_;
    // Replay's work lists, kept so evaluating again allocates nothing for them.
    std::vector<char> needed_;
    std::vector<int> source_;
    std::vector<FormulaStackElement*> values_;
};
