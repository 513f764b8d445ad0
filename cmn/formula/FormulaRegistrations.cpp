/*
 * Enters the formula engine's classes, each with its base, a tag and a flag, into the class
 * registry from one table. RegisterFormulaClasses runs the table through once: at start-up, when a
 * constant here is initialised, or earlier, when a call from elsewhere gets there first. The
 * element constructors call it, so an element built during another file's start-up finds the
 * classes entered.
 */
#include "cmn/formula/BooleanStackElement.h"
#include "cmn/formula/ClassRegistry.h"
#include "cmn/formula/ErrorStackElement.h"
#include "cmn/formula/FloatStackElement.h"
#include "cmn/formula/FormulaLex.h"
#include "cmn/formula/FormulaSymbolTable.h"
#include "cmn/formula/FormulaYacc.h"
#include "cmn/formula/IdentifierStackElement.h"
#include "cmn/formula/IntegerStackElement.h"
#include "cmn/formula/PrecedenceLevelStackElement.h"
#include "cmn/formula/PrecedenceMemberStackElement.h"
#include "cmn/formula/QuantityStackElement.h"
#include "cmn/formula/StringStackElement.h"
#include "cmn/formula/UnitStackElement.h"
#include "cmn/formula/VectorStackElement.h"

namespace {

// A class at the top of its own tree, such as CompoundUnit, names itself as its base. The
// type_info objects live as long as the program, so the references stay valid.
struct Registration {
    const std::type_info& cls;
    const std::type_info& base;
    const char* tag;
    bool final;
};

// Bases come before the classes derived from them. Identifiers and strings share a tag.
const Registration kRegistrations[] = {
    {typeid(CompoundUnit), typeid(CompoundUnit), "Unit", false},
    {typeid(FormulaStackElement), typeid(FormulaStackElement), "FSE", false},
    {typeid(FloatStackElement), typeid(FormulaStackElement), "FloatSE", false},
    {typeid(IntegerStackElement), typeid(FormulaStackElement), "IntSE", false},
    {typeid(BooleanStackElement), typeid(FormulaStackElement), "BoolSE", false},
    {typeid(UnitStackElement), typeid(FormulaStackElement), "UnitSE", false},
    {typeid(VectorStackElement), typeid(FormulaStackElement), "VectorSE", false},
    {typeid(IdentifierStackElement), typeid(FormulaStackElement), "StringSE", false},
    {typeid(StringStackElement), typeid(FormulaStackElement), "StringSE", false},
    {typeid(QuantityStackElement), typeid(FormulaStackElement), "QuantitySE", false},
    {typeid(PrecedenceMemberStackElement), typeid(FormulaStackElement), "PMSE", false},
    {typeid(PrecedenceLevelStackElement), typeid(FormulaStackElement), "PLSE", false},
    {typeid(ErrorStackElement), typeid(FormulaStackElement), "ErrorSE", false},
    {typeid(FormulaSymbolTable), typeid(FormulaSymbolTable), "SymTab", false},
    {typeid(SSLex), typeid(SSLex), "SSLex", false},
    {typeid(FormulaLex), typeid(SSLex), "FormulaLex", true},
    {typeid(SSYacc), typeid(SSYacc), "SSYacc", false},
    {typeid(FormulaYacc), typeid(SSYacc), "FormulaYacc", true},
};

bool RegisterAll()
{
    // The rows go in from top to bottom, which is what makes the order of the table count.
    for (const Registration& r : kRegistrations)
        ClassRegistry::Register(r.cls, r.base, r.tag, r.final);
    return true;
}

}  // namespace

void RegisterFormulaClasses()
{
    // A static local is initialised once; a second thread that arrives meanwhile waits until the
    // table is in.
    static const bool registered = RegisterAll();
    (void)registered;
}

namespace {

// The registry is complete before main runs.
[[maybe_unused]] const bool kRegisteredAtStartUp = (RegisterFormulaClasses(), true);

}  // namespace
