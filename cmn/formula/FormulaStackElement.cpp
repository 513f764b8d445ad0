#include "cmn/formula/FormulaStackElement.h"

#include "cmn/formula/FormulaException.h"
#include "gen/GenAssert.h"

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
