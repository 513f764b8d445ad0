#pragma once

#include "QEN/hostlink/ComponentPage.h"

class CompInstancePropertySheet;

// The component page of the instance sheet: the definition of the sheet's instance,
// named as the host names it, with the document its datasheet-link attribute names.
class QenComponentPage : public ComponentPage {
public:
    QenComponentPage(ADialog* sheet, int partToSelect, int reserved);

    void LoadComponent() override;
    int GetDisplayName(char* buffer, int length) override;
    // Opens the link attribute's value with the desktop's handler; message 6104 (false)
    // when that fails. Without a definition, attributes or link, nothing (true).
    bool OpenLink() override;
    // Empty when the attribute is missing or differs across the selection.
    std::string GetLinkText() override;

private:
    CompInstancePropertySheet* Sheet() const;
};

// The pin page of the instance sheet: the pins of the sheet's instance's definition.
class QenComponentPinPage : public ComponentPinPage {
public:
    explicit QenComponentPinPage(ADialog* sheet);

    void LoadComponent() override;
};
