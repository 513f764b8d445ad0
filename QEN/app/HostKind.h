#pragma once

// The kind of host editor the program loads from: "PCB" (the PCB editor) or "SCH" (the
// schematic editor). Program-wide; set before every load, asked by the redraw, the status
// line, the child frame, the menus and the options. "PCB" until a load sets it.
void SetHostKind(const char* kind);
const char* GetHostKind();
// The host kind is the schematic editor's.
bool IsSchematicHost();
