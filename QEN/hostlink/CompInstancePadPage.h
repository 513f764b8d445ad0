#pragma once

#include "cmn/framework/VaskoPropertyPage.h"

#include <string>
#include <vector>

class CompInstance;
class QenPad;

namespace hostlink {

// One entry of the pad list: the pin name a pad of the current graphics stands for.
struct PadEntry {
    std::string pinName;
    QenPad* pad = nullptr;
};
// The pads of the object's current graphics that have a pin in its component's table,
// in pad order.
std::vector<PadEntry> PadEntries(const CompInstance& object);

// The details the pad page shows of one pad; an empty text is not shown.
struct PadDetails {
    std::string x, y, angle, netName, styleName;
    bool flipped = false;
};
// Its net and style are named in the pad's own design, active or not.
PadDetails DescribePad(const QenPad& pad);

}  // namespace hostlink

// The pad page of the instance sheet: the pads of the current graphics by pin name, and
// the location, side, angle, net and style of the pad at the list's caret. It changes
// nothing in the instance.
class CompInstancePadPage : public VaskoPropertyPage {
public:
    static constexpr unsigned kTemplateId = 612;

    CompInstancePadPage(ADialog* sheet, CompInstance* object, bool selectionMode);

    bool OnInitPage() override;
    bool OnValidate() override;
    bool OnCommand(int controlId, int code, LPARAM extra) override;

private:
    void ShowDetails();

    CompInstance* object;
    bool selectionMode;
    // The pad of each list entry, in list order (the list is sorted).
    std::vector<QenPad*> entryPads;
};
