#pragma once

#include "cmn/framework/VaskoPropertyPage.h"

#include <cstdint>
#include <string>

class Component;

// The read-only page of a component definition's header: names, library, attached
// pattern, part count, the symbols of the part chosen in its combo box, the part
// numbering, the composition and a linked document. It does not know where the
// definition comes from: a derived page supplies it (LoadComponent), its display name
// and its link.
class ComponentPage : public VaskoPropertyPage {
public:
    static constexpr unsigned kTemplateId = 212;

    // The page opens on part `partToSelect` (-1: part 1).
    ComponentPage(ADialog* host, int partToSelect);

    bool OnCommand(int controlId, int code, LPARAM extra) override;
    // False (reported) without a host or without a definition.
    bool OnInitPage() override;

    // Sets `component`; the base has no definition to give.
    virtual void LoadComponent() {}
    // The name shown for the definition, at most length - 1 characters; its length.
    virtual int GetDisplayName(char* buffer, int length);
    // Opens the linked document; the base has none (reported, false).
    virtual bool OpenLink();
    // The linked document's text, empty for none; the base has none (reported).
    virtual std::string GetLinkText();

    Component* GetShownComponent() const { return component; }

protected:
    // Shows the symbols of the part chosen in the combo box.
    void ShowPartSymbols();

    std::int32_t partToSelect;
    // Not owned; null until LoadComponent.
    Component* component = nullptr;
};

// The read-only page of a definition's pins, one row per pad of the attached pattern
// (or per pin when no pattern is attached). A derived page supplies the definition.
class ComponentPinPage : public VaskoPropertyPage {
public:
    static constexpr unsigned kTemplateId = 211;

    explicit ComponentPinPage(ADialog* host);

    // False (reported) without a host, without a definition, without the row texts or
    // when a pad maps to a pin the definition lacks.
    bool OnInitPage() override;

    virtual void LoadComponent() {}

    Component* GetShownComponent() const { return component; }

protected:
    Component* component = nullptr;
};
