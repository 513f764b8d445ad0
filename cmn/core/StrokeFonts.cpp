/*
 * Keeps one process-wide maker pointer; the setter returns the old one so callers can restore it.
 */
#include "cmn/core/StrokeFonts.h"

namespace {

StrokeFontsMaker g_maker = nullptr;

}  // namespace

StrokeFontsMaker GetStrokeFontsMaker()
{
    return g_maker;
}

StrokeFontsMaker SetStrokeFontsMaker(StrokeFontsMaker maker)
{
    const StrokeFontsMaker previous = g_maker;
    g_maker = maker;
    return previous;
}
