#pragma once

class FormulaStackElement;

// The names a formula can reach: accessor 1 gives the design's member scope
// (name -> value), accessors 2-7 the level scopes of layers, net classes, nets,
// rooms, components and class-to-class pairs (object name -> member scope).
class FormulaSymbolTable {
public:
    virtual ~FormulaSymbolTable() = default;
    virtual FormulaStackElement* GetLevel1() = 0;
    virtual FormulaStackElement* GetLevel2() = 0;
    virtual FormulaStackElement* GetLevel3() = 0;
    virtual FormulaStackElement* GetLevel4() = 0;
    virtual FormulaStackElement* GetLevel5() = 0;
    virtual FormulaStackElement* GetLevel6() = 0;
    virtual FormulaStackElement* GetLevel7() = 0;
};
