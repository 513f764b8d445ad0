#pragma once

#include "cmn/core/AString.h"
#include "gen/GenPoint.h"
#include "gen/GenRect.h"

#include <cstdint>

// An attribute as the exchange topic reads and writes it. The model's attribute
// implements it beside its design-object root, so the topic reaches an attribute it is
// handed as a design object (kind VaskoObj::kAttr) without naming the model.
class ExchangeAttribute {
public:
    // The mixed state of a two-bit flag in a property pattern.
    static constexpr int kMixedFlag = 2;

    // Where and how the attribute's text is drawn.
    struct TextPlacement {
        std::int32_t styleId = 0;
        std::int32_t justification = 0;
        GenPoint position;
        GenRect box;
        std::int32_t rotation = 0;
        std::int32_t layerId = 0;
        // Two-bit flags: 0, 1, or kMixedFlag.
        int mirrored = 0;
        int visible = 0;
        std::int32_t highlight = 0;
    };

    // Copy the name or the value cut to length - 1 characters and terminated; answer the
    // characters copied.
    virtual int GetName(char* buffer, int length) const = 0;
    virtual int GetValue(char* buffer, int length) const = 0;
    virtual const AString& GetFormula() const = 0;
    virtual const AString& GetAuxiliaryText() const = 0;
    virtual TextPlacement GetTextPlacement() const = 0;
    // The units code of the value.
    virtual std::int32_t GetValueType() const = 0;

    // False, nothing changed, when the attribute refuses the value.
    virtual bool SetValue(const char* value) = 0;
    virtual void SetFormula(const char* text) = 0;
    virtual void SetAuxiliaryText(const char* text) = 0;
    virtual void SetValueType(std::int32_t type) = 0;

protected:
    ExchangeAttribute() = default;
    ExchangeAttribute(const ExchangeAttribute&) = default;
    ExchangeAttribute& operator=(const ExchangeAttribute&) = default;
    ~ExchangeAttribute() = default;
};
