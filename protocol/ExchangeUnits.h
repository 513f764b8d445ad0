#pragma once

// Exchange unit codes: how the attribute value unit (AttributeRecord at 1208) and the
// design's display unit (DesignInfoRecord::unit) name a unit of the formula engine's
// unit table. The display unit is the configured one: mil (0), inch (1), millimetre (2),
// centimetre (3) or application units (4), the design's unit.
namespace zubprotocol {

// The code that names the configured display unit.
inline constexpr int kDisplayUnitCode = 6;

// The code of a unit; the display unit (5) goes out as the display unit's own code
// (1 to 5). A unit without a code gives 54.
int UnitToExchangeCode(int unit, int displayUnit);

// The unit of a code; code 6 is the display unit itself. Code 54 and every code not
// listed give 53 (no unit).
int UnitFromExchangeCode(int code, int displayUnit);

}  // namespace zubprotocol
