#pragma once

#include <string>

// Errors met while a formula value is converted, combined or evaluated. They are
// thrown by value, caught by reference, and never leave the formula engine and
// the constraint manager: the evaluator turns each into an error value.
class FormulaException {
public:
    virtual void GetErrorText(std::string& text) const;

protected:
    FormulaException() = default;
    FormulaException(const FormulaException&) = default;
    FormulaException& operator=(const FormulaException&) = default;
    ~FormulaException() = default;
};

// The exceptions that quote a name: an operation, a function, an identifier or an index.
class NamedFormulaException : public FormulaException {
public:
    const std::string& GetName() const { return name_; }

protected:
    explicit NamedFormulaException(std::string name) : name_(std::move(name)) {}

private:
    std::string name_;
};

class TypeMismatch : public NamedFormulaException {
public:
    explicit TypeMismatch(std::string name) : NamedFormulaException(std::move(name)) {}
    void GetErrorText(std::string& text) const override;
};

class UnitMismatch : public NamedFormulaException {
public:
    explicit UnitMismatch(std::string name) : NamedFormulaException(std::move(name)) {}
    void GetErrorText(std::string& text) const override;
};

class MathError : public NamedFormulaException {
public:
    explicit MathError(std::string name) : NamedFormulaException(std::move(name)) {}
    void GetErrorText(std::string& text) const override;
};

class UnknownIdentifier : public NamedFormulaException {
public:
    explicit UnknownIdentifier(std::string name) : NamedFormulaException(std::move(name)) {}
    void GetErrorText(std::string& text) const override;
};

class UndefinedIdentifier : public NamedFormulaException {
public:
    explicit UndefinedIdentifier(std::string name) : NamedFormulaException(std::move(name)) {}
    void GetErrorText(std::string& text) const override;
};

class ArrayIndex : public NamedFormulaException {
public:
    explicit ArrayIndex(std::string name) : NamedFormulaException(std::move(name)) {}
    void GetErrorText(std::string& text) const override;
};

class NotANumber : public FormulaException {
public:
    void GetErrorText(std::string& text) const override;
};

class DivideByZero : public FormulaException {
public:
    void GetErrorText(std::string& text) const override;
};

class UnitUndefined : public FormulaException {
public:
    void GetErrorText(std::string& text) const override;
};
