#pragma once

// Start-up and shut-down of the runtime units, in their fixed order; shut-down runs in
// the reverse order. A second start-up before a shut-down, or a shut-down without a
// start-up, does nothing; after a shut-down the units can be started again. A process
// ended in test mode runs no shut-down step.
void StartRuntimeUnits();
void StopRuntimeUnits();

// Starts the units for a scope, stopping them at its end (a program's main).
class RuntimeUnitsScope {
public:
    RuntimeUnitsScope() { StartRuntimeUnits(); }
    ~RuntimeUnitsScope() { StopRuntimeUnits(); }
    RuntimeUnitsScope(const RuntimeUnitsScope&) = delete;
    RuntimeUnitsScope& operator=(const RuntimeUnitsScope&) = delete;
};
