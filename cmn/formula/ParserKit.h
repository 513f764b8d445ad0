#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The small parser-kit layer the formula and number grammars run on: counted
// stack elements carrying a token's lexeme, and the kit's own error.

class SSException {
public:
    explicit SSException(std::string text) : text_(std::move(text)) {}
    const std::string& GetText() const { return text_; }

private:
    std::string text_;
};

// A reference-counted object: it starts with one reference.
class SSRefCount {
public:
    SSRefCount() = default;
    SSRefCount(const SSRefCount&) = delete;
    SSRefCount& operator=(const SSRefCount&) = delete;
    virtual ~SSRefCount() = default;

    virtual void AddRef() { ++count_; }

    // Counts down; at zero the object destroys itself when `destroy` is set.
    virtual void Release(bool destroy)
    {
        if (count_ <= 0)
            throw SSException("SSRef0001e: Reference count less than zero");
        --count_;
        if (count_ == 0 && destroy)
            Destroy();
    }

    virtual void Destroy() { delete this; }

    std::int32_t GetRefCount() const { return count_; }

private:
    std::int32_t count_ = 1;
};

// An element of a parser's value stack: the lexeme of the token it was made for, if any.
class SSYaccStackElement : public SSRefCount {
public:
    void SetLexeme(std::string text) { lexeme_ = std::move(text); }
    bool HasLexeme() const { return lexeme_.has_value(); }
    const std::string& GetLexemeText() const
    {
        static const std::string kNone;
        return lexeme_ ? *lexeme_ : kNone;
    }
    std::int32_t GetState() const { return state_; }
    void SetState(std::int32_t state) { state_ = state; }

private:
    std::optional<std::string> lexeme_;
    std::int32_t state_ = 0;
};

// The base of the grammars' lexers: names the token numbers.
class SSLex {
public:
    virtual ~SSLex() = default;
    virtual const char* TokenName(int token) const;
};

// The base of the grammars' parsers. The generated parser hands each reduction
// to ReduceProduction; the elements of the production are readable by position
// while the reduce action runs. The element stack holds one reference to every
// token element and every reduction result until the next Reset, so the value of
// a parse stays valid until the parser is reset or destroyed.
class SSYacc {
public:
    SSYacc() = default;
    SSYacc(const SSYacc&) = delete;
    SSYacc& operator=(const SSYacc&) = delete;
    virtual ~SSYacc() { Reset(); }

    // Pushes `element` on the element stack, which takes a reference.
    SSYaccStackElement* Push(SSYaccStackElement* element);
    // Releases every element on the stack.
    void Reset()
    {
        production_.clear();
        if (!stack_.empty())
            ReleaseStack();
    }

    // Runs the reduce action of `production` over `elements`, pushes its result and answers it.
    SSYaccStackElement* ReduceProduction(int production, std::initializer_list<SSYaccStackElement*> elements);
    SSYaccStackElement* ReduceProduction(int production, const std::vector<SSYaccStackElement*>& elements);

protected:
    virtual SSYaccStackElement* Reduce(int production, int length) = 0;
    // The element of the index-th symbol of the production being reduced.
    SSYaccStackElement* ElementFromProduction(int index) const;
    // Element 0 of the production being reduced, or null outside a reduction.
    SSYaccStackElement* FirstElementOfProduction() const;

private:
    void ReleaseStack();

    std::vector<SSYaccStackElement*> stack_;
    std::vector<SSYaccStackElement*> production_;
};
