#pragma once

#include "platform/Module.h"

#include <array>
#include <cstddef>
#include <span>

// How the runtime's binders look up the host's entry points by name. The host exports
// them from its main executable; a test may look them up elsewhere.
namespace rtl {

using EntryPointLookup = void* (*)(platform::ModuleHandle module, const char* name);

// Null restores the platform's lookup in the module's export table.
void SetEntryPointLookup(EntryPointLookup lookup);
void* LookUpEntryPoint(platform::ModuleHandle module, const char* name);

// Stores, in list order, what the main executable exports under each name in the cell
// of the same index (null for a name it does not export); without a main executable
// every cell is null.
void BindMainModuleEntryPoints(std::span<const char* const> names, std::span<void*> cells);

// One cell per host entry-point name, null until bound and again once cleared.
template <std::size_t N>
class EntryPointTable {
public:
    explicit constexpr EntryPointTable(const std::array<const char*, N>& names) : names_(names) {}

    void Bind() { BindMainModuleEntryPoints(names_, cells_); }
    void Clear() { cells_.fill(nullptr); }

    const char* Name(std::size_t index) const { return names_[index]; }
    void* Cell(std::size_t index) const { return cells_[index]; }

    // The cell as the function type the host's export has; null while unbound.
    template <typename Fn>
    Fn Function(std::size_t index) const
    {
        return reinterpret_cast<Fn>(cells_[index]);
    }

private:
    std::array<const char*, N> names_;
    std::array<void*, N> cells_{};
};

}  // namespace rtl
